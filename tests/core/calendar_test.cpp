/*
 * Checks the conversions between day of the year, month and day of the month, for common and leap
 * years. They rest on two tables of 13 month starts, where entry m - 1 counts the days before
 * month m and entry 12 is the year's length. The first test pins those tables, and the later ones
 * pass them in or select one by year.
 */
#include "core/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velk {
namespace {

TEST(MonthStartTables, HoldTheMonthLengths) {
  const std::int32_t common_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  EXPECT_EQ(common_year_month_starts[0], 0);
  EXPECT_EQ(leap_year_month_starts[0], 0);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(common_year_month_starts[m] - common_year_month_starts[m - 1], common_days[m - 1])
        << "month " << m;
    EXPECT_EQ(leap_year_month_starts[m] - leap_year_month_starts[m - 1],
              common_days[m - 1] + (m == 2 ? 1 : 0))
        << "month " << m;
  }
  EXPECT_EQ(common_year_month_starts[12], 365);
  EXPECT_EQ(leap_year_month_starts[12], 366);
}

TEST(IsLeapYear, GregorianRule) {
  struct Case {
    std::int32_t year;
    bool leap;
  };
  // Century years are leap only when divisible by 400: 1600 and 2000 are, 1900 and 2100 are not.
  const Case cases[] = {{1900, false}, {2000, true}, {2004, true},  {2001, false},
                        {2100, false}, {1600, true}, {1999, false}, {1996, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
    // The last entry, the year's length, shows which table was chosen.
    EXPECT_EQ(month_starts_of_year(c.year)[12], c.leap ? 366 : 365) << c.year;
  }
}

TEST(SetMonthFromDayOfYear, LeapAndCommonYears) {
  struct Case {
    std::int32_t day_of_year;
    bool leap;
    std::int32_t month;
  };
  // Day 60 splits the tables: 59 days precede March in a common year, 60 in a leap year.
  const Case cases[] = {
      {1, false, 1},
      {31, false, 1},
      {32, false, 2},
      {59, false, 2},
      {60, false, 3},
      {60, true, 2},
      {61, true, 3},
      {335, true, 11},
      {336, true, 12},
      {334, false, 11},
      {335, false, 12},
      {365, false, 12},
      {366, true, 12},
      {366, false, 1},  // beyond the end of a
                        // common year
      {367, true, 1},   // beyond the end of a leap year
  };
  for (const Case& c : cases) {
    // No valid month is -1, so a call that leaves month unwritten fails.
    std::int32_t month = -1;
    set_month_from_day_of_year(c.day_of_year,
                               c.leap ? leap_year_month_starts : common_year_month_starts, month);
    EXPECT_EQ(month, c.month) << "day " << c.day_of_year << (c.leap ? " leap" : " common");
  }
}

TEST(ComputeDayOfYear, LeapTableGivesCommonYearDays) {
  struct Case {
    std::int32_t day, month, expected;
  };
  // From March on a day is taken off: 1 March is 60 + 1 - 1 = 60, the same as 29 February (31 +
  // 29). Month 0 gives 0.
  const Case cases[] = {{1, 1, 1},  {31, 1, 31}, {1, 2, 32}, {28, 2, 59},   {29, 2, 60},
                        {1, 3, 60}, {31, 3, 90}, {1, 4, 91}, {31, 12, 365}, {15, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(compute_day_of_year(leap_year_month_starts, c.day, c.month), c.expected)
        << c.day << "/" << c.month;
  }
}

TEST(ComputeDayOfMonth, FromTheCurrentMonthCappedAt31) {
  struct Case {
    std::int32_t julian_day, month;
    bool leap;
    std::int32_t expected;
  };
  // The day less the month's start: 336 - 335 = 1 in a leap December, while 45 - 0 in January is
  // cut to 31.
  const Case cases[] = {{60, 3, false, 1},
                        {60, 2, true, 29},
                        {31, 1, false, 31},
                        {365, 12, false, 31},
                        {336, 12, true, 1},
                        // the day after the last of a year, while the month is already 1
                        {366, 1, false, 31},
                        {45, 1, true, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(compute_day_of_month(c.julian_day, c.month,
                                   c.leap ? leap_year_month_starts : common_year_month_starts),
              c.expected)
        << "day " << c.julian_day << " month " << c.month;
  }
}


}  // namespace
}  // namespace velk
