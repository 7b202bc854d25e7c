// Albedo and actual evapotranspiration of an HRU and evaporation from open water; the
// potential evapotranspiration is in hydro/potential_evapotranspiration.h.
#pragma once

#include <cstdint>

#include "hydro/potential_evapotranspiration.h"

namespace velk {

struct ModelState;

struct SoilLayerWater {
  double depth_mm = 0;  // bottom of the layer
  double water_mm = 0;  // above wilting point
  double field_capacity_mm = 0;
  double evaporated_mm = 0;
};

struct LayerEvaporationInputs {
  double soil_demand_mm = 0;         // the day's soil evaporation demand
  double remaining_mm = 0;           // of it, not yet met by the layers above
  double previous_potential_mm = 0;  // potential down to the layer above
  bool top_layer = false;
  double esco = 0;  // soil evaporation compensation factor
};

struct SoilEvaporation {
  double remaining_mm = 0;
  double potential_mm = 0;  // potential down to this layer's bottom
};

// Evaporates one layer's share of the soil demand from its water.
SoilEvaporation evaporate_layer(SoilLayerWater& layer, const LayerEvaporationInputs& in);

// Evaporates the day's water from the open-water surface of the HRU.
void compute_water_surface_evaporation(ModelState& s, std::int32_t j);

// Sets the HRU's albedo of the day from its snow, soil and plant cover.
void compute_daily_albedo(ModelState& s, std::int32_t j);

// Takes the day's evaporation from canopy, snow and soil and sets the maximum transpiration.
void compute_actual_evapotranspiration(ModelState& s, std::int32_t j);

}  // namespace velk
