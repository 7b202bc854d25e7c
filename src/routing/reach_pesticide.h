// Pesticide in a reach's water and bed sediment.
#pragma once

namespace velk {

struct ModelState;

// Routes the day's pesticide through the water and bed of the reach being routed.
void route_reach_pesticide_daily(ModelState& s);
// Routes the pesticide of each step through the water and bed of the reach being routed.
void route_reach_pesticide_subdaily(ModelState& s);

}  // namespace velk
