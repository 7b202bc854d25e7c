// Year, day, month, leap-year flag, forecast state and the month-start tables.
#pragma once

#include <array>
#include <cstdint>

#include "model/extents.h"

namespace velk {

// Days before each month; entry 13 is the length of the year.
inline constexpr std::array<std::int32_t, 13> leap_year_month_starts{
    0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
inline constexpr std::array<std::int32_t, 13> common_year_month_starts{
    0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

struct simulation_clock {
  FieldList fields{"simulation_clock"};

  // The month starts of the current year; the year loop copies one of the two
  // fixed tables into it, and it starts as the leap-year table.
  Integer<1> month_start_days{
      fields, "month_start_days", {ext::fixed<13>}, {.start_list = leap_year_month_starts}};
  Integer<1> month_start_days_leap{
      fields, "month_start_days_leap", {ext::fixed<13>}, {.start_list = leap_year_month_starts}};
  Integer<1> month_start_days_common{fields,
                                     "month_start_days_common",
                                     {ext::fixed<13>},
                                     {.start_list = common_year_month_starts}};
  // Printed simulation days that fell in each calendar month.
  Integer<1> printed_days_in_month{fields, "printed_days_in_month", {ext::fixed<12>}};

  // Counters of the run
  std::int32_t day = 0;  // day of the year; during set-up the HRU or subbasin being set up
  std::int32_t year_index = 0;  // simulated year, 0 before the first run starts
  std::int32_t calendar_year = 0;
  std::int32_t month_count = 0;
  std::int32_t forecast_active = 0;
  std::int32_t forecast_days = 0;
  std::int32_t output_period_started = 0;
};

}  // namespace velk
