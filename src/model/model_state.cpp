/*
 * Keeps one flat list of the fields of the state's records, so that allocation, start values, the
 * daily reset and the run-start copies work without knowing the records. The constructor fills the
 * list and its daily subset, then resolves the declared copy names into field pointers. Run-start
 * values come back in two ways: from copies that are themselves fields of the state, and from a
 * byte snapshot held beside the fields. Each way needs its save before its restore, with table
 * sizes unchanged in between.
 */
#include "model/model_state.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace velk {

namespace {

template <class Record>
void collect(std::vector<FieldList*>& lists, Record& record) {
  // A record with field_lists() contributes several lists; any other record must have a member
  // called fields.
  if constexpr (requires { record.field_lists(); }) {
    for (FieldList* list : record.field_lists()) lists.push_back(list);
  } else {
    lists.push_back(&record.fields);
  }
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
  // Must follow the loop above: the names are looked up with find_field, which searches fields_.
  resolve_run_start_declarations();
}

namespace {

FieldBase& named_field(const ModelState& s, const FieldBase& by, std::string_view name,
                       const char* role) {
  FieldBase* field = s.find_field(name);
  if (field == nullptr) {
    throw TableError(std::string(role) + " " + by.full_name() + " names no field " +
                     std::string(name));
  }
  return *field;
}

template <class T>
void check_scalar_kind(const FieldBase& table, const FieldBase& scalar) {
  // T is the element type of the table. The cast requires the scalar to hold that same type,
  // because save and restore move single elements without conversion between types.
  if (!scalar.is_scalar() || table.kind() != scalar.kind() || table.rank() != 1 ||
      dynamic_cast<const Scalar<T>*>(&scalar) == nullptr) {
    throw TableError("run-start copy " + table.full_name() +
                     " of a different kind: " + scalar.full_name());
  }
}

}  // namespace

// Resolves the names of the run-start declarations once, and checks that a
// field restored from a copy declares no other run-start value.
void ModelState::resolve_run_start_declarations() {
  std::vector<const FieldBase*> restored;
  for (FieldBase* field : fields_) {
    if (!field->copy_of().empty()) {
      FieldBase& live = named_field(*this, *field, field->copy_of(), "run-start copy");
      copies_.push_back({field, &live});
      restored.push_back(&live);
    }
    const auto names = field->element_copy_of();
    for (std::size_t k = 0; k < names.size(); ++k) {
      FieldBase& scalar = named_field(*this, *field, names[k], "run-start copy");
      visit(*field, [&](auto& table) {
        using T = typename std::remove_cvref_t<decltype(table)>::value_type;
        check_scalar_kind<T>(*field, scalar);
      });
      // Element indices are 1-based, so names[0] is paired with element 1 of the table.
      element_copies_.push_back({field, static_cast<std::int64_t>(k) + 1, &scalar});
      restored.push_back(&scalar);
    }
    // A declared run-start source must name a field of the state.
    if (field->run_start() == RunStart::from_field) {
      (void)named_field(*this, *field, field->run_start_source(), "run-start source of");
    }
  }
  for (const FieldBase* live : restored) {
    if (live->run_start() != RunStart::keep) {
      throw TableError(live->full_name() +
                       " has a run-start copy and declares another run-start value");
    }
  }
}

FieldBase* ModelState::find_field(std::string_view full_name) const {
  for (FieldBase* field : fields_) {
    const std::string_view record = field->record();
    // The length test comes first so that the separator and the name are read only inside
    // full_name. A record of 17 characters and a name of 9 match only a text of 27, the dot
    // included.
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
  for (FieldBase* field : fields_) {
    // Preset fields are skipped and keep what they hold.
    if (field->lifecycle() != Lifecycle::preset) field->set_start_value();
  }
}

void ModelState::clear_daily_fields() {
  for (FieldBase* field : daily_) field->reset_daily();
}

namespace {

// Calls fn with the scalar of a pair as its own type.
template <class F>
void with_scalar(FieldBase& scalar, F&& fn) {
  visit(scalar, [&](auto& field) {
    // visit compiles this body for each field type it handles, so the test drops those without
    // copy_to_element. For such a field fn is not called and nothing is reported.
    if constexpr (requires { field.copy_to_element(scalar, 0); }) fn(field);
  });
}

}  // namespace

void ModelState::save_run_start_copies() {
  // Whole-field copies and single elements are kept in separate lists, and the restore walks the
  // same two lists in the opposite direction.
  for (const CopyPair& pair : copies_) pair.copy->copy_from(*pair.live);
  for (const ElementCopy& e : element_copies_) {
    with_scalar(*e.scalar, [&](auto& scalar) { scalar.copy_to_element(*e.table, e.index); });
  }
}

void ModelState::restore_run_start_copies() {
  for (const CopyPair& pair : copies_) pair.live->copy_from(*pair.copy);
  for (const ElementCopy& e : element_copies_) {
    with_scalar(*e.scalar, [&](auto& scalar) { scalar.copy_from_element(*e.table, e.index); });
  }
}

namespace {

// Fields the snapshot leaves out: the run-start copies, written only by the
// save, and the run counters.
bool in_run_start_snapshot(const FieldBase& field) {
  return field.copy_of().empty() && field.element_copy_of().empty() &&
         field.run_start() != RunStart::carry;
}

}  // namespace

void ModelState::save_run_start_snapshot() {
  // Clearing first makes a repeated save replace the earlier snapshot instead of adding second
  // entries for the same fields.
  snapshot_.clear();
  for (FieldBase* field : fields_) {
    if (!in_run_start_snapshot(*field)) continue;
    visit(*field, [&](auto& f) {
      using T = typename std::remove_cvref_t<decltype(f)>::value_type;
      static_assert(std::is_trivially_copyable_v<T>);
      // The elements are stored as raw bytes, which is valid only for trivially copyable types,
      // hence the assertion. Lengths are therefore in bytes: 10 elements of 8 bytes give 80.
      const auto* first = reinterpret_cast<const std::byte*>(f.data());
      snapshot_.push_back({field, std::vector<std::byte>(first, first + f.size() * sizeof(T))});
    });
  }
}

void ModelState::restore_run_start_snapshot() {
  for (SavedField& saved : snapshot_) {
    visit(*saved.field, [&](auto& f) {
      using T = typename std::remove_cvref_t<decltype(f)>::value_type;
      // A table resized since the save is rejected before its own bytes are written, but fields
      // earlier in the snapshot have been restored by then. Without a saved snapshot the loop does
      // nothing.
      if (saved.bytes.size() != f.size() * sizeof(T)) {
        throw TableError("run-start snapshot of another size: " + saved.field->full_name());
      }
      // An empty table may have a null data pointer, which memcpy does not allow even for 0 bytes.
      if (!saved.bytes.empty()) std::memcpy(f.data(), saved.bytes.data(), saved.bytes.size());
    });
  }
}

std::size_t ModelState::table_bytes() const {
  std::size_t bytes = 0;
  for (const FieldBase* field : fields_) bytes += field->byte_size();
  return bytes;
}

}  // namespace velk
