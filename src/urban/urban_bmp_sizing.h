// Checking and sizing of the storm-water devices of a subbasin (sub-daily runs).
#pragma once

namespace velk {

struct ModelState;

// Checks and sizes the storm-water devices of subbasin simulation_clock.day.
void check_and_size_urban_bmps(ModelState& s);

}  // namespace velk
