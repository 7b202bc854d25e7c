// Helpers of the record-declaration tests: fill and inspect a declared table
// whatever its element kind and rank, and check its extents and index order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/fields.h"

namespace velk::testing {

template <class T, int Rank>
bool fill_if(FieldBase* field, double value) {
  auto* table = dynamic_cast<Table<T, Rank>*>(field);
  if (table == nullptr) return false;
  if constexpr (std::is_arithmetic_v<T>) {
    table->fill(static_cast<T>(value));
  } else {
    table->fill(T(value == 0 ? "" : "XXXXXXXXXX"));
  }
  return true;
}

template <class T>
bool fill_kind(FieldBase* field, double value) {
  return fill_if<T, 1>(field, value) || fill_if<T, 2>(field, value) || fill_if<T, 3>(field, value);
}

// Sets every element of a numeric or text table to value (text: non-blank
// unless value is 0).
inline void fill_field(FieldBase* field, double value) {
  const bool done = fill_kind<double>(field, value) || fill_kind<float>(field, value) ||
                    fill_kind<std::int32_t>(field, value) ||
                    fill_kind<FixedText<4>>(field, value) || fill_kind<FixedText<10>>(field, value);
  ASSERT_TRUE(done) << field->full_name() << " has a kind the tests do not know";
}

template <class T, int Rank>
int equal_if(const FieldBase* field, double value) {
  const auto* table = dynamic_cast<const Table<T, Rank>*>(field);
  if (table == nullptr) return -1;
  for (const T& element : *table) {
    if constexpr (std::is_arithmetic_v<T>) {
      if (element != static_cast<T>(value)) return 0;
    } else {
      if (element.is_blank() != (value == 0)) return 0;
    }
  }
  return 1;
}

template <class T>
int equal_kind(const FieldBase* field, double value) {
  for (int r :
       {equal_if<T, 1>(field, value), equal_if<T, 2>(field, value), equal_if<T, 3>(field, value)}) {
    if (r >= 0) return r;
  }
  return -1;
}

// True when every element equals value (text: blank when value is 0).
inline bool all_elements_equal(const FieldBase* field, double value) {
  for (int r : {equal_kind<double>(field, value), equal_kind<float>(field, value),
                equal_kind<std::int32_t>(field, value), equal_kind<FixedText<4>>(field, value),
                equal_kind<FixedText<10>>(field, value)}) {
    if (r >= 0) return r == 1;
  }
  ADD_FAILURE() << field->full_name() << " has a kind the tests do not know";
  return false;
}

template <class T, int Rank>
bool extents_if(const FieldBase* field, std::vector<std::int64_t>& out) {
  const auto* table = dynamic_cast<const Table<T, Rank>*>(field);
  if (table == nullptr) return false;
  for (int d = 0; d < Rank; ++d) out.push_back(table->extent(d));
  return true;
}

template <class T>
bool extents_kind(const FieldBase* field, std::vector<std::int64_t>& out) {
  return extents_if<T, 1>(field, out) || extents_if<T, 2>(field, out) ||
         extents_if<T, 3>(field, out);
}

// The extents of a declared table, first index first.
inline std::vector<std::int64_t> extents_of(const FieldBase* field) {
  std::vector<std::int64_t> out;
  extents_kind<double>(field, out) || extents_kind<float>(field, out) ||
      extents_kind<std::int32_t>(field, out) || extents_kind<FixedText<4>>(field, out) ||
      extents_kind<FixedText<10>>(field, out);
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
