// Carbon and nitrogen cycling of carbon model 2: structural and metabolic
// litter, microbial biomass, slow and passive humus, each with its nitrogen,
// with the layer denitrification and the soil temperature response that
// carbon model 1 shares.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Temperature response of decomposition at soil temperature t_c: 1 at 35 deg C,
// 0 from 50 deg C up and at -5 deg C and below.
double compute_carbon_model2_temperature_factor(double t_c);

// Oxygen factor of denitrification at the air-filled porosity d (0.5 at 0.04),
// rounded to single precision.
double denitrification_oxygen_factor(double air_filled_porosity);

// Nitrate denitrified in one day from a layer holding nitrate_kg_ha.
double denitrified_nitrate(double nitrate_kg_ha, double rate_exp, double oxygen_factor,
                           double temperature_factor, double organic_carbon_pct);

// Removes the day's denitrified nitrate from layer l of HRU j and returns it.
double denitrify_layer(ModelState& s, std::int32_t l, std::int32_t j, double temperature_factor,
                       double air_filled_porosity);

// Tillage factor of a layer between top_mm and bottom_mm while a tillage of
// tillage_depth_mm is in effect: 1.6 above the depth, in proportion for the
// layer the depth cuts, 1 below; the surface layer always counts as tilled.
double carbon_model2_tillage_factor(bool surface_layer, double tillage_depth_mm, double top_mm,
                                    double bottom_mm);

// Depth factor of decomposition for the sum sd_mm of a layer's upper and
// lower boundary depths.
double carbon_model2_depth_factor(double sd_mm);

// The pools of one layer, kg/ha.
struct Carbon2Pools {
  double structural = 0;    // LS
  double structural_c = 0;  // LSC
  double structural_n = 0;  // LSN
  double lignin = 0;        // LG
  double lignin_c = 0;      // LGC
  double nonlignin_c = 0;   // NLC
  double metabolic = 0;     // LM
  double metabolic_c = 0;   // LMC
  double metabolic_n = 0;   // LMN
  double biomass_c = 0;     // BMC
  double biomass_n = 0;     // BMN
  double slow_c = 0;        // HSC
  double slow_n = 0;        // HSN
  double passive_c = 0;     // HPC
  double passive_n = 0;     // HPN
  double nitrate = 0;
  double ammonium = 0;
  double labile_p = 0;
  double humus_p = 0;
  double fresh_p = 0;
};

struct Carbon2Layer {
  bool surface_layer = false;
  double soil_mass_kg_ha = 0;  // A
  double combined_factor = 0;  // the day's decomposition factor of the layer, at most 10
  double residue_kg_ha = 0;    // the layer's residue (litter N share of the surface layer)
  double sand_pct = 0;
  double clay_pct = 0;
};

// What one layer-day moved.
struct Carbon2Flows {
  double net_mineralized_n = 0;  // U: net N mineralised (negative: net immobilisation)
  double n_surplus = 0;          // U, or minus the nitrate when immobilisation empties it
  double slow_n_released = 0;    // Ln
  double humus_p_mineralized = 0;
  double fresh_n_released = 0;  // Bn + Gn
  double fresh_p_mineralized = 0;
  double respired_c = 0;
};

// One day of decomposition of the pools of one layer.
Carbon2Flows decompose_carbon_model2_layer(const Carbon2Layer& layer, Carbon2Pools& p);

// Transforms the litter, microbial, slow and passive pools of the HRU by carbon model 2.
void cycle_soil_carbon_model2(ModelState& s, std::int32_t j);

}  // namespace velk
