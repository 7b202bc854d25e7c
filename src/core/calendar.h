// Calendar arithmetic: leap years, the month-start tables and the conversions
// between day of year, month and day of month.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velk {

// Days before each month; entry 13 is the length of the year.
inline constexpr std::array<std::int32_t, 13> leap_year_month_starts{
    0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
inline constexpr std::array<std::int32_t, 13> common_year_month_starts{
    0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// A 13-element month-start table, element m at index m - 1.
using MonthStarts = std::span<const std::int32_t, 13>;

// Gregorian rule: divisible by 4, except centuries not divisible by 400.
bool is_leap_year(std::int32_t year);

// The month-start table of a calendar year.
const std::array<std::int32_t, 13>& month_starts_of_year(std::int32_t year);

// Sets month to the month holding day_of_year; a day beyond the end of the
// year (day 366 of a common year, day 367 of a leap year) gives month 1.
void set_month_from_day_of_year(std::int32_t day_of_year, MonthStarts month_start_days,
                                std::int32_t& month);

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
