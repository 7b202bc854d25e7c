// The daily walk of the routing command table.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Executes the routing commands from the first to the end line: the land phase
// of each subbasin and the routing of its loads to the outlet.
void run_routing_commands(ModelState& s);

// The subbasin command: the land phase of the subbasin's HRUs, then, where the
// subbasin has landscape units, their routing across each other.
void run_subbasin_command(ModelState& s);

// Executes the command in current_command; false for the end code.
bool execute_routing_command(ModelState& s);

// Loads the fields of command line k into the command being executed.
void load_current_command(ModelState& s, std::int32_t k);

}  // namespace velk
