// Creation of the whole model state from model_dimensions, once, right after
// the sizing pass.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;
struct model_dimensions;

// Largest model state the allocation creates: a watershed whose tables would
// take more is refused before anything is allocated.
inline constexpr std::uint64_t max_state_bytes = std::uint64_t{16} << 30;  // 16 GiB

// Bytes the tables of the state would take with the current model_dimensions
// (the largest 64-bit count when that overflows).
std::uint64_t planned_state_bytes(const ModelState& state);

// Throws FileLayerError naming "file.cio" when the planned state is larger
// than limit; the message names the largest table and the dimensions that
// drive it.
void check_state_size(const ModelState& state, std::uint64_t limit = max_state_bytes);

// Sets the six fixed vector lengths of model_dimensions (routed values,
// output vectors, watershed values, deposition months).
void set_fixed_counts(model_dimensions& dims);

// Sets the fixed counts, refuses a state larger than limit (FileLayerError,
// nothing allocated), builds the phenology-reset records, creates every
// declared table, and ends with the five initial-value passes.
void allocate_model_arrays(ModelState& state, std::uint64_t limit = max_state_bytes);

}  // namespace velk
