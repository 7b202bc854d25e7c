// Albedo, potential and actual evapotranspiration of an HRU and evaporation from open water.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

struct PetInputs {
  std::int32_t method = 0;  // 0 Priestley-Taylor, 1 Penman-Monteith, 2 Hargreaves, 3 read in
  double tmean_c = 0;
  double tmax_c = 0;
  double tmin_c = 0;
  double solar_mj_m2 = 0;
  double max_solar_mj_m2 = 0;  // clear-sky radiation
  double relative_humidity = 0;
  double wind_m_s = 0;
  double elevation_m = 0;
  double co2_ppm = 0;
  double hargreaves_coef = 0;
  double snow_mm = 0;
  double albedo = 0;  // of the day, for the plant's net radiation
  double lai = 0;
  double canopy_height_m = 0;
  std::int32_t growing_flag = 0;
  double max_stomatal_conductance = 0;
  double vpd_conductance_slope = 0;
  double pet_from_file_mm = 0;
};

struct PetResult {
  double vpd_kpa = 0;
  double pet_mm = 0;
  double max_transpiration_mm = 0;  // Penman-Monteith only
  double wind_m_s = 0;              // Penman-Monteith: the wind raised to its floor
};

// The day's vapour pressure deficit, potential evapotranspiration and (by
// Penman-Monteith) maximum plant transpiration.
PetResult potential_evapotranspiration(const PetInputs& in);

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

// Sets the HRU's potential evapotranspiration of the day by the basin's method.
void compute_potential_evapotranspiration(ModelState& s, std::int32_t j);

// Takes the day's evaporation from canopy, snow and soil and sets the maximum transpiration.
void compute_actual_evapotranspiration(ModelState& s, std::int32_t j);

}  // namespace velk
