// The route command: the day of one reach.
#pragma once

namespace velk {

struct ModelState;

// Routes location current_command.inum2 through reach current_command.inum1
// into location current_command.ic.
void route_reach(ModelState& s);

}  // namespace velk
