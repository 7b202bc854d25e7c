// Erosion of the land on one HRU-day: the rainfall erosion index, the USLE
// cover factor and the sediment yield of the modified universal soil loss
// equation with its particle classes.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Erosion index of a day of effective_precip_mm with the half-hour fraction r
// (0 < r < 1); 0 below 1e-4.
double rainfall_erosivity_index(double effective_precip_mm, double halfhour_fraction);
// Upper bound of the day's half-hour rain fraction, 1 - exp(-125 / P) in
// single precision.
double halfhour_fraction_upper_bound(double effective_precip_mm);

struct CoverInputs {
  std::int32_t method = 0;  // 0 minimum-C rule, > 0 residue-and-canopy rule
  double residue_cover_coef = 0;
  double soil_cover_kg_ha = 0;
  double lai = 0;
  double canopy_height_m = 0;
  bool has_land_cover = false;
  double ln_min_usle_c = 0;  // of the land cover's plant
};
double usle_cover_factor(const CoverInputs& in);

struct MusleInputs {
  double musle_factor = 0;  // 11.8 x K x P x LS x coarse-fragment factor
  double usle_c_factor = 0;
  double runoff_mm = 0;
  double peak_runoff_cms = 0;
  double area_km2 = 0;
  bool apply_tconc_factor = false;
  double tconc_factor = 0;
  double snow_mm = 0;
};
// Sediment yield of the day, t, after the snow-cover rule.
double musle_sediment_yield(const MusleInputs& in);

// Soil detachability (g/J) of the texture of soil layer 1 by the texture class.
double soil_detachability(double clay_pct, double silt_pct);

struct SubdailyErosionDayInputs {
  bool subdaily_run = false;
  double step_minutes = 0;
  double area_km2 = 0;
  double lai = 0;
  double soil_cover_kg_ha = 0;
  bool has_land_cover = false;
  double ln_min_usle_c = 0;
  bool is_urban = false;
  double impervious_fraction = 0;
};
// Values of the sub-daily erosion that hold for the whole day.
struct SubdailyErosionDay {
  double step_factor_area = 0;  // step length factor x HRU area
  double canopy_fraction = 0;
  double per_step_minute = 0;  // 1 / step minutes
  double per_step_second = 0;  // 1 / step seconds
  double cover_factor = 0;     // minimum-C rule
  double pervious_fraction = 1;
};
SubdailyErosionDay subdaily_erosion_day(const SubdailyErosionDayInputs& in);

struct SubdailyErosionParams {
  double detachability = 0;
  double area_km2 = 0;
  double canopy_height_m = 0;
  double slope = 0;
  double usle_k = 0;
  double subbasin_factor = 0;
  double splash_coef = 0;
  double rill_multiplier = 0;
  double flow_exponent = 0;
  double cover_scaling = 0;
};
// Sediment of one step, t, from raindrop and overland-flow detachment; 0 below 1e-10.
double subdaily_step_sediment(const SubdailyErosionParams& p, const SubdailyErosionDay& day,
                              double precip_mm, double runoff_mm);

// The HRU-day steps on HRU j, as the surface-hydrology step runs them: the
// erosion index on days with runoff reaching the channel, the cover factor
// always, and the sediment yield on days with generated runoff and a peak rate.
void compute_rainfall_erosivity_index(ModelState& s, std::int32_t j);
void compute_usle_cover_factor(ModelState& s, std::int32_t j);
void compute_musle_sediment_yield(ModelState& s, std::int32_t j);
// Sets the HRU's sediment yield of each sub-daily step.
void compute_subdaily_soil_erosion(ModelState& s, std::int32_t j);

}  // namespace velk
