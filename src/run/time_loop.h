// One simulation run: the year loop and, inside it, the day loop.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Runs every simulated year and day of one run on the state.
void simulate_years_and_days(ModelState& s);

// The schedule restart of an HRU at the end of its management year: runs the
// operations still due (unless the pointer stands on an end-of-year mark),
// moves the pointer on (back to 1 past the last operation) and starts the
// heat-unit count and the schedule anew.
void restart_management_schedule(ModelState& s, std::int32_t hru);

}  // namespace velk
