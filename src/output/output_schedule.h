// The output steps of the year and day loop: period sums moved from day to
// month to year to run, period means, and the writers called in order.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The year-end step, called at the end of write_monthly_outputs: acts at a
// year end or on the last day of the run.
void write_annual_outputs(ModelState& s);

// The day of the month of julian day `julian` in the clock's current month,
// at most 31.
std::int32_t compute_day_of_month(const ModelState& s, std::int32_t julian);

// Days simulated in the month just closed (simulation_clock.previous_month),
// counting only the days the run covers.
std::int32_t simulated_days_of_closed_month(const ModelState& s);
// Days simulated in the current year up to the clock's day.
std::int32_t simulated_days_of_year(const ModelState& s);

// Calendar days of the month just closed (simulation_clock.previous_month)
// and of the current year, however many of them the run covered: the period
// rows of HRUs and subbasins turn their sums of daily states into means over
// these.
std::int32_t calendar_days_of_closed_month(const ModelState& s);
std::int32_t calendar_days_of_year(const ModelState& s);

}  // namespace velk
