// The second in-stream water quality option of a reach.
#pragma once

namespace velk {

struct ModelState;

// Transforms the day's in-stream quality of the reach being routed by the second option.
void simulate_reach_quality_option2_daily(ModelState& s);

}  // namespace velk
