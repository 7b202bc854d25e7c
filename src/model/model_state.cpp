#include "model/model_state.h"

#include <string>

namespace velk {

namespace {

template <class Record>
void collect(std::vector<FieldList*>& lists, Record& record) {
  lists.push_back(&record.fields);
}

void collect(std::vector<FieldList*>& lists, hru_state& record) {
  lists.push_back(&static_cast<hru_state_identity&>(record).fields);
  lists.push_back(&static_cast<hru_state_phenology&>(record).fields);
  lists.push_back(&static_cast<hru_state_water&>(record).fields);
  lists.push_back(&static_cast<hru_state_plants&>(record).fields);
  lists.push_back(&static_cast<hru_state_nutrients&>(record).fields);
  lists.push_back(&static_cast<hru_state_impoundments&>(record).fields);
  lists.push_back(&static_cast<hru_state_septic_urban&>(record).fields);
}

void collect(std::vector<FieldList*>& lists, reach_storage_structure& record) {
  lists.push_back(&static_cast<reach_storage_structure_inputs&>(record).fields);
  lists.push_back(&static_cast<reach_storage_structure_outlets&>(record).fields);
}

}  // namespace

ModelState::ModelState() {
  std::vector<FieldList*> lists;
#define VELK_COLLECT_RECORD(record) collect(lists, this->record);
  VELK_STATE_RECORDS(VELK_COLLECT_RECORD)
#undef VELK_COLLECT_RECORD
  for (FieldList* list : lists) {
    for (FieldBase* field : list->fields()) {
      fields_.push_back(field);
      if (field->lifecycle() == Lifecycle::daily) daily_.push_back(field);
    }
  }
  for (FieldBase* field : fields_) {
    if (field->copy_of().empty()) continue;
    FieldBase* live = find_field(field->copy_of());
    if (live == nullptr) {
      throw TableError("run-start copy " + field->full_name() + " names no field " +
                       std::string(field->copy_of()));
    }
    copies_.push_back({field, live});
  }
}

FieldBase* ModelState::find_field(std::string_view full_name) const {
  for (FieldBase* field : fields_) {
    const std::string_view record = field->record();
    if (full_name.size() == record.size() + 1 + field->name().size() &&
        full_name.substr(0, record.size()) == record && full_name[record.size()] == '.' &&
        full_name.substr(record.size() + 1) == field->name()) {
      return field;
    }
  }
  return nullptr;
}

void ModelState::allocate_tables() {
  for (FieldBase* field : fields_) field->allocate(model_dimensions);
}

void ModelState::set_start_values() {
  for (FieldBase* field : fields_) field->set_start_value();
}

void ModelState::clear_daily_fields() {
  for (FieldBase* field : daily_) field->reset_daily();
}

void ModelState::save_run_start_copies() {
  for (const CopyPair& pair : copies_) pair.copy->copy_from(*pair.live);
}

void ModelState::restore_run_start_copies() {
  for (const CopyPair& pair : copies_) pair.live->copy_from(*pair.copy);
}

std::size_t ModelState::table_bytes() const {
  std::size_t bytes = 0;
  for (const FieldBase* field : fields_) bytes += field->byte_size();
  return bytes;
}

}  // namespace velk
