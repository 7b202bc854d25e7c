// Water quality of an HRU's water yield.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The water temperature of the yield in kelvin: at least 0.1 deg C.
double water_yield_temperature_k(double water_temperature_c);

// Oxygen saturation of fresh water at temperature_k, mg/L, in the order of
// terms the water yield sums them (the reach kinetics have their own).
double water_yield_oxygen_saturation_mg_l(double temperature_k);

struct WaterYieldInputs {
  double water_yield_mm = 0;
  double no3_kg_ha = 0;
  double organic_n_kg_ha = 0;
  double chla_coef = 0;
  std::int32_t carbon_model = 0;
  double sediment_carbon_kg_ha = 0;  // carbon option 2
  double area_ha = 0;
  double area_km2 = 0;
  double organic_carbon_pct = 0;  // soil layer 1
  double enrichment_ratio = 0;
  double sediment_yield_t = 0;
  double cbod_before_mg_l = 0;  // CBOD already given to the yield today
  double temperature_k = 0;
};
struct WaterYieldQuality {
  bool applies = false;  // false: water yield of 1e-4 mm or less, all concentrations 0
  double chla_ug_l = 0;
  double cbod_mg_l = 0;
  double dissolved_oxygen_mg_l = 0;
  double do_saturation_mg_l = 0;
};
WaterYieldQuality water_yield_quality(const WaterYieldInputs& in);

// Sets the chlorophyll-a, CBOD and dissolved oxygen of the HRU's water yield.
void compute_water_yield_quality(ModelState& s, std::int32_t j);

}  // namespace velk
