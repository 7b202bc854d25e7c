// Channel sediment routing of a reach in sub-daily steps.
#pragma once

namespace velk {

struct ModelState;

// Carries the suspended sediment of reach current_command.inum1 through the day's steps.
void route_sediment_subdaily(ModelState& s);

}  // namespace velk
