/*
 * Replaces parameters at or below their lower limit by a default or 0, and converts the aquifer
 * nitrate concentration to mass per area: 10 mg/L in 100 mm of water is 10 kg/ha.
 */
#include "model/rules/hru_nutrient_rules.h"

namespace velk {

double positive_or_default(double value, double default_value) {
  return value <= 0 ? default_value : value;
}

double anion_exclusion_fraction_from_input(double value, double basin_value) {
  // The default is put in before the upper bound is applied, so a basin value of 1 or more also
  // becomes 0.99.
  if (value <= single(1e-6f)) value = basin_value;
  if (value >= 1) value = single(0.99f);
  return value;
}

double subsurface_organic_concentration_from_input(double concentration_mg_l) {
  return concentration_mg_l <= single(1e-6f) ? 0 : concentration_mg_l;
}

double shallow_aquifer_nitrate_kg_ha(double concentration_mg_l, double aquifer_water_mm) {
  return concentration_mg_l * 0.01 * aquifer_water_mm;
}

}  // namespace velk
