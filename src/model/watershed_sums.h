// Watershed accumulators per day, month, year and run.
#pragma once

#include "model/extents.h"

namespace velk {

// The watershed vectors (layout watershed_vars), the forecast-period sums
// (forecast_vars), the pesticide loads indexed (pesticide in use, element of
// watershed_pesticide_vars) and the monthly climate table indexed (calendar
// month, monthly_climate_vars column); see model/output_vars.h.
struct watershed_sums {
  FieldList fields{"watershed_sums"};

  Real<1> run{fields, "run", {ext::watershed_summary_count}};
  Real<1> daily{fields, "daily", {ext::watershed_summary_count}, {.lifecycle = Lifecycle::daily}};
  Real<1> monthly{fields, "monthly", {ext::watershed_summary_count}};
  Real<1> annual{fields, "annual", {ext::watershed_summary_count}};
  Real<1> qst_values{fields, "qst_values", {ext::fixed<16>}};
  Real<2> pesticide_run{fields, "pesticide_run", {ext::pesticide_slot_dim, ext::fixed<5>}};
  Real<2> pesticide_monthly{fields, "pesticide_monthly", {ext::pesticide_slot_dim, ext::fixed<5>}};
  Real<2> pesticide_annual{fields, "pesticide_annual", {ext::pesticide_slot_dim, ext::fixed<5>}};
  Real<2> pesticide_daily{fields,
                          "pesticide_daily",
                          {ext::pesticide_slot_dim, ext::fixed<5>},
                          {.lifecycle = Lifecycle::daily}};
  Real<2> monthly_climate{fields, "monthly_climate", {ext::fixed<12>, ext::fixed<8>}};

  // Run totals of the watershed, cleared at the start of each run: plant,
  // fertilizer, impounded-water and stress terms of the land phase...
  double aeration_stress_days = 0;
  double ammonia_in_fert = 0;
  double evaporation_from_impounded_water = 0;
  double mineral_p_in_fert = 0;
  double n_fertilizer_applied = 0;
  double n_fixation = 0;
  double n_removed_in_yield = 0;
  double nitrogen_stress_days = 0;
  double no3_evap_layer_2_to_1 = 0;
  double no3_in_fert = 0;
  double org_n_in_fert = 0;
  double org_p_in_fert = 0;
  double overflow_from_impounded_water = 0;
  double p_fertilizer_applied = 0;
  double p_removed_in_yield = 0;
  double p_uptake = 0;
  double phosphorus_stress_days = 0;
  double precip_on_impounded_water = 0;
  double seepage_into_soil_from_impounded_water = 0;
  double solp_yield_surf_inlet_riser = 0;
  double temperature_stress_days = 0;
  double tile_from_impounded_water = 0;
  double water_stress_days = 0;
  // ...and the nutrient and bacteria terms of the soil and transport processes.
  double no3_in_rainfall = 0;
  double p_leached = 0;
  double solp_yield_tile = 0;
  double die_gro_p_q = 0;
  double die_gro_lp_q = 0;
  double die_gro_p_sed = 0;
  double die_gro_lp_sed = 0;
  double bact_p_runoff = 0;
  double bact_lp_runoff = 0;
  double bact_p_sediment = 0;
  double bact_lp_sediment = 0;
  double bact_p_incorp = 0;
  double bact_lp_incorp = 0;
  double humus_min_on_active_org_n = 0;
  double active_to_stable_org_n = 0;
  double humus_min_on_active_org_p = 0;
  double min_from_fresh_org_n = 0;
  double min_from_fresh_org_p = 0;
  double denitrification = 0;
  double ammonia_volatilization = 0;
  double ammonia_nitrification = 0;
  double active_to_stable_p_flow = 0;
  double active_to_solution_p_flow = 0;

  // Reservoir totals of the reservoir file reader.
  double reservoir_files_read = 0;
  double initial_reservoir_volume = 0;    // m3
  double initial_reservoir_sediment = 0;  // t

  // Start storages of the run that the end-of-run balances replace.
  double initial_soil_water = 0;     // mm over the watershed
  double initial_snow_water = 0;     // mm over the watershed
  double initial_pond_volume = 0;    // m3
  double initial_pond_sediment = 0;  // t
  double pond_budget_area_ha = 0;
  double reservoir_budget_area_ha = 0;
  // Soil nutrients at the start and the end of the run, kg/ha over the watershed.
  double initial_no3_in_soil = 0;
  double initial_org_n_in_soil = 0;
  double initial_min_p_in_soil = 0;
  double initial_org_p_in_soil = 0;
  double final_no3_in_soil = 0;
  double final_org_n_in_soil = 0;
  double final_min_p_in_soil = 0;
  double final_org_p_in_soil = 0;
};

}  // namespace velk
