// The septic biozone of an HRU: biomass growth, death and sloughing, clogging
// and failure, BOD and coliform decay, nitrification, denitrification and
// phosphorus sorption in the layer that receives the effluent.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// The biozone and its coefficients at the start of an active day.
struct BiozoneDay {
  // Water of the day, mm over the HRU.
  double area_ha = 0;
  double thickness_mm = 0;
  double effluent_mm = 0;
  double percolation_mm = 0;  // out of the biozone
  double inflow_mm = 0;       // from the layer above
  double soil_water_mm = 0;
  double temperature_factor = 1;
  // Layer properties.
  double porosity = 0;
  double soil_below_top_mm = 0;  // depth of the profile below the top of the biozone
  // Effluent concentrations, mg/L (coliform in the database's unit).
  double effluent_bod_mg_l = 0;
  double effluent_tss_mg_l = 0;
  double effluent_coliform = 0;
  // Coefficients.
  double bod_decay_rate = 0;
  double coliform_dieoff_rate = 0;
  double nitrification_rate = 0;
  double denitrification_rate = 0;
  double clogging_coef = 0;
  double clogging_exp = 0;
  double biomass_density = 0;
  double biomass_yield = 0;
  double tss_to_biomass = 0;
  double death_rate = 0;
  double respiration_rate = 0;
  double slough_coef = 0;
  double slough_exp = 0;
  double p_sorption_coef = 0;
  double p_sorption_max = 0;
  double p_solution_slope = 0;
  double p_solution_intercept = 0;
  // State, changed in place by the day.
  double field_capacity_mm = 0;
  double saturation_mm = 0;
  double biomass_total = 0;
  double live_biomass = 0;
  double dead_biomass = 0;
  double bod_kg_ha = 0;
  double coliform = 0;
  double ammonium = 0;  // kg/ha
  double nitrate = 0;
  double soluble_p = 0;
  double active_mineral_p = 0;
};

// What the day moved and the values of its row.
struct BiozoneDayResult {
  bool failed = false;  // the biozone clogged today
  double field_capacity_after_clogging_mm = 0;
  double ammonium_start = 0;
  double ammonium_after_nitrification = 0;
  double nitrate_start = 0;
  double nitrified = 0;
  double denitrified = 0;
  double ammonium_moved_down = 0;
  double soluble_p_start = 0;
  double soluble_p_leached = 0;
  double soluble_p_conc_mg_l = 0;
  double soil_water_share = 0;  // share of the biozone water in the coliform mix
};

// One active day of the biozone; updates the state fields of `day`.
BiozoneDayResult run_active_biozone_day(BiozoneDay& day);

// Runs one day of the HRU's septic biozone and writes its daily line.
void simulate_septic_biozone(ModelState& s, std::int32_t j);

// Books effluent that entered HRU j's soil today in the watershed's septic
// sums: its water (mm over the HRU) and its loads (kg/ha), each
// concentration (mg/L) times the load factor of that water, weighted by the
// HRU's share of the watershed. Every day the effluent enters is booked,
// whether the biozone runs that day or not (a failing system, a year before
// the system's start year), so the sums hold all the effluent the soil
// received.
void add_septic_effluent_sums(ModelState& s, std::int32_t j, double effluent_mm);

}  // namespace velk
