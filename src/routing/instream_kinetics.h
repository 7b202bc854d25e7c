// In-stream algae, nitrogen, phosphorus, CBOD and oxygen kinetics of a reach.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The ten in-stream constituents of a reach's water, mg/L (chlorophyll-a
// follows from the algae).
struct ReachQuality {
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

// The kinetic rates of one reach at 20 deg C: per day in daily runs, per
// hour in sub-daily runs (benthic rates per square metre of bed).
struct ReachKineticRates {
  double algae_settling = 0;            // m per time unit
  double benthic_p_source = 0;          // mg P/(m2 time unit)
  double benthic_nh4_source = 0;        // mg N/(m2 time unit)
  double organic_n_settling = 0;        // 1 per time unit
  double organic_p_settling = 0;        // 1 per time unit
  double ammonium_oxidation = 0;        // 1 per time unit
  double nitrite_oxidation = 0;         // 1 per time unit
  double organic_n_hydrolysis = 0;      // 1 per time unit
  double organic_p_mineralization = 0;  // 1 per time unit
  double cbod_decay = 0;                // 1 per time unit
  double reaeration = 0;                // 1 per time unit
  double cbod_settling = 0;             // 1 per time unit
  double benthic_oxygen_demand = 0;     // mg O2/(m2 time unit)
  double algal_max_growth = 0;          // 1 per time unit
  double algal_respiration = 0;         // 1 per time unit
};

// The watershed constants of the algae, nutrient and oxygen kinetics.
struct StreamQualityConstants {
  double chla_to_algae_ratio = 0;  // ug chlorophyll-a per mg algae
  double algal_n_fraction = 0;
  double algal_p_fraction = 0;
  double o2_production_per_algal_growth = 0;
  double o2_uptake_per_algal_respiration = 0;
  double o2_uptake_per_nh3_oxidation = 0;
  double o2_per_no2_oxidized = 0;
  double photosynthetic_light_fraction = 0;
  double light_half_saturation = 0;  // MJ/(m2 h)
  double n_half_saturation = 0;      // mg N/l
  double p_half_saturation = 0;      // mg P/l
  double light_extinction_nonalgal = 0;
  double light_extinction_linear = 0;
  double light_extinction_nonlinear = 0;
  double algal_n_preference = 0;
  std::int32_t algal_growth_option = 0;
};

// Oxygen saturation concentration (mg/l) of fresh water at the temperature.
double oxygen_saturation_mg_l(double water_temperature_c);

// Light extinction (1/m) of the water with its algae (mg/l).
double light_extinction(const StreamQualityConstants& c, double algae);
// The extinction of the daily form: the algal self-shading terms never raise
// it above the non-algal value, so it is the lesser of the two.
double daily_light_extinction(const StreamQualityConstants& c, double algae);

struct KineticsInputs {
  ReachQuality mixed;  // the inflow mixed with the stored water
  ReachKineticRates rates;
  StreamQualityConstants constants;
  double water_temperature_c = 0;  // already raised to 0.1 when 0 or below
  double depth_m = 0;              // above 0
  double time = 0;                 // time the rates act: days (daily) or hours (steps)
  double day_length_h = 0;         // daily form only
  double light_mj_m2 = 0;          // solar radiation of the day (daily) or the step
};

// The transformed constituents with the terms by which nitrogen and
// phosphorus leave or enter the water (mg/l over the time).
struct KineticsResult {
  ReachQuality after;
  double chlorophyll_a = 0;      // mg/l
  double oxygen_saturation = 0;  // mg/l
  double algae_settled = 0;      // algal biomass to the bed
  double organic_n_settled = 0;
  double organic_p_settled = 0;
  double benthic_ammonium = 0;  // ammonium N released by the bed
  double benthic_p = 0;         // dissolved P released by the bed
};

// One day of the kinetics on the mixed water of a reach, over the fraction
// of the day the water spends in the reach.
KineticsResult qual2e_day_kinetics(const KineticsInputs& in);
// One sub-daily step of the kinetics on the mixed water of a reach, over the
// step's hours.
KineticsResult qual2e_step_kinetics(const KineticsInputs& in);

// The kinetic rates of reach r and the watershed, as the state holds them.
ReachKineticRates reach_kinetic_rates(const ModelState& s, std::int32_t r);
StreamQualityConstants stream_quality_constants(const ModelState& s);

// Transforms the day's in-stream nutrients, algae, CBOD and oxygen of the reach being routed.
void simulate_reach_quality_qual2e_daily(ModelState& s);
// Transforms the in-stream nutrients, algae, CBOD and oxygen of the reach being routed, step by
// step.
void simulate_reach_quality_qual2e_subdaily(ModelState& s);

}  // namespace velk
