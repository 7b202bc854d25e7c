// The whole model state: one member per record type, created once after the
// sizing pass and never resized.
#pragma once

#include <cmath>
#include <cstddef>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/numeric.h"
#include "fileio/units.h"
#include "model/state/basin_parameters.h"
#include "model/state/bmp_substep.h"
#include "model/state/channel_geometry.h"
#include "model/state/current_command.h"
#include "model/state/current_objects.h"
#include "model/state/current_operation.h"
#include "model/state/daily_deposition_read.h"
#include "model/state/elevation_band.h"
#include "model/state/fertilizer_db_record.h"
#include "model/state/forecast_region_month.h"
#include "model/state/freeze_thaw_parameters.h"
#include "model/state/hru_day.h"
#include "model/state/hru_elevation_band.h"
#include "model/state/hru_layer_state.h"
#include "model/state/hru_operation.h"
#include "model/state/hru_output_sums.h"
#include "model/state/hru_pesticide_state.h"
#include "model/state/hru_planting.h"
#include "model/state/hru_prefetch.h"
#include "model/state/hru_scheduled_practice.h"
#include "model/state/hru_soil_temperature_node.h"
#include "model/state/hru_state.h"
#include "model/state/hru_substep.h"
#include "model/state/hru_urban_bmp.h"
#include "model/state/hru_work.h"
#include "model/state/hydrograph_store.h"
#include "model/state/input_sources.h"
#include "model/state/landscape_unit.h"
#include "model/state/pesticide_db_record.h"
#include "model/state/pesticide_in_use.h"
#include "model/state/plant_db_record.h"
#include "model/state/point_source_record.h"
#include "model/state/reach_day.h"
#include "model/state/reach_output_sums.h"
#include "model/state/reach_state.h"
#include "model/state/reach_storage_structure.h"
#include "model/state/reach_substep.h"
#include "model/state/reach_trapezoid_structure.h"
#include "model/state/reservoir_day.h"
#include "model/state/reservoir_output_sums.h"
#include "model/state/reservoir_state.h"
#include "model/state/reservoir_substep.h"
#include "model/state/routing_command.h"
#include "model/state/run_control.h"
#include "model/state/run_start_copy.h"
#include "model/state/septic_db_record.h"
#include "model/state/shared_sums.h"
#include "model/state/simulation_clock.h"
#include "model/state/soil_heat_grid.h"
#include "model/state/stream_quality_parameters.h"
#include "model/state/subbasin_bmp.h"
#include "model/state/subbasin_deposition_record.h"
#include "model/state/subbasin_month.h"
#include "model/state/subbasin_output_sums.h"
#include "model/state/subbasin_state.h"
#include "model/state/subbasin_substep.h"
#include "model/state/subbasin_urban_bmp.h"
#include "model/state/tillage_db_record.h"
#include "model/state/transfer_window.h"
#include "model/state/urban_db_record.h"
#include "model/state/watershed_constants.h"
#include "model/state/watershed_daily.h"
#include "model/state/watershed_sums.h"
#include "model/state/weather_file_state.h"
#include "model/state/weather_gage.h"
#include "model/table/fields.h"
#include "model/table/model_dimensions.h"

namespace velk {

class SubbasinThreads;
class IdleCoreCheck;

// Every record type of the state, in allocation order.
#define VELK_STATE_RECORDS(X)   \
  X(hru_state)                  \
  X(reach_state)                \
  X(hru_work)                   \
  X(subbasin_state)             \
  X(landscape_unit)             \
  X(point_source_record)        \
  X(run_control)                \
  X(weather_gage)               \
  X(septic_db_record)           \
  X(reach_output_sums)          \
  X(subbasin_deposition_record) \
  X(subbasin_substep)           \
  X(subbasin_month)             \
  X(elevation_band)             \
  X(channel_geometry)           \
  X(forecast_region_month)      \
  X(subbasin_output_sums)       \
  X(hru_layer_state)            \
  X(hru_pesticide_state)        \
  X(transfer_window)            \
  X(reservoir_state)            \
  X(reservoir_output_sums)      \
  X(pesticide_db_record)        \
  X(plant_db_record)            \
  X(fertilizer_db_record)       \
  X(urban_db_record)            \
  X(hru_planting)               \
  X(tillage_db_record)          \
  X(routing_command)            \
  X(hydrograph_store)           \
  X(hru_scheduled_practice)     \
  X(hru_operation)              \
  X(hru_output_sums)            \
  X(hru_substep)                \
  X(hru_elevation_band)         \
  X(pesticide_in_use)           \
  X(simulation_clock)           \
  X(reach_substep)              \
  X(watershed_sums)             \
  X(reservoir_substep)          \
  X(basin_parameters)           \
  X(subbasin_bmp)               \
  X(reach_storage_structure)    \
  X(bmp_substep)                \
  X(reach_trapezoid_structure)  \
  X(hru_urban_bmp)              \
  X(subbasin_urban_bmp)         \
  X(soil_heat_grid)             \
  X(hru_soil_temperature_node)  \
  X(current_command)            \
  X(current_objects)            \
  X(current_operation)          \
  X(freeze_thaw_parameters)     \
  X(hru_day)                    \
  X(reach_day)                  \
  X(reservoir_day)              \
  X(run_start_copy)             \
  X(stream_quality_parameters)  \
  X(watershed_constants)        \
  X(watershed_daily)            \
  X(weather_file_state)

struct ModelState {
  ModelState();
  // Out of line: the destructor of every field is made once, not in every
  // file that includes this one.
  ~ModelState();
  ModelState(const ModelState&) = delete;
  ModelState& operator=(const ModelState&) = delete;

  velk::model_dimensions model_dimensions;
#define VELK_DECLARE_RECORD(record) velk::record record;
  VELK_STATE_RECORDS(VELK_DECLARE_RECORD)
#undef VELK_DECLARE_RECORD

  // The file connections of the run, by unit number.
  Units units;
  // The list read of the daily deposition record, bound at set-up.
  DailyDepositionRead daily_deposition_read;
  // Where values and dimensions were read, for errors that name the input.
  InputSources input_sources;
  // True while no HRU names a reach as its scheduled or automatic irrigation
  // source: found before each day's routing, cleared by an operation that
  // names one.
  bool no_reach_irrigation_source = false;
  // The line the daily deposition file stood at when the first of repeated
  // runs started.
  long run_start_deposition_line = 0;
  // The fetches that bring an HRU's elements into the cache before its land
  // phase (planned at the first land phase after the tables are made).
  HruPrefetch hru_prefetch;

  // Every declared field, tables and scalars, in allocation order.
  const std::vector<FieldBase*>& all_fields() const {
    return fields_;
  }
  // The field named "record.field", or nullptr.
  FieldBase* find_field(std::string_view full_name) const;

  // Creates every declared table from model_dimensions, filled with blanks.
  void allocate_tables();
  // Gives every declared field its declared start value (fields declared
  // preset keep theirs).
  void set_start_values();
  // Gives every field declared daily its start-of-day value.
  void clear_daily_fields();
  // Part `part` of `parts` of clear_daily_fields: the parts together reset
  // every daily field once, and no two touch the same element.
  void clear_daily_fields_part(int part, int parts);
  // Elements of the daily fields (a scalar counts 1).
  std::size_t daily_element_count() const;
  // Copies every live field into its run-start copy, or back.
  void save_run_start_copies();
  void restore_run_start_copies();
  // Takes the run-start snapshot: every field but the run-start copies and
  // those declared carried (the run counters), element by element.
  void save_run_start_snapshot();
  // Writes the snapshot back, so that a repeated run starts from the state
  // the first one started from.
  void restore_run_start_snapshot();
  // Total bytes held by the declared tables.
  std::size_t table_bytes() const;

  // Makes this state a worker of owner, for running subbasins beside each
  // other: its tables view owner's, but for the scratch of the HRU-day and
  // the routing line, which it holds for itself.
  void become_worker_of(ModelState& owner);
  // Whether every shared table of this worker still views owner's elements
  // (false once owner has made one of its tables anew).
  bool views_tables_of(const ModelState& owner) const;
  // Gives this worker owner's scalar values (before each block of subbasins).
  void copy_scalars_from(const ModelState& owner);
  // Gives this worker owner's scratch (scalars and tables), or owner this
  // worker's when `into_owner`.
  void copy_scratch_from(ModelState& owner, bool into_owner = false);
  // The scalars of a worker that are not its own scratch and differ from
  // owner's: values a subbasin changed without logging them (none may be).
  std::vector<const FieldBase*> unlogged_scalar_changes(const ModelState& owner) const;
  // Whether a field is scratch that each worker holds for itself.
  static bool is_worker_scratch(const FieldBase& field);

  // Threads the land phases of consecutive subbasin commands may run on (1:
  // all in the calling thread), and the threads and worker states made for
  // them on first use.
  int thread_count = 1;
  // Set when the count is the default: the run then lowers it to the
  // threads its HRUs keep busy.
  bool thread_count_by_work = false;
  std::unique_ptr<SubbasinThreads, void (*)(SubbasinThreads*)> subbasin_threads{nullptr, nullptr};
  // Whether the day runs on those threads: false when the machine leaves
  // them no idle core and the day runs on the calling thread (see
  // choose_day_threads), and the check that decides it every so many days.
  bool day_on_threads = true;
  std::unique_ptr<IdleCoreCheck, void (*)(IdleCoreCheck*)> idle_core_check{nullptr, nullptr};
  // Runs fn(context, part, parts) for every part, each on a thread of its
  // own (set by the program with the thread count; see run_in_parts).
  void (*run_parts)(ModelState& s, void (*fn)(void* context, int part, int parts),
                    void* context) = nullptr;

  // Set on a worker: the state whose values it shares, and the log that its
  // additions to watershed-wide values go to while it runs a subbasin.
  ModelState* shared_owner = nullptr;
  SharedSumLog* shared_sums = nullptr;
  // The address in the owner of a value of this worker (its scalars are its
  // own copies; its tables are the owner's already).
  template <class T>
  T* in_owner(T* value) {
    const auto* self = reinterpret_cast<const std::byte*>(this);
    const auto* at = reinterpret_cast<const std::byte*>(value);
    if (shared_owner == nullptr || at < self || at >= self + sizeof(ModelState)) return value;
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(shared_owner) + (at - self));
  }

 private:
  struct CopyPair {
    FieldBase* copy;
    FieldBase* live;
  };
  // Element `index` of a one-dimensional table holds the copy of a scalar.
  struct ElementCopy {
    FieldBase* table;
    std::int64_t index;
    FieldBase* scalar;
  };
  struct SavedField {
    FieldBase* field;
    std::vector<std::byte> bytes;
  };
  void resolve_run_start_declarations();

  std::vector<FieldBase*> fields_;
  std::vector<FieldBase*> daily_;
  std::vector<CopyPair> copies_;
  std::vector<ElementCopy> element_copies_;
  std::vector<SavedField> snapshot_;
  std::vector<std::size_t> scratch_;  // positions of the worker scratch fields
  std::vector<char> scratch_flags_;   // by position: 1 for a worker scratch field
};

// Calls fn(context, part, parts) for part 0 .. parts - 1: on the threads of
// s when it has several, the day runs on them and they are worth waking for
// (work of at least `worth` items), else one part on the calling thread. The
// parts must touch separate values.
inline void run_in_parts(ModelState& s, std::size_t work, std::size_t worth,
                         void (*fn)(void* context, int part, int parts), void* context) {
  if (s.run_parts != nullptr && s.thread_count > 1 && s.day_on_threads && work >= worth) {
    s.run_parts(s, fn, context);
  } else {
    fn(context, 0, 1);
  }
}

// The numbers first .. last (from 1) of part `part` of `parts` of count items
// taken in parts: the parts in order cover 1 .. count once.
struct PartRange {
  std::int32_t first;
  std::int32_t last;
};
inline PartRange part_range(std::int64_t count, int part, int parts) {
  return {static_cast<std::int32_t>(1 + count * part / parts),
          static_cast<std::int32_t>(count * (part + 1) / parts)};
}

// Clears the record of the HRU-day (every value to 0, one block at once); the
// land phase calls it before each HRU-day.
inline void clear_hru_day(ModelState& s) {
  s.hru_day.clear();
}

// Adds value to a watershed-wide sum, total or accumulator (anything outside
// the HRU's, subbasin's and location's own entries): at once, or, on a
// worker, into its log, which is added in command order after the block. A
// scalar of the worker's state stands for the owner's: the log holds the
// owner's.
[[gnu::always_inline]] inline void add_to_shared_sum(ModelState& s, double& target, double value) {
  if (s.shared_sums == nullptr) [[likely]] {
    target += value;
  } else {
    s.shared_sums->add(s.in_owner(&target), value);
  }
}
[[gnu::always_inline]] inline void add_to_shared_sum(ModelState& s, std::int32_t& target,
                                                     std::int32_t value) {
  if (s.shared_sums == nullptr) [[likely]] {
    target += value;
  } else {
    s.shared_sums->add(s.in_owner(&target), value);
  }
}
// Adds terms to elements of a watershed-wide column as add_to_shared_sum
// does, deciding once whether at once or into the worker's log:
// add_terms(add) calls add(element, value) for each term, in order. A table's
// elements lie outside the state, so they are logged as they are.
template <class AddTerms>
void add_to_shared_column(ModelState& s, TableColumn<double> column, AddTerms&& add_terms) {
  if (s.shared_sums == nullptr) [[likely]] {
    add_terms([&](std::int64_t e, double value) { column(e) += value; });
  } else {
    SharedSumLog& log = *s.shared_sums;
    assert(s.in_owner(column.begin()) == column.begin());
    add_terms([&](std::int64_t e, double value) { log.add(&column(e), value); });
  }
}
// Sets every NaN of a watershed-wide table to 0, at once or in the log's turn.
template <class Tab>
void zero_nans_of_shared(ModelState& s, Tab& table) {
  if (s.shared_sums == nullptr) {
    // Mostly there is none: the quick search first.
    if (!any_nan(table.data(), table.size())) return;
    for (double& value : table) {
      if (std::isnan(value)) value = 0;
    }
  } else {
    s.shared_sums->zero_nans(table.data(), table.size());
  }
}

}  // namespace velk
