// Nutrients and pesticide of a reservoir.
#pragma once

namespace velk {

struct ModelState;

// The nutrient contents of a reservoir (kg).
struct ReservoirNutrientMasses {
  double organic_n = 0;
  double organic_p = 0;
  double nitrate = 0;
  double ammonia = 0;
  double nitrite = 0;
  double soluble_p = 0;
};

// What the nutrient day of a reservoir starts from.
struct ReservoirNutrientInputs {
  double volume_m3 = 0;   // after the day's release
  double outflow_m3 = 0;  // the day's release
  double surface_area_ha = 0;
  ReservoirNutrientMasses stored;
  ReservoirNutrientMasses inflow;
  bool temperature_option = false;  // settling against equilibrium, corrected for temperature
  double n_settling_m_day = 0;      // of the settling period of the month
  double p_settling_m_day = 0;
  double n_settling_theta = 0;
  double p_settling_theta = 0;
  double n_equilibrium_mg_l = 0;
  double p_equilibrium_mg_l = 0;
  double air_temperature_c = 0;
  double chla_coef = 0;
  double secchi_coef = 0;
};

// The nutrient day of a reservoir.
struct ReservoirNutrientDay {
  ReservoirNutrientMasses stored;  // left in the reservoir
  ReservoirNutrientMasses out;     // leaving with the outflow
  double chlorophyll_a_kg = 0;     // left in the reservoir
  double chla_out_kg = 0;
  double secchi_depth_m = 0;
  // Nitrogen and phosphorus that settled, and that was dropped (an almost
  // empty reservoir, or a content below the floor).
  double n_settled_kg = 0;
  double p_settled_kg = 0;
  double n_dropped_kg = 0;
  double p_dropped_kg = 0;
};

// Mixes the inflow into the reservoir, settles nitrogen and phosphorus,
// derives chlorophyll-a and the Secchi depth, and lets the outflow's share
// of every content leave.
ReservoirNutrientDay reservoir_nutrient_day(const ReservoirNutrientInputs& in);

// What the pesticide day of a reservoir starts from; masses in mg.
struct ReservoirPesticideInputs {
  double volume_m3 = 0;
  double outflow_m3 = 0;
  double surface_area_ha = 0;
  double sediment_t_m3 = 0;
  double water_mg = 0;
  double bed_mg = 0;
  double inflow_mg = 0;  // soluble and sorbed
  double partition_coef_m3_g = 0;
  double reaction_rate = 0;  // 1/day
  double bed_reaction_rate = 0;
  double volatilization_m_day = 0;
  double settling_m_day = 0;
  double resuspension_m_day = 0;
  double mixing_m_day = 0;
  double burial_m_day = 0;
  double active_bed_depth_m = 0;
};

// The pesticide day of a reservoir; every transfer is the one made.
struct ReservoirPesticideDay {
  bool computed = false;  // false: the reservoir held too little water
  double water_mg = 0;
  double bed_mg = 0;
  double water_mg_m3 = 0;
  double bed_mg_m3 = 0;
  double inflow_mg = 0;
  double reacted_mg = 0;
  double volatilized_mg = 0;
  double settled_mg = 0;
  double resuspended_mg = 0;
  double diffused_mg = 0;  // positive from the bed to the water
  double bed_reacted_mg = 0;
  double buried_mg = 0;
  double soluble_out_mg = 0;
  double sorbed_out_mg = 0;
  double dropped_mg = 0;  // masses below the floor set to 0
};

// Carries one pesticide through the water column and the active bed.
ReservoirPesticideDay reservoir_pesticide_day(const ReservoirPesticideInputs& in);

// Settles and transforms the nitrogen and phosphorus of the reservoir being routed.
void simulate_reservoir_nutrients(ModelState& s);
// Carries the pesticide of the reservoir being routed through its water and bed.
void simulate_reservoir_pesticide(ModelState& s);

}  // namespace velk
