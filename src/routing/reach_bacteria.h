// Bacteria die-off in a reach.
#pragma once

namespace velk {

struct ModelState;

// Carries the day's bacteria of the reach being routed with their die-off.
void route_reach_bacteria(ModelState& s);

}  // namespace velk
