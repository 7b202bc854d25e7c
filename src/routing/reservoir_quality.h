// Nutrients and pesticide of a reservoir.
#pragma once

namespace velk {

struct ModelState;

// Settles and transforms the nitrogen and phosphorus of the reservoir being routed.
void simulate_reservoir_nutrients(ModelState& s);
// Carries the pesticide of the reservoir being routed through its water and bed.
void simulate_reservoir_pesticide(ModelState& s);

}  // namespace velk
