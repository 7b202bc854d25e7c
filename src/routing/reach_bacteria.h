// Bacteria die-off in a reach.
#pragma once

namespace velk {

struct ModelState;

// The amount left of bacteria after first-order die-off at the rate (per
// time unit, already corrected for temperature) over the time.
double bacteria_after_dieoff(double amount, double rate_per_time, double time);

// Carries the day's bacteria of the reach being routed with their die-off.
void route_reach_bacteria(ModelState& s);

}  // namespace velk
