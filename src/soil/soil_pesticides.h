// Pesticides on the foliage and in the soil.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// A pesticide pool counts as present at this amount (kg/ha) or more; smaller
// pools are neither moved nor decayed.
bool pesticide_present(double amount_kg_ha);

// Foliar pesticide washed off by a rain day, kg/ha (never more than is there).
double foliar_washoff_kg_ha(double foliar_kg_ha, double washoff_fraction);

// What decides the concentration of the mobile pesticide of one soil layer.
struct MobilePesticideInputs {
  double amount_kg_ha = 0;
  double partition_term_mm = 0;  // Kd x thickness x bulk density + water capacity
  double percolation_mm = 0;
  double lateral_flow_mm = 0;
  double surface_runoff_mm = 0;  // top layer only
  // Ratio of the concentration in runoff and lateral flow to that in
  // percolation (1 below the top layer).
  double runoff_to_percolation_ratio = 1;
  double solubility_mg_l = 0;
};

// Concentration of the mobile pesticide in the water percolating from the
// layer, kg/ha per mm, capped by the solubility.
double mobile_pesticide_concentration(const MobilePesticideInputs& in);

// What decides the sorbed pesticide carried off with the day's sediment.
struct SorbedPesticideInputs {
  double amount_kg_ha = 0;  // in the top layer
  double kd = 0;
  double enrichment_ratio = 0;
  double sediment_t = 0;
  double partition_term_mm = 0;
  double area_ha = 0;
};

// Sorbed pesticide leaving with the sediment, kg/ha, within 0 .. the amount.
double sorbed_pesticide_loss_kg_ha(const SorbedPesticideInputs& in);

// Washes the wash-off fraction of each foliar pesticide of the HRU to the top layer.
void wash_off_foliar_pesticide(ModelState& s, std::int32_t j);

// Decays every pesticide in every soil layer of the HRU.
void decay_soil_pesticides(ModelState& s, std::int32_t j);

// Removes the dissolved pesticide of the HRU with runoff, lateral flow and percolation.
void move_pesticide_in_soil_water(ModelState& s, std::int32_t j);

}  // namespace velk
