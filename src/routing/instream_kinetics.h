// In-stream algae, nitrogen, phosphorus, CBOD and oxygen kinetics of a reach.
#pragma once

namespace velk {

struct ModelState;

// Transforms the day's in-stream nutrients, algae, CBOD and oxygen of the reach being routed.
void simulate_reach_quality_qual2e_daily(ModelState& s);
// Transforms the in-stream nutrients, algae, CBOD and oxygen of the reach being routed, step by
// step.
void simulate_reach_quality_qual2e_subdaily(ModelState& s);

}  // namespace velk
