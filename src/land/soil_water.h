// Percolation, lateral flow and crack flow of an HRU's soil profile.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Moves the day's infiltration down the profile with percolation, lateral and tile flow.
void percolate_soil_water(ModelState& s, std::int32_t j);

}  // namespace velk
