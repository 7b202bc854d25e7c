/*
 * Holds the table checks that need no template: the byte-size test that Table::allocate runs
 * before it asks for storage, and the two throwing helpers behind the index and lower-bound
 * checks.
 */
#include "model/table/table.h"

#include <limits>

namespace velk::detail {

std::size_t checked_byte_size(std::string_view name, const std::int64_t* extents, int rank,
                              std::size_t element_size) {
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t bytes = element_size;
  for (int d = 0; d < rank; ++d) {
    // A negative extent would turn into a huge count here; allocate has already raised those to 0.
    const auto e = static_cast<std::uint64_t>(extents[d]);
    // Dividing first finds the overflow before the product can wrap: 8-byte elements with extents
    // 2^31 and 2^31 reach 2^34, above max / 2^31, and throw. A zero extent skips the division and
    // makes the size 0.
    if (e != 0 && bytes > max / e) {
      throw TableError("table " + std::string(name.empty() ? "(unnamed)" : name) +
                       " is too large: its size in bytes overflows a 64-bit count");
    }
    bytes *= e;
  }
  return static_cast<std::size_t>(bytes);
}

void throw_index_error(std::string_view name, int dim, std::int64_t index, std::int64_t lower,
                       std::int64_t extent) {
  throw TableError("index " + std::to_string(index) + " of dimension " + std::to_string(dim) +
                   " is outside table " + std::string(name.empty() ? "(unnamed)" : name) +
                   " (" + std::to_string(lower) + " to " + std::to_string(lower + extent - 1) +
                   ")");
}

void throw_not_from_one_error(std::string_view name, std::int64_t lower) {
  throw TableError("table " + std::string(name.empty() ? "(unnamed)" : name) +
                   " is addressed from 1, but its first index starts at " + std::to_string(lower));
}

}  // namespace velk::detail
