/*
 * Creates the tables of a ModelState from its dimensions, once they are known to fit a byte limit.
 * allocate_model_arrays drives the sequence: fixed counts, size check, phenology records, declared
 * tables, rings laid over two of those tables, then the initial-value passes. The order matters,
 * because the rings point into the tables and the passes overwrite dimensions that sized them.
 * When the state is too large or memory runs out, the error points to the input line of the
 * dimension that weighs most, found by planning the state again with each recorded dimension cut
 * down.
 */
#include "model/sizing/allocation.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "fileio/file_error.h"
#include "model/sizing/initial_values.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Doubles as the mark for a sum that overflowed and for a limit that is unknown or absent, so it
// drops out of a minimum by itself.
constexpr std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max();

// The test subtracts instead of adding, so it cannot wrap itself: with b = 10, any a above
// max_bytes - 10 gives max_bytes.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > max_bytes - b ? max_bytes : a + b;
}

// A b of 0 is tested first because the overflow test divides by it; the product is then 0.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > max_bytes / b ? max_bytes : a * b;
}

// The phenology-reset records; their rings are declared tables, counted with
// the other fields.
std::uint64_t phenology_bytes(const model_dimensions& dims) {
  // A negative count cast to unsigned would become a huge one and refuse every state.
  if (dims.hru_dim <= 0) return 0;
  return saturating_mul(sizeof(phenology_reset_record), static_cast<std::uint64_t>(dims.hru_dim));
}

// Exact below 1 GiB, so that two sizes near each other read apart.
std::string size_text(std::uint64_t bytes) {
  if (bytes == max_bytes) return "more bytes than a 64-bit count holds";
  constexpr std::uint64_t gib = std::uint64_t{1} << 30;
  if (bytes < gib) return std::to_string(bytes) + " bytes";
  const std::string text = std::to_string(static_cast<double>(bytes) / static_cast<double>(gib));
  // Cuts after the first decimal without rounding: 1.96 GiB gives the text "1.960000", which is
  // shown as "1.9 GiB".
  return text.substr(0, text.find('.') + 2) + " GiB";
}

// Every HRU's record from the template.
void build_phenology_reset_records(ModelState& state) {
  auto& records = state.hru_state.phenology_reset;
  records.set_name("hru_state.phenology_reset");
  records.allocate({state.model_dimensions.hru_dim});
  records.fill(phenology_reset_template());
}

// Each record's two rings of window_days entries (none when below 1), all 0:
// the HRU's columns of the two ring tables, which exist by now.
void attach_phenology_rings(ModelState& state) {
  hru_state& h = state.hru_state;
  const std::int64_t slots = h.phenology_precip_ring.extent(0);
  for (std::int64_t j = 1; j <= h.phenology_reset.extent(); ++j) {
    phenology_reset_record& record = h.phenology_reset(j);
    // Clamped to 0 and to the rows of the table: with 30 slots, a window_days of -3 gives 0 and
    // one of 40 gives 30, so a ring never reaches into the next HRU's column.
    const std::int64_t window = std::min<std::int64_t>(std::max(record.window_days, 0), slots);
    // Element (1, j) is addressed only for a window above 0, since the table may have no rows at
    // all.
    float* precip = window > 0 ? &h.phenology_precip_ring(1, j) : nullptr;
    float* pet = window > 0 ? &h.phenology_pet_ring(1, j) : nullptr;
    record.precip_ring = PhenologyRing(precip, window);
    record.pet_ring = PhenologyRing(pet, window);
  }
}

// The four tillage tables get no start value from the initial-value passes:
// they are set to 0 right after they exist. They belong to another record
// file; until they are declared there is nothing to do.
void zero_tillage_tables(ModelState& state) {
  for (const char* name : {"hru_state.tillage_effect_flag", "hru_state.tillage_depth_mm",
                           "hru_state.days_since_tillage", "hru_state.Tillfactor"}) {
    if (FieldBase* field = state.find_field(name)) field->clear();
  }
}

}  // namespace

namespace {

// Bytes of the state's tables if created from dims.
std::uint64_t planned_bytes(const ModelState& state, const model_dimensions& dims) {
  std::uint64_t bytes = phenology_bytes(dims);
  for (const FieldBase* field : state.all_fields()) {
    bytes = saturating_add(bytes, field->planned_byte_size(dims));
  }
  return bytes;
}

}  // namespace

std::uint64_t planned_state_bytes(const ModelState& state) {
  return planned_bytes(state, state.model_dimensions);
}

std::uint64_t physical_memory_bytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 when it cannot tell, which must not be cast to unsigned.
  if (pages <= 0 || page_size <= 0) return max_bytes;
  return saturating_mul(static_cast<std::uint64_t>(pages), static_cast<std::uint64_t>(page_size));
}

std::uint64_t address_space_limit_bytes() {
  rlimit limit{};
  // rlim_cur is the soft limit, the one the system enforces.
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return max_bytes;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t state_size_limit() {
  return std::min({max_state_bytes, physical_memory_bytes(), address_space_limit_bytes()});
}

namespace {

// Bytes of the state with one dimension taken down to 1.
std::uint64_t bytes_without(const ModelState& state, InputSources::Dimension dimension) {
  // Works on a copy, so the state keeps its own dimensions.
  model_dimensions dims = state.model_dimensions;
  // The minimum leaves a dimension of 0 at 0; setting it to 1 could make the state larger.
  dims.*dimension = std::min(dims.*dimension, 1);
  return planned_bytes(state, dims);
}

// The recorded dimension whose value accounts for most of the state: the one
// that, taken down to 1, shrinks the state most.
const InputSources::DimensionSource* driving_dimension(const ModelState& state,
                                                       std::uint64_t bytes) {
  const InputSources::DimensionSource* driving = nullptr;
  std::uint64_t saved = 0;
  for (const InputSources::DimensionSource& source : state.input_sources.dimension_sources()) {
    const std::uint64_t smaller = bytes_without(state, source.dimension);
    // The first test keeps the unsigned difference from wrapping. On equal savings the dimension
    // recorded first stays. None is chosen when no cut helps, for instance when the total is still
    // max_bytes after each one.
    if (smaller < bytes && bytes - smaller > saved) driving = &source, saved = bytes - smaller;
  }
  return driving;
}

}  // namespace

void check_state_size(const ModelState& state, std::uint64_t limit) {
  const std::uint64_t bytes = planned_state_bytes(state);
  // A state of exactly the limit is accepted. All that follows only gathers text for the error.
  if (bytes <= limit) return;
  const model_dimensions& dims = state.model_dimensions;
  const FieldBase* largest = nullptr;
  std::uint64_t largest_bytes = 0;
  for (const FieldBase* field : state.all_fields()) {
    const std::uint64_t b = field->planned_byte_size(dims);
    // The null test takes the first field even at 0 bytes, so a table is named whenever the state
    // has fields.
    if (largest == nullptr || b > largest_bytes) largest = field, largest_bytes = b;
  }
  const InputSources::DimensionSource* driving = driving_dimension(state, bytes);
  std::string what;
  if (driving != nullptr) {
    what = std::to_string(driving->value) + " " + driving->name +
           " set here make the model state too large: ";
  }
  what += "the watershed would need " + size_text(bytes) +
          " of model state, more than the limit of " + size_text(limit);
  // The reason is found by comparing values, as the limit comes in as a bare number. If both
  // system limits are equal, the address space is named; a limit that matches neither gets no
  // reason.
  if (limit == address_space_limit_bytes()) {
    what += " (the memory this process may use)";
  } else if (limit == physical_memory_bytes()) {
    what += " (the machine's physical memory)";
  }
  if (largest != nullptr) {
    what += "; largest table " + largest->full_name() + " " + size_text(largest_bytes);
  }
  what += " (HRUs " + std::to_string(dims.hru_dim) + ", subbasins " +
          std::to_string(dims.subbasin_dim) + ", storage locations " +
          std::to_string(dims.hydrograph_slot_dim) + ", operation slots " +
          std::to_string(dims.mgt_record_dim) + ", sub-daily steps " +
          std::to_string(dims.steps_per_day) + ", years " + std::to_string(dims.year_dim) + ")";
  if (driving != nullptr) throw FileLayerError(driving->where.file, driving->where.line, what);
  throw FileLayerError(unknown_source_file, 0, what);
}

void set_fixed_counts(model_dimensions& dims) {
  dims.routed_variable_count = 45;
  dims.hru_output_variable_count = 84;
  dims.reach_output_variable_count = 74;
  dims.subbasin_output_variable_count = 27;
  dims.watershed_summary_count = 113;
  dims.deposition_month_dim = 1200;
}

void allocate_model_arrays(ModelState& state, std::uint64_t limit) {
  // Must come before the size check, which plans every table from these dimensions.
  set_fixed_counts(state.model_dimensions);

  check_state_size(state, limit);
  // Taken before any table exists, so that each out-of-memory message can give the full total.
  const std::uint64_t planned = planned_state_bytes(state);
  // Returns the error instead of throwing it, so the throw stays visible in each handler.
  const auto out_of_memory = [&](const std::string& table) {
    std::string what = "not enough memory to create table " + table + " of the model state (" +
                       size_text(planned) + " in all)";
    if (const InputSources::DimensionSource* driving = driving_dimension(state, planned)) {
      what += "; " + std::to_string(driving->value) + " " + driving->name + " set here";
      return FileLayerError(driving->where.file, driving->where.line, what);
    }
    return FileLayerError(unknown_source_file, 0, what);
  };
  try {
    // Built apart from the loop below, just as phenology_bytes counts these records apart from the
    // fields.
    build_phenology_reset_records(state);
  } catch (const std::bad_alloc&) {
    throw out_of_memory("hru_state.phenology_reset");
  }
  for (FieldBase* field : state.all_fields()) {
    try {
      field->allocate(state.model_dimensions);
    } catch (const std::bad_alloc&) {
      throw out_of_memory(field->full_name());
    }
  }
  // Needs both the records and the ring tables: it stores addresses inside the tables, which would
  // dangle if those were allocated again.
  attach_phenology_rings(state);
  zero_tillage_tables(state);

  // The passes come last because they change dimensions: part 1 sets mgt_record_dim to 1, and the
  // calendar pass sets steps_per_day to 0. Planning or allocating after them would use these
  // values instead of the counted ones. Part 1 must also precede part 3, since it resets every
  // field to its declared start and the soil heat grid is filled on top of that.
  zero_state_part1(state);
  zero_state_part3(state);
  zero_state_part2(state);
  init_calendar_and_run_scalars(state);
  zero_state_part4(state);
}

}  // namespace velk
