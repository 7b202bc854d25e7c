// Pesticides on the foliage and in the soil.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Washes the wash-off fraction of each foliar pesticide of the HRU to the top layer.
void wash_off_foliar_pesticide(ModelState& s, std::int32_t j);

// Decays every pesticide in every soil layer of the HRU.
void decay_soil_pesticides(ModelState& s, std::int32_t j);

// Removes the dissolved pesticide of the HRU with runoff, lateral flow and percolation.
void move_pesticide_in_soil_water(ModelState& s, std::int32_t j);

}  // namespace velk
