// Year, day, month, leap-year flag, forecast state and the month-start tables.
#pragma once

#include <array>
#include <cstdint>

#include "core/calendar.h"
#include "model/table/extents.h"

namespace velk {

inline constexpr std::array<std::int32_t, 4> step_ring_start_slots{1, 2, 3, 4};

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
  Integer<1> printed_days_in_month{
      fields, "printed_days_in_month", {ext::fixed<12>}, {.run_start = RunStart::clear}};

  // Year and day; during input `day` carries the number of the subbasin,
  // reservoir or record file being read.
  VELK_SCALAR(std::int32_t, day);
  VELK_SCALAR(std::int32_t, calendar_year);
  VELK_SCALAR(std::int32_t, year_first_day);
  VELK_SCALAR(std::int32_t, next_land_use_update, .start = 1);

  // Year and day of the loop, month bookkeeping, forecast and record positions.
  VELK_SCALAR(std::int32_t, year_index);
  VELK_SCALAR(std::int32_t, non_leap_year);
  VELK_SCALAR(std::int32_t, day_of_year);
  VELK_SCALAR(std::int32_t, month);
  VELK_SCALAR(std::int32_t, previous_month);
  VELK_SCALAR(std::int32_t, month_count, .run_start = RunStart::clear);
  VELK_SCALAR(std::int32_t, day_cycle_30);
  VELK_SCALAR(std::int32_t, output_period_started, .run_start = RunStart::clear);
  VELK_SCALAR(std::int32_t, forecast_active, .run_start = RunStart::clear);
  VELK_SCALAR(std::int32_t, forecast_days, .run_start = RunStart::clear);
  // Simulated days of the month or year being closed by the output steps.
  VELK_SCALAR(std::int32_t, period_days);
  // 1 until the monthly deposition record of the first simulated month is found.
  VELK_SCALAR(std::int32_t, deposition_search_pending, .start = 1);
  std::int32_t& deposition_start_pending = deposition_search_pending;
  VELK_SCALAR(std::int32_t, deposition_month_index);
  // Day slots of the four-day sub-daily flow ring: today and the three days before.
  Integer<1> step_ring_day_slots{
      fields, "step_ring_day_slots", {ext::fixed<4>}, {.start_list = step_ring_start_slots}};
};

}  // namespace velk
