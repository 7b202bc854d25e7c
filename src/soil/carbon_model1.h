// Carbon and nitrogen cycling of carbon model 1: one humus pool held as
// carbon and nitrogen percentages of the soil mass, with the plant residue
// and the organic matter of fertilizer and manure as fresh pools.
#pragma once

#include <cstdint>
#include <string>

namespace velk {

struct ModelState;

// Moisture factor of decomposition, in single precision, for the water above
// wilting point sw_mm, the water at wilting point wp_mm and the field-capacity
// value of sw, fc_mm.
double carbon_model1_moisture_factor(double sw_mm, double wp_mm, double fc_mm);
// Aeration factor, in single precision, for the air-filled porosity and the
// porosity of the layer.
double carbon_model1_aeration_factor(double air_filled_porosity, double porosity);
// C:N ratio of the humus formed from fresh matter whose C:N over its scale
// (110 for residue, 55 for manure) is cn_over_scale, in a layer whose nitrate
// per kg of soil is nitrate_per_soil.
double carbon_model1_new_humus_cn(double nitrate_per_soil, double cn_over_scale);

// The pools of one layer: humus as % of soil mass, the rest kg/ha.
struct Carbon1Pools {
  double carbon_pct = 0;
  double nitrogen_pct = 0;
  double humus_p = 0;
  double residue = 0;
  double residue_n = 0;
  double residue_p = 0;
  double manure_c = 0;
  double manure_n = 0;
  double manure_p = 0;
  double nitrate = 0;
  double ammonium = 0;
  double labile_p = 0;
};

struct Carbon1Layer {
  double soil_mass_kg_ha = 0;       // A, positive
  double decomposition_factor = 0;  // F, 0 to 1
  double tillage_factor = 0;        // after today's decay
  double clay_pct = 0;
  double turnover_rate = 0;        // humus turnover per year
  double humification_factor = 0;  // multiplier of the residue's humified share
};

// What one layer-day moved, kg/ha.
struct Carbon1Flows {
  double humus_c_decomposed = 0;  // H
  double humus_n_released = 0;
  double humus_p_released = 0;
  double residue_decomposed = 0;   // Dr, residue mass
  double manure_c_decomposed = 0;  // Dm
  double residue_c_humified = 0;   // Hr
  double manure_c_humified = 0;    // Hm
  double humus_c_after = 0;        // SOC'
  double humus_n_after = 0;        // N'
  double fresh_n_mineralized = 0;  // Nr + Nm, negative when immobilised
  double fresh_p_mineralized = 0;  // Pr + Pm
  // Carbon leaving as CO2: the decomposed humus and the fresh carbon not humified.
  double respired_c = 0;
};

// One day of humus, residue and manure decomposition in one layer that can be
// transformed (warm, wet, with soil mass).
Carbon1Flows decompose_carbon_model1_layer(const Carbon1Layer& layer, Carbon1Pools& p);

// The row of one HRU-day's profile sums in the carbon model 1 profile file.
struct Carbon1ProfileRow {
  std::int32_t year = 0;
  std::int32_t day = 0;
  std::int32_t hru = 0;
  double humus_c_kg_ha = 0;
  double residue_kg_ha = 0;
  double manure_c_kg_ha = 0;
};
// Appends the row text, with its line end, to out.
void append_carbon_model1_profile_row(std::string& out, const Carbon1ProfileRow& row);

// Transforms the carbon and nitrogen pools of every layer of the HRU by carbon model 1.
void cycle_soil_carbon_model1(ModelState& s, std::int32_t j);

}  // namespace velk
