// The climatic water table and the concentration caps of an HRU's water yield.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Moves the HRU's climatic water table with the day's water balance.
void update_climatic_water_table(ModelState& s, std::int32_t j);

// Caps the sediment and nutrient concentrations of the HRU's water yield.
void cap_yield_concentrations(ModelState& s, std::int32_t j);

}  // namespace velk
