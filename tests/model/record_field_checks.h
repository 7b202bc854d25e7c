// Helpers of the record-declaration tests: fill and inspect a declared field
// whatever its element kind and rank, and check its extents and index order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "model/table/fields.h"

namespace velk::testing {

// Sets every element of a numeric or text field to value (text: non-blank
// unless value is 0).
inline void fill_field(FieldBase* field, double value) {
  visit(*field, [&](auto& f) {
    using T = typename std::remove_cvref_t<decltype(f)>::value_type;
    if constexpr (std::is_arithmetic_v<T>) {
      f.fill(static_cast<T>(value));
    } else {
      f.fill(T(value == 0 ? "" : "XXXXXXXXXX"));
    }
  });
}

// True when every element equals value (text: blank when value is 0).
inline bool all_elements_equal(const FieldBase* field, double value) {
  bool equal = true;
  visit(*field, [&](const auto& f) {
    using T = typename std::remove_cvref_t<decltype(f)>::value_type;
    for (const T& element : f) {
      if constexpr (std::is_arithmetic_v<T>) {
        equal = equal && element == static_cast<T>(value);
      } else {
        equal = equal && element.is_blank() == (value == 0);
      }
    }
  });
  return equal;
}

// The extents of a declared field, first index first; none for a scalar.
inline std::vector<std::int64_t> extents_of(const FieldBase* field) {
  std::vector<std::int64_t> out;
  for (int d = 0; d < field->rank(); ++d) {
    visit(*field, [&](const auto& f) {
      if constexpr (requires { f.extent(d); }) out.push_back(f.extent(d));
    });
  }
  return out;
}

// Writes at the last index of each dimension in turn (the others at their
// first) and checks the flat position: the first index varies fastest.
template <class T, int Rank>
void expect_first_index_fastest(Table<T, Rank>& table) {
  std::int64_t stride = 1;
  for (int d = 0; d < Rank; ++d) {
    if (table.empty()) return;
    std::array<std::int64_t, 3> at{table.lower(0), Rank > 1 ? table.lower(1) : 0,
                                   Rank > 2 ? table.lower(2) : 0};
    at[d] = table.upper(d);
    table.fill(T{});
    T* element = nullptr;
    if constexpr (Rank == 1) element = &table(at[0]);
    if constexpr (Rank == 2) element = &table(at[0], at[1]);
    if constexpr (Rank == 3) element = &table(at[0], at[1], at[2]);
    EXPECT_EQ(element - table.data(), (table.extent(d) - 1) * stride)
        << std::string(table.name()) << " dimension " << d + 1;
    stride *= table.extent(d);
  }
}

}  // namespace velk::testing
