// The calendar: leap years, the month-start tables and the conversions between
// day of year, month and day of month.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/simulation_clock.h"
#include "model/table.h"

namespace velk {

struct ModelState;

// A 13-element month-start table, element m at index m - 1.
using MonthStarts = std::span<const std::int32_t, 13>;

// Gregorian rule: divisible by 4, except centuries not divisible by 400.
bool is_leap_year(std::int32_t year);

// The month-start table of a calendar year.
const std::array<std::int32_t, 13>& month_starts_of_year(std::int32_t year);

// A month-start table held in a 1-based state table of 13 elements.
MonthStarts month_starts_of(const Table<std::int32_t, 1>& table);

// Sets month to the month holding day_of_year; a day beyond the end of the
// year (day 366 of a common year, day 367 of a leap year) gives month 1.
void set_month_from_day_of_year(std::int32_t day_of_year, MonthStarts month_start_days,
                                std::int32_t& month);

// The same on the clock: simulation_clock.month from simulation_clock.day_of_year
// and simulation_clock.month_start_days.
void set_month_from_day_of_year(ModelState& s);

// Day of year of a day and month (month 0 gives 0). The day of 1 March onward
// is one less than the table's, so the leap-year table yields the day numbers
// of a common year (29 February and 1 March are both 60).
std::int32_t compute_day_of_year(MonthStarts month_start_days, std::int32_t day,
                                 std::int32_t month);

// Day of the month (1..31) of julian_day in the given month of the year whose
// table is month_start_days; 31 or more gives 31.
std::int32_t compute_day_of_month(std::int32_t julian_day, std::int32_t month,
                                  MonthStarts month_start_days);

}  // namespace velk
