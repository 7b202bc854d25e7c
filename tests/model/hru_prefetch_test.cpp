// The fetches that bring an HRU's elements into the cache ahead of its land
// phase: they must name the elements the land phase is about to touch, and
// only memory of the state's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/state/hru_prefetch.h"
#include "model/state/model_state.h"
#include "support/small_state.h"

namespace velk {
namespace {

constexpr int hrus = 61;  // an extent no other dimension of the small state has
constexpr std::uintptr_t line = 64;

std::uintptr_t line_of(const void* at) {
  return reinterpret_cast<std::uintptr_t>(at) & ~(line - 1);
}

constexpr int month = 7;  // the month of the day fetched for

// The lines fetched for HRUs first .. last.
std::set<std::uintptr_t> fetched(const HruPrefetch& p, int first, int last) {
  std::set<std::uintptr_t> lines;
  for (int j = first; j <= last; ++j) {
    for (const void* at : p.lines_of(j, month)) lines.insert(line_of(at));
  }
  return lines;
}

std::unique_ptr<ModelState> planned_state(HruPrefetch& p) {
  testing::SmallDimensions d;
  d.hrus = hrus;
  d.pesticide_slots = 2;
  d.steps_per_day = 2;
  auto s = testing::small_state(d);
  p.plan(*s, 1);
  return s;
}

TEST(HruPrefetch, ListsDeclaredFieldsOnly) {
  ModelState s;
  for (const std::string_view name : HruPrefetch::fields()) {
    EXPECT_NE(s.find_field(name), nullptr) << name << " is not a declared field";
  }
  EXPECT_TRUE(std::is_sorted(HruPrefetch::fields().begin(), HruPrefetch::fields().end()));
}

// Each element of HRU j of every listed table lies in a line fetched at HRU
// j or at most 15 HRUs before it (a table of one number per HRU is fetched
// at the HRU whose element opens the line), from the 16th HRU on; the
// phenology record of HRU j is fetched at j. Of a table by HRU and month,
// the elements of the month in use.
TEST(HruPrefetch, FetchesEveryElementOfAnHruByItsTurn) {
  HruPrefetch p;
  const auto s = planned_state(p);
  ASSERT_TRUE(p.planned());
  std::vector<std::set<std::uintptr_t>> by_turn(hrus + 1);
  for (int j = 16; j <= hrus; ++j) by_turn[j] = fetched(p, j - 15, j);
  for (const std::string_view name : HruPrefetch::fields()) {
    const FieldBase* field = s->find_field(name);
    ASSERT_NE(field, nullptr) << name;
    std::int64_t extents[3] = {1, 1, 1};
    visit(*field, [&](const auto& t) {
      if constexpr (requires { t.extent(0); }) {
        for (int d = 0; d < field->rank(); ++d) extents[d] = t.extent(d);
      }
    });
    int dim = -1;
    for (int d = 0; d < field->rank(); ++d) {
      if (extents[d] == hrus) dim = d;
    }
    ASSERT_GE(dim, 0) << name << " has no HRU dimension";
    std::int64_t inner = 1;
    for (int d = 0; d < dim; ++d) inner *= extents[d];
    const bool by_month = dim == 0 && field->rank() == 2 && extents[1] == 12;
    const auto* data = static_cast<const char*>(field->element_data());
    const std::size_t size = field->byte_size() / field->element_count();
    for (int j = 16; j <= hrus; ++j) {
      const std::set<std::uintptr_t>& lines = by_turn[j];
      for (std::size_t e = 0; e < field->element_count(); ++e) {
        if (static_cast<std::int64_t>(e) / inner % hrus != j - 1) continue;
        if (by_month && static_cast<std::int64_t>(e) / hrus != month - 1) continue;
        ASSERT_TRUE(lines.count(line_of(data + e * size)) == 1)
            << name << ": element " << e << " of HRU " << j << " is not fetched";
      }
    }
  }
  for (int j = 1; j <= hrus; ++j) {
    const std::set<std::uintptr_t> lines = fetched(p, j, j);
    EXPECT_EQ(lines.count(line_of(&s->hru_state.phenology_reset(j))), 1u) << "HRU " << j;
  }
}

TEST(HruPrefetch, FetchesOnlyTheTablesAndNothingOutsideTheHrus) {
  HruPrefetch p;
  const auto s = planned_state(p);
  // The lines of every listed table and of the phenology records.
  std::set<std::uintptr_t> tables;
  const auto add = [&](const void* first, std::size_t bytes) {
    const auto* at = static_cast<const char*>(first);
    for (std::size_t b = 0; b < bytes; b += 8) tables.insert(line_of(at + b));
    tables.insert(line_of(at + bytes - 1));
  };
  for (const std::string_view name : HruPrefetch::fields()) {
    const FieldBase* field = s->find_field(name);
    add(field->element_data(), field->byte_size());
  }
  const auto& records = s->hru_state.phenology_reset;
  add(records.data(), records.size() * sizeof(phenology_reset_record));
  for (int j = 1; j <= hrus; ++j) {
    for (const void* at : p.lines_of(j, month)) {
      EXPECT_EQ(tables.count(line_of(at)), 1u) << "HRU " << j << " fetches outside the tables";
    }
  }
  EXPECT_TRUE(p.lines_of(0, month).empty());
  EXPECT_TRUE(p.lines_of(hrus + 1, month).empty());
  p.clear();
  EXPECT_FALSE(p.planned());
  // Below the HRUs it is planned from, nothing is fetched.
  p.plan(*s, hrus + 1);
  EXPECT_TRUE(p.planned());
  for (int j = 1; j <= hrus; ++j) EXPECT_TRUE(p.lines_of(j, month).empty()) << "HRU " << j;
}

// A withdrawal table (HRU, month) is fetched at its element of the month in
// use only: one address per HRU and table, none of another month's, and
// nothing of it outside a month 1 to 12.
TEST(HruPrefetch, FetchesOnlyTheMonthInUseOfAWithdrawalTable) {
  HruPrefetch p;
  const auto s = planned_state(p);
  const Table<double, 2>* tables[] = {&s->hru_state.pond_withdrawal,
                                      &s->hru_state.shallow_aquifer_withdrawal,
                                      &s->hru_state.deep_aquifer_withdrawal};
  for (const int m : {1, 7, 12}) {
    for (const int j : {1, 30, hrus}) {
      const std::vector<const void*> at = p.lines_of(j, m);
      for (const Table<double, 2>* table : tables) {
        for (int other = 1; other <= 12; ++other) {
          const void* element = &(*table)(j, other);
          EXPECT_EQ(std::count(at.begin(), at.end(), element), other == m ? 1 : 0)
              << "HRU " << j << ", month " << other << " on a day of month " << m;
        }
      }
    }
  }
  const std::vector<const void*> outside = p.lines_of(30, 0);
  for (const Table<double, 2>* table : tables) {
    const auto* first = reinterpret_cast<const char*>(table->data());
    const auto* end = first + table->size() * sizeof(double);
    for (const void* at : outside) {
      EXPECT_FALSE(static_cast<const char*>(at) >= first && static_cast<const char*>(at) < end);
    }
  }
}

}  // namespace
}  // namespace velk
