// The rows of "output.hru" ("output2.hru" in the two-run mode) and the
// records of "outputb.hru": one row per printed HRU and day, month or year.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velk {

struct ModelState;

// The 84 values of one HRU row in printed column order (hru_columns), from
// index 1; index 0 is unused.
using hru_output_row = std::array<double, 85>;

// Whether all count values from first are finite: the test of a row's
// values before they are laid out in place.
bool all_finite(const double* first, std::size_t count);

// The day's values of HRU j; sets hru_day.yld to 0 once it is taken.
void form_daily_hru_row(ModelState& s, std::int32_t j, hru_output_row& row);

// The day's row of HRU j (and its binary record), when j is printed.
void write_daily_hru_output(ModelState& s, std::int32_t j);
// The same for current_objects.hru.
void write_daily_hru_output(ModelState& s);

// The rows of every printed HRU from its monthly sums, its annual sums, or
// its run sums already turned into annual means (`years` printed in the time
// field).
void write_hru_monthly_output(ModelState& s);
void write_hru_annual_output(ModelState& s);
void write_hru_average_annual_output(ModelState& s, double years);

}  // namespace velk
