// Snowfall and snow melt of an HRU, with or without elevation bands.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Melt factor of the day of the year (mm/degC/day): the mean of the two
// factors on day 81, swinging by half their difference over the year.
double seasonal_melt_factor(std::int32_t day_of_year, double factor_max, double factor_min);

// Snow-covered fraction of a store of snow_mm: 1 from full_depth_mm up,
// below it the areal cover curve with coefficients c1, c2.
double snow_cover_fraction(double snow_mm, double full_depth_mm, double c1, double c2);

struct SnowMeltInputs {
  double snow_mm = 0;          // snow water before the melt
  double tmax_c = 0;           // maximum air temperature
  double snowpack_temp_c = 0;  // snow-pack temperature
  double base_temp_c = 0;      // melt base temperature
  double melt_factor = 0;      // of the day, mm/degC/day
  double cover_fraction = 0;   // snow-covered share
};

// The day's melt (mm): 0 unless tmax exceeds the base temperature, never more
// than the store.
double melt_snow(const SnowMeltInputs& in);

// True when band 1 of the HRU's subbasin has an elevation and an area share.
bool has_elevation_bands(const ModelState& s, std::int32_t j);

// Melts the HRU's snow (and, with elevation bands, lets each band take its
// snowfall) and puts the melt into the day's water and its steps.
void simulate_snowfall_and_snowmelt(ModelState& s, std::int32_t j);

}  // namespace velk
