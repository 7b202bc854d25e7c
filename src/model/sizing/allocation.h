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

// Bytes of physical memory of the machine (the largest 64-bit count when the
// system does not say).
std::uint64_t physical_memory_bytes();

// Bytes of address space this process may use (RLIMIT_AS; the largest 64-bit
// count when unlimited).
std::uint64_t address_space_limit_bytes();

// The smallest of max_state_bytes, the machine's physical memory and the
// process's address-space limit.
std::uint64_t state_size_limit();

// Bytes the tables of the state would take with the current model_dimensions
// (the largest 64-bit count when that overflows).
std::uint64_t planned_state_bytes(const ModelState& state);

// Throws FileLayerError when the planned state is larger than limit. The
// error names the file and line that set the dimension driving the size (as
// recorded in state.input_sources; "file.cio" line 0 when none is known), the
// bytes the state would need, its largest table and the dimensions.
void check_state_size(const ModelState& state, std::uint64_t limit = state_size_limit());

// Sets the six fixed vector lengths of model_dimensions (routed values,
// output vectors, watershed values, deposition months).
void set_fixed_counts(model_dimensions& dims);

// Sets the fixed counts, refuses a state larger than limit (FileLayerError,
// nothing allocated), builds the phenology-reset records, creates every
// declared table, and ends with the five initial-value passes. A failed
// allocation throws FileLayerError naming the table being created.
void allocate_model_arrays(ModelState& state, std::uint64_t limit = state_size_limit());

}  // namespace velk
