// The route command: the day of one reach, from its inflow location to its
// output location.
#pragma once

namespace velk {

struct ModelState;

// Routes location current_command.inum2 through reach current_command.inum1
// into location current_command.ic, less the share current_command.real_value
// of the inflow.
void route_reach(ModelState& s);

// Adds the reach's pending transfers to its inflow, clears the output
// location and the reach day.
void init_reach_day(ModelState& s);
// Takes the reach's monthly consumptive use from its outflow.
void remove_reach_water_use(ModelState& s);
// Fills the output location and the reach's output vector of the day.
void store_reach_outflow_hydrograph(ModelState& s);

}  // namespace velk
