// The second in-stream water quality option of a reach.
#pragma once

namespace velk {

struct ModelState;

// Concentrations (mg/L) of the water of a reach.
struct ReachWaterQuality {
  double algae = 0;
  double organic_n = 0;
  double ammonium = 0;
  double nitrite = 0;
  double nitrate = 0;
  double organic_p = 0;
  double soluble_p = 0;
  double cbod = 0;
  double oxygen = 0;
};

// Rates of a reach at 20 deg C (per day; benthic rates per m2 of bed) and
// the watershed's algal constants.
struct ReachQualityRates {
  double algae_settling = 0;  // m/day
  double benthic_p_source = 0;
  double benthic_nh4_source = 0;
  double organic_n_settling = 0;
  double organic_p_settling = 0;
  double ammonium_oxidation = 0;
  double nitrite_oxidation = 0;
  double organic_n_hydrolysis = 0;
  double organic_p_mineralization = 0;
  double cbod_decay = 0;
  double reaeration = 0;
  double cbod_settling = 0;
  double benthic_oxygen_demand = 0;
  double chla_to_algae = 0;
  double algal_n_fraction = 0;
  double algal_p_fraction = 0;
  double o2_per_growth = 0;
  double o2_per_respiration = 0;
  double o2_per_nh4_oxidation = 0;
  double o2_per_no2_oxidation = 0;
  double max_growth = 0;
  double respiration = 0;
  double light_fraction = 0;
  double light_half_saturation = 0;
  double n_half_saturation = 0;
  double p_half_saturation = 0;
  double extinction_nonalgal = 0;
  double extinction_linear = 0;
  double extinction_nonlinear = 0;
  double n_preference = 0;
  int growth_option = 0;
};

// What the day's transformation of the held water reads besides its
// concentrations.
struct ReachQualityDay {
  double water_temperature_c = 0;
  double depth_m = 0;
  double day_length_h = 0;
  double solar_mj_m2 = 0;
};

// The held water after one day of every rate applied in full, and the
// oxygen saturation of the day.
struct ReachQualityTransform {
  ReachWaterQuality water;
  double do_saturation = 0;
};

// Transforms the held water of a reach for one day by the second option.
ReachQualityTransform transform_held_water_option2(const ReachWaterQuality& held,
                                                   const ReachQualityRates& k,
                                                   const ReachQualityDay& day);

// Transforms the day's in-stream quality of the reach being routed by the second option.
void simulate_reach_quality_option2_daily(ModelState& s);

}  // namespace velk
