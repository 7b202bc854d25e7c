// The save commands: a location's loads written to its save file or its
// concentrations to its concentration file.
#pragma once

namespace velk {

struct ModelState;

// Writes the loads of location current_command.ic to save file current_command.inum1.
void save_hydrograph(ModelState& s);
// Writes the flow and concentrations of location current_command.ic to
// concentration file current_command.inum1.
void save_concentrations(ModelState& s);

}  // namespace velk
