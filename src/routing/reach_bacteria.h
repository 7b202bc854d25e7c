// Bacteria die-off in a reach.
#pragma once

namespace velk {

struct ModelState;

// The amount left of bacteria after first-order die-off at the rate (per
// time unit, already corrected for temperature) over the time.
double bacteria_after_dieoff(double amount, double rate_per_time, double time);

// Carries the day's bacteria of the reach being routed with their die-off at
// the day's water temperature (0 or below is raised to 0.1 deg C in
// reach_day.water_temperature).
void route_reach_bacteria(ModelState& s);
// The same at the water temperature compute_water_temperature has left in
// reach_day.water_temperature.
void route_reach_bacteria_at_day_temperature(ModelState& s);

}  // namespace velk
