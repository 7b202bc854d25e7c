// Potential evapotranspiration of an HRU's day by the basin's method, shared by
// the land phase and the storm-water devices that evaporate their water.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Snow water (mm) above which the reference albedo is that of snow.
inline constexpr double snow_albedo_depth_mm = 0.5;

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

// Sets the HRU's potential evapotranspiration of the day by the basin's method.
void compute_potential_evapotranspiration(ModelState& s, std::int32_t j);

}  // namespace velk
