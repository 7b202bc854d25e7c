// Table access checked in every build, for indices that come from input files
// (location, command-line, record-file, region and year numbers): an index
// outside the table raises TableError naming the table and the index.
#pragma once

#include <array>
#include <cstdint>

#include "model/table.h"

namespace velk {

template <class T, int Rank, class... Index>
T& checked_at(Table<T, Rank>& table, Index... index) {
  static_assert(sizeof...(Index) == Rank, "one index per dimension");
  const std::array<std::int64_t, Rank> at{static_cast<std::int64_t>(index)...};
  for (int d = 0; d < Rank; ++d) {
    if (at[d] < table.lower(d) || at[d] > table.upper(d)) {
      detail::throw_index_error(table.name(), d + 1, at[d], table.lower(d), table.extent(d));
    }
  }
  return table(index...);
}

template <class T, int Rank, class... Index>
const T& checked_at(const Table<T, Rank>& table, Index... index) {
  return checked_at(const_cast<Table<T, Rank>&>(table), index...);
}

}  // namespace velk
