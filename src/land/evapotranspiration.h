// Albedo, potential and actual evapotranspiration of an HRU and evaporation from open water.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Evaporates the day's water from the open-water surface of the HRU.
void compute_water_surface_evaporation(ModelState& s, std::int32_t j);

// Sets the HRU's albedo of the day from its snow, soil and plant cover.
void compute_daily_albedo(ModelState& s, std::int32_t j);

// Sets the HRU's potential evapotranspiration of the day by the basin's method.
void compute_potential_evapotranspiration(ModelState& s, std::int32_t j);

// Takes the day's evaporation from canopy, snow and soil and sets the maximum transpiration.
void compute_actual_evapotranspiration(ModelState& s, std::int32_t j);

}  // namespace velk
