// The daily, monthly, annual and average-annual rows of the sediment file.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Writes the day's sediment row of every reach.
void write_sediment_daily_output(ModelState& s);
// Writes the month's sediment row of every reach over the month's `days`.
void write_sediment_monthly_output(ModelState& s, std::int32_t days);
// Writes the year's sediment row of every reach; replaces the year's sum of
// the daily suspended-sediment concentrations by their mean over
// simulation_clock.period_days.
void write_sediment_annual_output(ModelState& s);
// Writes the sediment row of every reach from the run sums already turned
// into annual means (`years` printed in the time field).
void write_sediment_average_annual_output(ModelState& s, double years);

}  // namespace velk
