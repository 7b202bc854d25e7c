// Nutrients and pesticides carried with the sediment.
#pragma once

#include <cstdint>
#include <span>

namespace velk {

struct ModelState;

// Enrichment ratio of sediment-attached constituents for a sediment yield of
// sediment_t (t) in runoff_mm over area_ha: 0.78 c^-0.2468 capped at 3.5, 0
// when the runoff's sediment concentration c is negligible.
double sediment_enrichment_ratio(double sediment_t, double runoff_mm, double area_ha);

// The top layer and the day's sediment that an eroded amount is taken from.
struct ErodedTopLayer {
  double sediment_t = 0;
  double bulk_density = 0;  // Mg/m3
  double depth_mm = 0;      // thickness of the top layer
  double area_ha = 0;
};
// Amount (kg/ha) carried with the sediment of a top-layer amount_kg_ha at the
// enrichment ratio; 0 when the layer has no mass.
double sediment_bound_loss(const ErodedTopLayer& layer, double amount_kg_ha, double ratio);
// The HRU's own ratio when above 0.001, otherwise the day's ratio.
double effective_enrichment_ratio(double hru_ratio, double day_ratio);

// Takes loss_kg_ha from the pools in proportion to their content; a pool
// driven below 0 is set to 0 and lowers the loss by as much. Returns the loss
// actually taken.
double take_proportionally_clipped(std::span<double> pools, double loss_kg_ha);
// The factor that scales pools holding total_kg_ha when loss_kg_ha leaves them
// (1 - loss / total, single precision) and the loss taken: a loss above the
// total empties the pools and is lowered to the total; pools of 1e-6 kg/ha or
// less keep factor 1.
struct ScaledLoss {
  double loss_kg_ha = 0;
  double factor = 1;
};
ScaledLoss proportional_loss_factor(double total_kg_ha, double loss_kg_ha);

// Humus organic nitrogen of carbon model 1, kg/ha, from its percent of the
// layer's soil mass (thickness x 10000 x bulk density x (1 - rock percent / 100)).
double carbon_model1_humus_n_kg_ha(double organic_n_pct, double thickness_mm, double bulk_density,
                                   double rock_pct);

// Microbial carbon of the top layer mobilised by the day's water and carried
// with its sediment (carbon model 2).
struct TopLayerMicrobialInputs {
  double microbial_c = 0;      // kg C/ha
  double total_organic_c = 0;  // litter and humus carbon plus microbial carbon, kg C/ha
  double runoff_mm = 0;
  double lateral_mm = 0;
  double percolation_mm = 0;
  double pore_water_mm = 0;  // thickness x porosity - wilting-point water
  double eroded_fraction = 0;
};
struct TopLayerMicrobialCarbon {
  double mobilised = 0;  // to runoff, lateral flow and percolation
  double with_sediment = 0;
  double to_runoff_and_lateral = 0;
  double to_percolation = 0;
  bool moved = false;  // false when the microbial pool is 0.01 kg/ha or less
};
TopLayerMicrobialCarbon mobilise_top_layer_microbial_carbon(const TopLayerMicrobialInputs& in);

// Microbial carbon of a deeper layer mobilised by its lateral flow and
// percolation; microbial_c already holds what percolated in from above
// (rounded to single precision).
struct DeeperMicrobialInputs {
  double microbial_c = 0;
  double total_organic_c = 0;  // litter and humus carbon
  double lateral_mm = 0;
  double percolation_mm = 0;
  double thickness_mm = 0;  // rounded to single precision
  double porosity = 0;
  double wilting_point_mm = 0;
};
struct DeeperMicrobialCarbon {
  double mobilised = 0;
  double lateral = 0;
  double percolating = 0;
};
DeeperMicrobialCarbon mobilise_deeper_microbial_carbon(const DeeperMicrobialInputs& in);

// Phosphorus pools of the top layer and what the sediment carries from them.
struct TopLayerPhosphorus {
  double humus_organic = 0;  // sol_orgp
  double fresh_organic = 0;  // sol_fop
  double fertilizer_organic = 0;
  double active_mineral = 0;
  double stable_mineral = 0;
};
struct SedimentPhosphorus {
  double organic = 0;
  double active_mineral = 0;
  double stable_mineral = 0;
};
// Splits loss_kg_ha over the pools by their shares and takes it from them; no
// pool goes below 0 and each yield is lowered by what its pools could not give.
SedimentPhosphorus take_sediment_phosphorus(TopLayerPhosphorus& pools, double loss_kg_ha);

// Sets the enrichment ratio of the HRU's sediment of the day.
void compute_sediment_enrichment_ratio(ModelState& s, std::int32_t j);

// Removes the sorbed pesticide leaving the HRU's top layer with the sediment.
void erode_sorbed_pesticide(ModelState& s, std::int32_t j);

// Removes organic N with the HRU's sediment under the static carbon model.
void erode_organic_nitrogen_static_carbon(ModelState& s, std::int32_t j);

// Removes organic N with the HRU's sediment under carbon model 1.
void erode_organic_nitrogen_carbon_model1(ModelState& s, std::int32_t j);

// Removes organic N and C with the HRU's sediment under carbon model 2.
void erode_organic_matter_carbon_model2(ModelState& s, std::int32_t j);

// Removes organic and mineral P with the HRU's sediment.
void erode_sediment_phosphorus(ModelState& s, std::int32_t j);

// Adds the sediment and organic nutrients of the HRU's lateral and groundwater flow.
void add_subsurface_flow_sediment_loads(ModelState& s, std::int32_t j);

}  // namespace velk
