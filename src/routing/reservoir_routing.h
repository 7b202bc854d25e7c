// The reservoir command: the day of one reservoir.
#pragma once

namespace velk {

struct ModelState;

// Routes location current_command.inum2 through reservoir current_command.inum1
// into location current_command.ic.
void route_reservoir(ModelState& s);

}  // namespace velk
