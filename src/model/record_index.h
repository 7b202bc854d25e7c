// Checks of input-driven indices (record, reach, reservoir and type numbers)
// against a table's extent, made in every build: a number read from an input
// file that lies outside the table fails with a message naming the table and
// the index instead of reaching memory outside it.
#pragma once

#include <cstdint>

#include "model/table.h"

namespace velk {

// Throws TableError when index lies outside dimension dim (1-based) of table.
template <class T, int Rank>
void check_record_index(const Table<T, Rank>& table, std::int64_t index, int dim = 1) {
  const int d = dim - 1;
  if (index < table.lower(d) || index > table.upper(d)) {
    detail::throw_index_error(table.name(), dim, index, table.lower(d), table.extent(d));
  }
}

// The element at an input-driven index, checked in every build.
template <class T>
T& checked_at(Table<T, 1>& table, std::int64_t i) {
  check_record_index(table, i, 1);
  return table(i);
}
template <class T>
T& checked_at(Table<T, 2>& table, std::int64_t i, std::int64_t j) {
  check_record_index(table, i, 1);
  check_record_index(table, j, 2);
  return table(i, j);
}

}  // namespace velk
