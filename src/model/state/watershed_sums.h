// Watershed accumulators per day, month, year and run.
#pragma once

#include "model/table/extents.h"

namespace velk {

// The watershed vectors (layout watershed_vars), the forecast-period sums
// (forecast_vars), the pesticide loads indexed (pesticide in use, element of
// watershed_pesticide_vars) and the monthly climate table indexed (calendar
// month, monthly_climate_vars column); see model/state/output_vars.h.
struct watershed_sums {
  FieldList fields{"watershed_sums"};

  Real<1> run{fields, "run", {ext::watershed_summary_count}, {.run_start = RunStart::clear}};
  Real<1> daily{fields, "daily", {ext::watershed_summary_count}, {.lifecycle = Lifecycle::daily}};
  Real<1> monthly{
      fields, "monthly", {ext::watershed_summary_count}, {.run_start = RunStart::clear}};
  Real<1> annual{fields, "annual", {ext::watershed_summary_count}, {.run_start = RunStart::clear}};
  Real<1> qst_values{fields, "qst_values", {ext::fixed<16>}, {.run_start = RunStart::clear}};
  Real<2> pesticide_run{fields,
                        "pesticide_run",
                        {ext::pesticide_slot_dim, ext::fixed<5>},
                        {.run_start = RunStart::clear}};
  Real<2> pesticide_monthly{fields,
                            "pesticide_monthly",
                            {ext::pesticide_slot_dim, ext::fixed<5>},
                            {.run_start = RunStart::clear}};
  Real<2> pesticide_annual{fields,
                           "pesticide_annual",
                           {ext::pesticide_slot_dim, ext::fixed<5>},
                           {.run_start = RunStart::clear}};
  Real<2> pesticide_daily{fields,
                          "pesticide_daily",
                          {ext::pesticide_slot_dim, ext::fixed<5>},
                          {.lifecycle = Lifecycle::daily}};
  Real<2> monthly_climate{
      fields, "monthly_climate", {ext::fixed<12>, ext::fixed<8>}, {.run_start = RunStart::clear}};

  // Run totals of the watershed, cleared at the start of each run: plant,
  // fertilizer, impounded-water and stress terms of the land phase...
  VELK_SCALAR(double, aeration_stress_days, .run_start = RunStart::clear);
  VELK_SCALAR(double, ammonia_in_fert, .run_start = RunStart::clear);
  VELK_SCALAR(double, evaporation_from_impounded_water, .run_start = RunStart::clear);
  VELK_SCALAR(double, mineral_p_in_fert, .run_start = RunStart::clear);
  VELK_SCALAR(double, n_fertilizer_applied, .run_start = RunStart::clear);
  VELK_SCALAR(double, n_fixation, .run_start = RunStart::clear);
  VELK_SCALAR(double, n_removed_in_yield, .run_start = RunStart::clear);
  VELK_SCALAR(double, nitrogen_stress_days, .run_start = RunStart::clear);
  VELK_SCALAR(double, no3_evap_layer_2_to_1, .run_start = RunStart::clear);
  VELK_SCALAR(double, no3_in_fert, .run_start = RunStart::clear);
  VELK_SCALAR(double, org_n_in_fert, .run_start = RunStart::clear);
  VELK_SCALAR(double, org_p_in_fert, .run_start = RunStart::clear);
  VELK_SCALAR(double, overflow_from_impounded_water, .run_start = RunStart::clear);
  VELK_SCALAR(double, p_fertilizer_applied, .run_start = RunStart::clear);
  VELK_SCALAR(double, p_removed_in_yield, .run_start = RunStart::clear);
  VELK_SCALAR(double, p_uptake, .run_start = RunStart::clear);
  VELK_SCALAR(double, phosphorus_stress_days, .run_start = RunStart::clear);
  VELK_SCALAR(double, precip_on_impounded_water, .run_start = RunStart::clear);
  VELK_SCALAR(double, seepage_into_soil_from_impounded_water, .run_start = RunStart::clear);
  VELK_SCALAR(double, solp_yield_surf_inlet_riser, .run_start = RunStart::clear);
  VELK_SCALAR(double, temperature_stress_days, .run_start = RunStart::clear);
  VELK_SCALAR(double, tile_from_impounded_water, .run_start = RunStart::clear);
  VELK_SCALAR(double, water_stress_days, .run_start = RunStart::clear);
  // ...and the nutrient and bacteria terms of the soil and transport processes.
  VELK_SCALAR(double, no3_in_rainfall, .run_start = RunStart::clear);
  VELK_SCALAR(double, p_leached, .run_start = RunStart::clear);
  VELK_SCALAR(double, solp_yield_tile, .run_start = RunStart::clear);
  VELK_SCALAR(double, die_gro_p_q, .run_start = RunStart::clear);
  VELK_SCALAR(double, die_gro_lp_q, .run_start = RunStart::clear);
  VELK_SCALAR(double, die_gro_p_sed, .run_start = RunStart::clear);
  VELK_SCALAR(double, die_gro_lp_sed, .run_start = RunStart::clear);
  VELK_SCALAR(double, bact_p_runoff, .run_start = RunStart::clear);
  VELK_SCALAR(double, bact_lp_runoff, .run_start = RunStart::clear);
  VELK_SCALAR(double, bact_p_sediment, .run_start = RunStart::clear);
  VELK_SCALAR(double, bact_lp_sediment, .run_start = RunStart::clear);
  VELK_SCALAR(double, bact_p_incorp, .run_start = RunStart::clear);
  VELK_SCALAR(double, bact_lp_incorp, .run_start = RunStart::clear);
  VELK_SCALAR(double, humus_min_on_active_org_n, .run_start = RunStart::clear);
  VELK_SCALAR(double, active_to_stable_org_n, .run_start = RunStart::clear);
  VELK_SCALAR(double, humus_min_on_active_org_p, .run_start = RunStart::clear);
  VELK_SCALAR(double, min_from_fresh_org_n, .run_start = RunStart::clear);
  VELK_SCALAR(double, min_from_fresh_org_p, .run_start = RunStart::clear);
  VELK_SCALAR(double, denitrification, .run_start = RunStart::clear);
  VELK_SCALAR(double, ammonia_volatilization, .run_start = RunStart::clear);
  VELK_SCALAR(double, ammonia_nitrification, .run_start = RunStart::clear);
  VELK_SCALAR(double, active_to_stable_p_flow, .run_start = RunStart::clear);
  VELK_SCALAR(double, active_to_solution_p_flow, .run_start = RunStart::clear);
  // Septic effluent reaching the biozones (mm) and its loads (kg/ha), over
  // the watershed.
  VELK_SCALAR(double, septic_inflow, .run_start = RunStart::clear);
  VELK_SCALAR(double, nitrate_septic, .run_start = RunStart::clear);
  VELK_SCALAR(double, ammonia_septic, .run_start = RunStart::clear);
  VELK_SCALAR(double, org_n_septic, .run_start = RunStart::clear);
  VELK_SCALAR(double, fresh_orgn_septic, .run_start = RunStart::clear);
  VELK_SCALAR(double, org_p_septic, .run_start = RunStart::clear);
  VELK_SCALAR(double, fresh_orgp_septic, .run_start = RunStart::clear);
  VELK_SCALAR(double, sol_p_septic, .run_start = RunStart::clear);
  VELK_SCALAR(double, bod_septic, .run_start = RunStart::clear);

  // Reservoir totals of the reservoir file reader.
  VELK_SCALAR(double, reservoir_files_read);
  VELK_SCALAR(double, initial_reservoir_volume);    // m3
  VELK_SCALAR(double, initial_reservoir_sediment);  // t

  // Start storages of the run that the end-of-run balances replace.
  VELK_SCALAR(double, initial_soil_water);     // mm over the watershed
  VELK_SCALAR(double, initial_snow_water);     // mm over the watershed
  VELK_SCALAR(double, initial_pond_volume);    // m3
  VELK_SCALAR(double, initial_pond_sediment);  // t
  VELK_SCALAR(double, pond_budget_area_ha);
  VELK_SCALAR(double, reservoir_budget_area_ha);
  // Soil nutrients at the start and the end of the run, kg/ha over the watershed.
  VELK_SCALAR(double, initial_no3_in_soil);
  VELK_SCALAR(double, initial_org_n_in_soil);
  VELK_SCALAR(double, initial_min_p_in_soil);
  VELK_SCALAR(double, initial_org_p_in_soil);
  VELK_SCALAR(double, final_no3_in_soil, .run_start = RunStart::clear);
  VELK_SCALAR(double, final_org_n_in_soil, .run_start = RunStart::clear);
  VELK_SCALAR(double, final_min_p_in_soil, .run_start = RunStart::clear);
  VELK_SCALAR(double, final_org_p_in_soil, .run_start = RunStart::clear);
};

}  // namespace velk
