// The rows of "output.rch" ("output2.rch" in the two-run mode) and the
// records of "outputb.rch": one row per reach and day (or sub-daily step),
// month, year or run.
#pragma once

#include <array>
#include <cstdint>

namespace velk {

struct ModelState;

// The 58 values of one reach row in printed column order (reach_columns),
// from index 1; index 0 is unused.
using reach_output_row = std::array<double, 59>;

// The daily row of reach r from the day's reach vector.
void form_daily_reach_row(const ModelState& s, std::int32_t r, reach_output_row& row);

// The day's rows (or sub-daily step rows) and binary records of every reach.
void write_reach_daily_output(ModelState& s);
// The month's rows; days is the number of days of the month being closed.
void write_reach_monthly_output(ModelState& s, std::int32_t days);
// The year's rows; replaces the annual flow, evaporation, loss and sediment
// concentration sums by their daily means and sets simulation_clock.period_days.
void write_reach_annual_output(ModelState& s);
// The rows of the run sums already turned into annual means.
void write_reach_average_annual_output(ModelState& s, double years);

}  // namespace velk
