// The period rows of the reservoir file, the pesticide rows of the HRUs and
// the year-end lines of the channel dimensions file.
#pragma once

namespace velk {

struct ModelState;

// Writes the day's pesticide row of every HRU with a pesticide load.
void write_pesticide_daily_rows(ModelState& s);
// Writes the closed month's pesticide row of every HRU with a pesticide load.
void write_pesticide_monthly_rows(ModelState& s);
// Writes the closed year's pesticide row of every HRU with a pesticide load.
void write_pesticide_annual_rows(ModelState& s);
// Writes the closed month's row of every operating reservoir.
void write_reservoir_monthly_rows(ModelState& s);
// Turns the flows and concentrations of every reservoir's year sums into
// means over the simulation_clock.period_days of the year, in place.
void average_reservoir_annual_sums(ModelState& s);
// Writes the closed year's row of every operating reservoir.
void write_reservoir_annual_rows(ModelState& s);
// Writes the year-end header and the channel dimensions of every reach.
void write_channel_degradation_year_lines(ModelState& s);

}  // namespace velk
