// The land phase of a subbasin: each of its HRUs through the fixed order of
// the day's processes, and each HRU-day summed into the subbasin.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Runs the day of every HRU of subbasin current_command.inum1 and leaves the
// subbasin's day in routing storage location current_command.ic.
void simulate_subbasin_land_phase(ModelState& s);

// Clears the values of the HRU-day and copies HRU j's precipitation of the
// day into them.
void reset_hru_daily_variables(ModelState& s, std::int32_t j);

}  // namespace velk
