/*
 * Gathers the fields of all state records into one list at construction and runs every whole-state
 * operation over it: allocation, start values, daily resets, run-start copies and snapshots, and
 * the sharing of tables between an owner state and its workers. Field positions are the same in
 * every state, because each constructor walks the same records in the same order; the worker
 * methods rely on this to pair fields by index. Tables must be allocated in the owner before a
 * worker can view them, and a worker's scalars are separate copies that have to be refreshed from
 * the owner.
 */
#include "model/state/model_state.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace velk {

namespace {

// A record made of several field lists offers field_lists(); any other record must have a member
// named fields. The choice is made at compile time, so a record with neither does not build.
template <class Record>
void collect(std::vector<FieldList*>& lists, Record& record) {
  if constexpr (requires { record.field_lists(); }) {
    for (FieldList* list : record.field_lists()) lists.push_back(list);
  } else {
    lists.push_back(&record.fields);
  }
}

}  // namespace

// The lists hold pointers to members of this very object, which is why a state can be neither
// copied nor moved.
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
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (is_worker_scratch(*fields_[i])) scratch_.push_back(i);
  }
  // The same set is kept in two forms: positions for walking the scratch alone, flags for asking
  // about one position while walking all fields.
  scratch_flags_.assign(fields_.size(), 0);
  for (const std::size_t i : scratch_) scratch_flags_[i] = 1;
  // Runs last because a declaration may name a field of a record that comes later in the list.
  resolve_run_start_declarations();
}

ModelState::~ModelState() = default;

namespace {

// Never returns without a field: an unknown name throws, with role opening the message, so a wrong
// declaration stops the construction of the state.
FieldBase& named_field(const ModelState& s, const FieldBase& by, std::string_view name,
                       const char* role) {
  FieldBase* field = s.find_field(name);
  if (field == nullptr) {
    throw TableError(std::string(role) + " " + by.full_name() + " names no field " +
                     std::string(name));
  }
  return *field;
}

// T is the value type of the table. The cast also demands a scalar of exactly that type, which the
// later element copies depend on.
template <class T>
void check_scalar_kind(const FieldBase& table, const FieldBase& scalar) {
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
      // Names are counted from 0 and table elements from 1, so the first name belongs to element
      // 1.
      element_copies_.push_back({field, static_cast<std::int64_t>(k) + 1, &scalar});
      restored.push_back(&scalar);
    }
    // A declared run-start source must name a field of the state.
    if (field->run_start() == RunStart::from_field) {
      (void)named_field(*this, *field, field->run_start_source(), "run-start source of");
    }
  }
  // A field that is restored from a copy may only be declared keep; even carry is refused, so that
  // one rule alone decides its value at the start of a run.
  for (const FieldBase* live : restored) {
    if (live->run_start() != RunStart::keep) {
      throw TableError(live->full_name() +
                       " has a run-start copy and declares another run-start value");
    }
  }
}

// Compares the two halves in place, without building a string for each field. The length test
// comes first and keeps the index of the dot in range: for record "reach_day" and name "flow" only
// a text of 14 characters goes on to the comparisons. The search is linear, so it suits set-up
// rather than inner loops.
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
  // The planned fetches belong to the tables just replaced; an empty plan is made anew at the next
  // land phase.
  hru_prefetch.clear();
}

void ModelState::set_start_values() {
  for (FieldBase* field : fields_) {
    if (field->lifecycle() != Lifecycle::preset) field->set_start_value();
  }
}

void ModelState::clear_daily_fields() {
  for (FieldBase* field : daily_) field->reset_daily();
}

std::size_t ModelState::daily_element_count() const {
  std::size_t count = 0;
  for (const FieldBase* field : daily_) count += field->element_count();
  return count;
}

// Every part must be called with the same value of parts, and the fields must not be reallocated
// in between, since each call works out its share alone from the field's position and size.
void ModelState::clear_daily_fields_part(int part, int parts) {
  // Small fields go whole to one part in turn; large ones are cut in parts.
  constexpr std::size_t whole_below = 4096;
  const auto p = static_cast<std::size_t>(part);
  const auto n = static_cast<std::size_t>(parts);
  for (std::size_t i = 0; i < daily_.size(); ++i) {
    FieldBase& field = *daily_[i];
    const std::size_t count = field.element_count();
    if (count == 0) continue;  // a table of no elements has nothing to reset
    if (count < whole_below) {
      if (i % n == p) field.reset_daily();
      continue;
    }
    // Multiplying before dividing makes the end of one part the start of the next, with no gap
    // when the count does not divide evenly. For 10000 elements in 3 parts the ranges start at 0,
    // 3333 and 6666, and the last one ends at 10000.
    const std::size_t first = count * p / n;
    field.reset_daily_part(first, count * (p + 1) / n - first);
  }
}

namespace {

// Calls fn with the scalar of a pair as its own type.
template <class F>
void with_scalar(FieldBase& scalar, F&& fn) {
  visit(scalar, [&](auto& field) {
    if constexpr (requires { field.copy_to_element(scalar, 0); }) fn(field);
  });
}

}  // namespace

void ModelState::save_run_start_copies() {
  for (const CopyPair& pair : copies_) pair.copy->copy_from(*pair.live);
  for (const ElementCopy& e : element_copies_) {
    with_scalar(*e.scalar, [&](auto& scalar) { scalar.copy_to_element(*e.table, e.index); });
  }
}

// The exact reverse of the save. It needs an earlier save, as it overwrites the live values with
// whatever the copies hold.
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
  // A new snapshot replaces the former one; only one is kept.
  snapshot_.clear();
  for (FieldBase* field : fields_) {
    if (!in_run_start_snapshot(*field)) continue;
    visit(*field, [&](auto& f) {
      using T = typename std::remove_cvref_t<decltype(f)>::value_type;
      // Saving and restoring raw bytes is valid only for types without copy logic of their own.
      static_assert(std::is_trivially_copyable_v<T>);
      const auto* first = reinterpret_cast<const std::byte*>(f.data());
      snapshot_.push_back({field, std::vector<std::byte>(first, first + f.size() * sizeof(T))});
    });
  }
}

void ModelState::restore_run_start_snapshot() {
  for (SavedField& saved : snapshot_) {
    visit(*saved.field, [&](auto& f) {
      using T = typename std::remove_cvref_t<decltype(f)>::value_type;
      // A table made anew with other dimensions since the save no longer fits its bytes, and
      // copying them would run past an end. The error comes while walking the list, so fields
      // before this one have already been restored.
      if (saved.bytes.size() != f.size() * sizeof(T)) {
        throw TableError("run-start snapshot of another size: " + saved.field->full_name());
      }
      // An empty table may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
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

namespace velk {

namespace {

// Records whose every field is scratch of the HRU-day or of the routing line
// being executed: each worker of a block of subbasins holds its own.
constexpr std::string_view worker_scratch_records[] = {
    "hru_day",           "hru_work",  "current_objects", "current_command",
    "current_operation", "reach_day", "bmp_substep",
};
// Single scratch tables of other records: the day's loads of the HRU being
// simulated, by pesticide, and the work table of the unit-hydrograph routing
// of the subbasin being closed.
constexpr std::string_view worker_scratch_fields[] = {
    "pesticide_in_use.lateral_load_today",
    "pesticide_in_use.second_load_today",
    "subbasin_substep.routed_step_work",
};

// Both arguments must be the same field of two states, because b is cast to the type of a
// unchecked. Comparing bytes rather than values lets an unchanged NaN count as equal and tells 0
// from -0. For a table the result is true without a look at its elements.
bool same_scalar_bytes(const FieldBase& a, const FieldBase& b) {
  bool same = true;
  visit(a, [&](const auto& fa) {
    using F = std::remove_cvref_t<decltype(fa)>;
    if constexpr (std::is_same_v<F, Scalar<typename F::value_type>>) {
      const auto& fb = static_cast<const F&>(b);
      same = std::memcmp(fa.data(), fb.data(), sizeof(typename F::value_type)) == 0;
    }
  });
  return same;
}

}  // namespace

// Names must match in full. A field found in neither list is shared by the workers, so a new table
// that workers write as scratch has to be entered in one of them.
bool ModelState::is_worker_scratch(const FieldBase& field) {
  for (std::string_view record : worker_scratch_records) {
    if (field.record() == record) return true;
  }
  const std::string name = field.full_name();
  for (std::string_view scratch : worker_scratch_fields) {
    if (name == scratch) return true;
  }
  return false;
}

// Views hold only as long as the owner keeps its tables: after the owner allocates again,
// views_tables_of tells that this has to be repeated.
void ModelState::become_worker_of(ModelState& owner) {
  model_dimensions = owner.model_dimensions;
  shared_owner = &owner;
  hru_prefetch.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    FieldBase& mine = *fields_[i];
    if (mine.is_scalar()) continue;
    mine.share_storage_of(*owner.fields_[i]);
    // Scratch is first bound like any other table and then given elements of its own, so that
    // workers running side by side do not write over each other.
    if (scratch_flags_[i] != 0) mine.own_elements();
  }
  // The tables the allocation builds without a field declaration.
  hru_state.phenology_reset.share_storage_of(owner.hru_state.phenology_reset);
  hru_state.phenology_reset_run_start.share_storage_of(owner.hru_state.phenology_reset_run_start);
  // The member has the same name as its type and hides it here; the word struct is needed to reach
  // the type.
  struct hru_soil_temperature_node& nodes = hru_soil_temperature_node;
  struct hru_soil_temperature_node& owner_nodes = owner.hru_soil_temperature_node;
  nodes.node_list_start.share_storage_of(owner_nodes.node_list_start);
  nodes.node_list_layer.share_storage_of(owner_nodes.node_list_layer);
  nodes.node_list_share.share_storage_of(owner_nodes.node_list_share);
  nodes.node_list_repeats.share_storage_of(owner_nodes.node_list_repeats);
  nodes.layer_list_start.share_storage_of(owner_nodes.layer_list_start);
  nodes.layer_list_node.share_storage_of(owner_nodes.layer_list_node);
  nodes.layer_list_share.share_storage_of(owner_nodes.layer_list_share);
  nodes.packed_layer_count.share_storage_of(owner_nodes.packed_layer_count);
  copy_scalars_from(owner);
}

bool ModelState::views_tables_of(const ModelState& owner) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldBase& mine = *fields_[i];
    if (mine.is_scalar() || scratch_flags_[i] != 0) continue;
    // The same address and the same count together mean the same view; a table made anew in the
    // owner differs in at least one unless it got the same place and size again.
    if (mine.element_data() != owner.fields_[i]->element_data() ||
        mine.element_count() != owner.fields_[i]->element_count()) {
      return false;
    }
  }
  const auto same = [](const auto& mine, const auto& theirs) {
    return mine.data() == theirs.data() && mine.size() == theirs.size();
  };
  const struct hru_soil_temperature_node& nodes = hru_soil_temperature_node;
  const struct hru_soil_temperature_node& owner_nodes = owner.hru_soil_temperature_node;
  return same(hru_state.phenology_reset, owner.hru_state.phenology_reset) &&
         same(nodes.node_list_start, owner_nodes.node_list_start) &&
         same(nodes.node_list_layer, owner_nodes.node_list_layer) &&
         same(nodes.node_list_share, owner_nodes.node_list_share) &&
         same(nodes.node_list_repeats, owner_nodes.node_list_repeats) &&
         same(nodes.layer_list_start, owner_nodes.layer_list_start) &&
         same(nodes.layer_list_node, owner_nodes.layer_list_node) &&
         same(nodes.layer_list_share, owner_nodes.layer_list_share) &&
         same(nodes.packed_layer_count, owner_nodes.packed_layer_count);
}

void ModelState::copy_scalars_from(const ModelState& owner) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // Scratch scalars are included here, so the call also overwrites those that the worker has
    // changed.
    if (fields_[i]->is_scalar()) fields_[i]->copy_from(*owner.fields_[i]);
  }
  // A plain member outside the field list, which the loop above does not reach.
  no_reach_irrigation_source = owner.no_reach_irrigation_source;
}

// Covers scratch scalars and tables alike, by position. Copying into the owner replaces its
// scratch entirely, so with several workers the last one copied is what the owner keeps.
void ModelState::copy_scratch_from(ModelState& owner, bool into_owner) {
  for (const std::size_t i : scratch_) {
    if (into_owner) {
      owner.fields_[i]->copy_from(*fields_[i]);
    } else {
      fields_[i]->copy_from(*owner.fields_[i]);
    }
  }
}

// Meaningful only when the scalars were copied from the owner beforehand and the owner has not
// changed them since; otherwise the owner's own changes show up as differences too. The pointers
// returned refer to fields of this worker and are valid as long as it lives.
std::vector<const FieldBase*> ModelState::unlogged_scalar_changes(const ModelState& owner) const {
  std::vector<const FieldBase*> changed;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldBase& mine = *fields_[i];
    if (!mine.is_scalar() || scratch_flags_[i] != 0) continue;
    if (!same_scalar_bytes(mine, *owner.fields_[i])) changed.push_back(&mine);
  }
  return changed;
}

}  // namespace velk
