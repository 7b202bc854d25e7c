// The routing operations of landscape units: aggregation of a unit's HRUs
// into a location and routing of a location across a unit.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sums the day's results of the HRUs of unit current_command.inum1 of
// subbasin current_command.inum2 into location current_command.ic.
void aggregate_landscape_unit(ModelState& s);

// Routes location current_command.inum2 across unit current_command.inum1 of
// subbasin current_command.inum3 into location current_command.ic; mode 0
// spreads the inflow over the subbasin's HRUs, any other value over the unit's.
void route_landscape_unit(ModelState& s, std::int32_t mode);

}  // namespace velk
