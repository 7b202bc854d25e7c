// Defaults and conversions of the HRU nutrient and carbon parameters as the
// HRU general, soil and groundwater files give them.
#pragma once

#include "model/table/table.h"

namespace velk {

// Default turnover rate of carbon option 1, per year.
inline constexpr double default_carbon_model_turnover_rate = single(0.055f);

// A parameter of 0 or less takes its default (the basin value, or the fixed
// default of the carbon-option-1 parameters).
double positive_or_default(double value, double default_value);

// Anion exclusion fraction of the soil file: 1e-6 or less takes the basin
// value; then 1 or more becomes 0.99.
double anion_exclusion_fraction_from_input(double value, double basin_value);

// Organic N or P concentration of subsurface flow (mg/L): 1e-6 or less is 0.
double subsurface_organic_concentration_from_input(double concentration_mg_l);

// Nitrate of the shallow aquifer (kg/ha) from its concentration (mg/L) and
// the aquifer water (mm).
double shallow_aquifer_nitrate_kg_ha(double concentration_mg_l, double aquifer_water_mm);

}  // namespace velk
