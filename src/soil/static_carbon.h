// Mineralisation of the static carbon model: humus exchange and
// mineralisation, residue decomposition of the two uppermost layers and
// denitrification, layer by layer.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The organic and mineral pools of one layer, kg/ha.
struct StaticCarbonPools {
  double active_n = 0;  // active humus organic N
  double stable_n = 0;  // stable humus organic N
  double fresh_n = 0;   // residue organic N
  double humus_p = 0;   // humus organic P
  double fresh_p = 0;   // residue organic P
  double residue = 0;   // residue
  double nitrate = 0;   // nitrate N
  double labile_p = 0;  // labile mineral P
};

struct StaticCarbonLayerInputs {
  double factor_temperature_c = 0;  // of the factor layer
  double factor_soil_water_mm = 0;  // of the factor layer, above wilting point
  double factor_field_capacity_mm = 0;
  double organic_carbon_pct = 0;  // of the layer itself
  double humus_ratio = 0;         // target stable : active humus N
  double humus_rate = 0;          // 1/day
  double denitrification_rate = 0;
  double denitrification_threshold = 0;
  bool decomposes_residue = false;  // layers 1 and 2
  bool has_land_cover = false;
  double plant_decay_coef = 0;  // of the land cover
  double min_residue_decay = 0;
  bool septic_biozone = false;  // the active septic biozone layer: no denitrification
};

// The day's flows of one layer, kg/ha.
struct StaticCarbonFlows {
  bool transformed = false;        // false when the factor layer is not above 0 deg C
  double humus_n_mineralized = 0;  // active humus N to nitrate
  double active_to_stable_n = 0;   // signed: negative runs from stable to active
  double humus_p_mineralized = 0;  // humus P to labile P
  double fresh_n_mineralized = 0;  // residue N decomposed (0.8 to nitrate, 0.2 to active N)
  double fresh_p_mineralized = 0;  // residue P decomposed (0.8 to labile P, 0.2 to humus P)
  double denitrified = 0;          // nitrate lost
};

// One layer's day: updates the pools and returns the flows.
StaticCarbonFlows mineralize_static_carbon_layer(const StaticCarbonLayerInputs& in,
                                                 StaticCarbonPools& pools);

// Mineralises the fresh residue and humus N and P of every layer of the HRU.
void mineralize_nutrients_static_carbon(ModelState& s, std::int32_t j);

}  // namespace velk
