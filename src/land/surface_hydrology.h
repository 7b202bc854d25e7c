// Canopy interception, snow and surface runoff of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Runs canopy interception, snow melt, runoff, peak rate and runoff lag of the HRU's day.
void simulate_hru_surface_hydrology(ModelState& s, std::int32_t j);

}  // namespace velk
