/*
 * Checks that a state table of month starts can serve the month search, and that a table of 12
 * entries is refused.
 */
#include "model/rules/clock_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velk {
namespace {

TEST(MonthStartsOf, ViewsAStateTable) {
  Table<std::int32_t, 1> table({13});
  for (int m = 1; m <= 13; ++m) table(m) = common_year_month_starts[m - 1];
  std::int32_t month = 0;
  // In a common year 59 days precede March, so day 60 is 1 March.
  set_month_from_day_of_year(60, month_starts_of(table), month);
  EXPECT_EQ(month, 3);

  Table<std::int32_t, 1> short_table({12});
  EXPECT_THROW(month_starts_of(short_table), TableError);
}

}  // namespace
}  // namespace velk
