// Muskingum routing of a reach's water, daily and in sub-daily steps.
#pragma once

namespace velk {

struct ModelState;

// Routes the day's water of reach current_command.inum1 by the Muskingum method.
void route_reach_muskingum_daily(ModelState& s);
// Routes the day's water of reach current_command.inum1 by the Muskingum method in sub-daily steps.
void route_reach_muskingum_subdaily(ModelState& s);

}  // namespace velk
