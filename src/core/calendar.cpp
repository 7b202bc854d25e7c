/*
 * Converts between day of year, month and day of month by lookups in a month-start table that the
 * caller passes in, so the table chosen decides whether the year counts as leap.
 */
#include "core/calendar.h"

#include <algorithm>
#include <cassert>

namespace velk {

namespace {

std::int32_t element(MonthStarts table, std::int32_t m) {
  assert(m >= 1 && m <= 13);
  return table[static_cast<std::size_t>(m - 1)];
}

}  // namespace

bool is_leap_year(std::int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

const std::array<std::int32_t, 13>& month_starts_of_year(std::int32_t year) {
  return is_leap_year(year) ? leap_year_month_starts : common_year_month_starts;
}

void set_month_from_day_of_year(std::int32_t day_of_year, MonthStarts month_start_days,
                                std::int32_t& month) {
  for (std::int32_t m = 1; m <= 12; ++m) {
    // Entry m + 1 is the last day of month m: day 31 gives month 1 and day 32 month 2.
    if (day_of_year <= element(month_start_days, m + 1)) {
      month = m;
      return;
    }
  }
  month = 1;
}

std::int32_t compute_day_of_year(MonthStarts month_start_days, std::int32_t day,
                                 std::int32_t month) {
  if (month == 0) return 0;
  if (month <= 2) return element(month_start_days, month) + day;
  return element(month_start_days, month) + day - 1;
}

std::int32_t compute_day_of_month(std::int32_t julian_day, std::int32_t month,
                                  MonthStarts month_start_days) {
  // Only the top is limited: a julian_day at or before the month's start gives zero or less.
  return std::min(julian_day - element(month_start_days, month), 31);
}

}  // namespace velk
