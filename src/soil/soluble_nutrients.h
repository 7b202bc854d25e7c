// Soluble nutrients in the water leaving the soil and aquifer nitrate.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The day's nitrogen deposition onto the soil, kg/ha.
struct NitrogenDeposition {
  double nitrate_in_rain = 0;
  double ammonium = 0;  // wet and dry
  double nitrate = 0;   // wet and dry
};
// The day's rain water (mm x 0.01) carries the rain concentrations (mg/L);
// dry deposition is the day's share, kg/ha.
NitrogenDeposition nitrogen_deposition(double rain_water, double rain_nh4_mg_l,
                                       double rain_no3_mg_l, double dry_nh4_kg_ha,
                                       double dry_no3_kg_ha);

// Nitrate concentration (kg/ha per mm) of the water_mm leaving a layer that
// holds nitrate_kg_ha, after anion exclusion from the layer's pore water
// (sol_ul, mm between wilting point and saturation); 0 without water.
double leaving_nitrate_concentration(double nitrate_kg_ha, double water_mm,
                                     double anion_exclusion_fraction, double sol_ul);

// Share of lateral-flow nitrate that reaches the channel for the HRU's
// reduction parameter: 1 at 3.958 or less, 0 from 49.84.
double lateral_nitrate_delivered_fraction(double reduction_param);

// Nitrate leaving one layer, each loss capped by what the ones before it left:
// runoff (top layer only), tile (drain layer only), lateral flow, percolation.
struct LayerNitrateInputs {
  double nitrate_kg_ha = 0;  // including what percolated in from above
  double runoff_mm = 0;      // 0 below the top layer
  double tile_mm = 0;        // 0 outside the drain layer
  double lateral_mm = 0;
  double percolation_mm = 0;
  double anion_exclusion_fraction = 0;
  double sol_ul = 0;
  double runoff_coef = 1;  // runoff and lateral concentration over percolation's
  double runoff_factor = 1;
  double tile_factor = 1;
};
struct LayerNitrateLosses {
  double runoff = 0;
  double tile = 0;
  double lateral = 0;
  double percolation = 0;
  double remaining = 0;
};
LayerNitrateLosses take_layer_nitrate(const LayerNitrateInputs& in);

// Soluble P leached from a layer holding solution_p: percolation_mm x P over
// (soil mass x 0.001 x P percolation coefficient), capped at cap_share x P.
double leached_soluble_p(double solution_p, double percolation_mm, double soil_mass_kg_ha,
                         double p_percolation_coef, double cap_share);

// The shallow aquifer's nitrate of one day.
struct AquiferNitrateInputs {
  double recharge_kg_ha = 0;  // delayed recharge carried from the day before
  double leached_kg_ha = 0;   // nitrate leached below the profile today
  double delay_factor = 0;
  double aquifer_kg_ha = 0;
  double aquifer_mm = 0;
  double groundwater_mm = 0;
  double revap_mm = 0;
  double deep_recharge_mm = 0;
  double decay_factor = 0;
};
struct AquiferNitrateDay {
  double recharge_kg_ha = 0;
  double groundwater_kg_ha = 0;  // nitrate in groundwater flow
  double aquifer_kg_ha = 0;
};
// Water amounts below 1e-6 mm are taken as 0.
AquiferNitrateDay balance_aquifer_nitrate(const AquiferNitrateInputs& in);

// Adds the day's wet and dry nitrogen deposition to the HRU's top layer.
void add_atmospheric_nitrogen_deposition(ModelState& s, std::int32_t j);

// Removes nitrate from each layer of the HRU with runoff, lateral, percolation and tile flow.
void move_soil_nitrate(ModelState& s, std::int32_t j);

// Sets the soluble P of the HRU's surface runoff, leaching and tile flow.
void move_soluble_phosphorus(ModelState& s, std::int32_t j);

// Sets the soluble P of the HRU's groundwater flow.
void compute_groundwater_soluble_phosphorus(ModelState& s, std::int32_t j);

// Lags leached nitrate into the HRU's aquifer and sets the nitrate of its groundwater flow.
void balance_shallow_aquifer_nitrate(ModelState& s, std::int32_t j);

}  // namespace velk
