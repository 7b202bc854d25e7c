// The daily walk of the routing command table.
#pragma once

namespace velk {

struct ModelState;

// Executes the routing commands from the first to the end line: the land phase
// of each subbasin and the routing of its loads to the outlet.
void run_routing_commands(ModelState& s);

}  // namespace velk
