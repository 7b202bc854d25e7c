// Water quality of a reach by mixing only: no in-stream transformation.
#pragma once

namespace velk {

struct ModelState;

// Mixes the day's inflow loads with the water held in the reach being routed.
void mix_reach_quality_daily(ModelState& s);
// Mixes the inflow loads of each step with the water held in the reach being routed.
void mix_reach_quality_subdaily(ModelState& s);

}  // namespace velk
