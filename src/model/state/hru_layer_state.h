// The soil layers of every HRU (layer first, HRU second): physical properties,
// water retention, water, temperature, ice, nutrient and carbon pools.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Gathers the per-layer soil data in separate tables that share one shape, so the same index pair
// addresses the same layer in each. Layer 3 of HRU 7 is sol_no3(3, 7); swapped indexes still
// compile, since both are plain integers. The options on a declaration tell its kind: daily
// tables, tables cleared at the start of a run, and saved copies that name their source. Tables
// without options are ordinary state or properties.
struct hru_layer_state {
  // Stays the first member because the initializer of each table below receives it, and members
  // are initialized in order of declaration.
  FieldList fields{"hru_layer_state"};

  Real<2> drainable_porosity_factor{
      fields, "drainable_porosity_factor", {ext::soil_layer_dim, ext::hru_dim}};
  // A table of its own beside ksat_mm_h; setting one conductivity does not change the other.
  Real<2> tile_lateral_ksat{fields, "tile_lateral_ksat", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> previous_soil_water_mm{
      fields, "previous_soil_water_mm", {ext::soil_layer_dim, ext::hru_dim}};
  // Must follow previous_soil_water_mm, to which it binds. It adds no storage and no entry to the
  // field list, so a write through this name overwrites the previous soil water as well.
  Table<double, 2>& initial_soil_water_mm =
      previous_soil_water_mm;  // second name of the same field
  Real<2> soil_mass_kg_ha{fields, "soil_mass_kg_ha", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> max_crack_volume_mm{fields, "max_crack_volume_mm", {ext::soil_layer_dim, ext::hru_dim}};
  // Marked daily, as is percolation_mm further down. These are the two water movements of a day,
  // whereas the stored water in sol_st carries no such mark.
  Real<2> lateral_flow_mm{fields,
                          "lateral_flow_mm",
                          {ext::soil_layer_dim, ext::hru_dim},
                          {.lifecycle = Lifecycle::daily}};
  // First of the saved copies. Each has the same extents as its source, so the two match element
  // by element. The source is given as text, list name then field name, which allows it to be
  // declared further down; the compiler does not check that text, so renaming a source means
  // changing its copy_of too.
  Real<2> saved_active_mineral_p{fields,
                                 "saved_active_mineral_p",
                                 {ext::soil_layer_dim, ext::hru_dim},
                                 {.copy_of = "hru_layer_state.active_mineral_p"}};
  Real<2> saved_active_organic_n{fields,
                                 "saved_active_organic_n",
                                 {ext::soil_layer_dim, ext::hru_dim},
                                 {.copy_of = "hru_layer_state.active_organic_n"}};
  Real<2> saved_fresh_organic_n{fields,
                                "saved_fresh_organic_n",
                                {ext::soil_layer_dim, ext::hru_dim},
                                {.copy_of = "hru_layer_state.fresh_organic_n"}};
  Real<2> saved_sol_fop{fields,
                        "saved_sol_fop",
                        {ext::soil_layer_dim, ext::hru_dim},
                        {.copy_of = "hru_layer_state.sol_fop"}};
  // Nitrate has a saved copy, while nh4_kg_ha has none and is marked for clearing at the start of
  // a run instead.
  Real<2> saved_sol_no3{fields,
                        "saved_sol_no3",
                        {ext::soil_layer_dim, ext::hru_dim},
                        {.copy_of = "hru_layer_state.sol_no3"}};
  Real<2> saved_stable_organic_n{fields,
                                 "saved_stable_organic_n",
                                 {ext::soil_layer_dim, ext::hru_dim},
                                 {.copy_of = "hru_layer_state.stable_organic_n"}};
  Real<2> saved_sol_orgp{fields,
                         "saved_sol_orgp",
                         {ext::soil_layer_dim, ext::hru_dim},
                         {.copy_of = "hru_layer_state.sol_orgp"}};
  Real<2> saved_sol_rsd{fields,
                        "saved_sol_rsd",
                        {ext::soil_layer_dim, ext::hru_dim},
                        {.copy_of = "hru_layer_state.sol_rsd"}};
  Real<2> saved_solution_p{fields,
                           "saved_solution_p",
                           {ext::soil_layer_dim, ext::hru_dim},
                           {.copy_of = "hru_layer_state.solution_p"}};
  // Saves sol_st, not previous_soil_water_mm; the latter is a separate table without a copy_of
  // link.
  Real<2> saved_sol_st{fields,
                       "saved_sol_st",
                       {ext::soil_layer_dim, ext::hru_dim},
                       {.copy_of = "hru_layer_state.sol_st"}};
  Real<2> saved_stable_mineral_p{fields,
                                 "saved_stable_mineral_p",
                                 {ext::soil_layer_dim, ext::hru_dim},
                                 {.copy_of = "hru_layer_state.stable_mineral_p"}};
  Real<2> saved_temperature_c{fields,
                              "saved_temperature_c",
                              {ext::soil_layer_dim, ext::hru_dim},
                              {.copy_of = "hru_layer_state.temperature_c"}};
  // Only the current crack volume is saved; max_crack_volume_mm has no saved copy.
  Real<2> saved_crack_volume_mm{fields,
                                "saved_crack_volume_mm",
                                {ext::soil_layer_dim, ext::hru_dim},
                                {.copy_of = "hru_layer_state.crack_volume_mm"}};
  Real<2> p_percolation_coef{fields, "p_percolation_coef", {ext::soil_layer_dim, ext::hru_dim}};
  // Source of saved_active_mineral_p. A pool added here that needs a saved copy also needs its own
  // saved table with a copy_of entry, as nothing creates one from this declaration.
  Real<2> active_mineral_p{fields, "active_mineral_p", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> active_organic_n{fields, "active_organic_n", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> available_water_capacity{
      fields, "available_water_capacity", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> bulk_density{fields, "bulk_density", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> organic_carbon_pct{fields, "organic_carbon_pct", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> clay_pct{fields, "clay_pct", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> pore_volume_mm{fields, "pore_volume_mm", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_fc{fields, "sol_fc", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> fresh_organic_n{fields, "fresh_organic_n", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_fop{fields, "sol_fop", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> percolation_travel_time_h{
      fields, "percolation_travel_time_h", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> ksat_mm_h{fields, "ksat_mm_h", {ext::soil_layer_dim, ext::hru_dim}};
  // Cleared at the start of a run, unlike the nitrate, organic nitrogen and phosphorus pools
  // around it, which have saved copies.
  Real<2> nh4_kg_ha{
      fields, "nh4_kg_ha", {ext::soil_layer_dim, ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<2> sol_no3{fields, "sol_no3", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> stable_organic_n{fields, "stable_organic_n", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_orgp{fields, "sol_orgp", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> porosity{fields, "porosity", {ext::soil_layer_dim, ext::hru_dim}};
  // Shares the daily mark with lateral_flow_mm; the travel time and conductivity tables nearby are
  // not daily, as they describe the layer and not a day's flow.
  Real<2> percolation_mm{fields,
                         "percolation_mm",
                         {ext::soil_layer_dim, ext::hru_dim},
                         {.lifecycle = Lifecycle::daily}};
  Real<2> rock_pct{fields, "rock_pct", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_rsd{fields, "sol_rsd", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sand_pct{fields, "sand_pct", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> silt_pct{fields, "silt_pct", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> solution_p{fields, "solution_p", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_st{fields, "sol_st", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> stable_mineral_p{fields, "stable_mineral_p", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> temperature_c{fields, "temperature_c", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_ul{fields, "sol_ul", {ext::soil_layer_dim, ext::hru_dim}};
  // The fraction and millimetre forms of a water limit are separate tables with no link between
  // them. Code that changes wilting_point_fraction, for example, has to bring wilting_point_mm up
  // to date itself.
  Real<2> field_capacity_fraction{
      fields, "field_capacity_fraction", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> wilting_point_fraction{
      fields, "wilting_point_fraction", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> wilting_point_mm{fields, "wilting_point_mm", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> depth_mm{fields, "depth_mm", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> crack_volume_mm{fields, "crack_volume_mm", {ext::soil_layer_dim, ext::hru_dim}};
  // Cleared at the start of a run, although organic_carbon_pct is not; the two percentages
  // therefore do not follow the same rule between runs.
  Real<2> organic_n_pct{
      fields, "organic_n_pct", {ext::soil_layer_dim, ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<2> tillage_factor{fields, "tillage_factor", {ext::soil_layer_dim, ext::hru_dim}};
  // The carbon, nitrogen and phosphorus tables of this group carry the same run-start mark, so the
  // three begin a run together.
  Real<2> fertilizer_organic_c{fields,
                               "fertilizer_organic_c",
                               {ext::soil_layer_dim, ext::hru_dim},
                               {.run_start = RunStart::clear}};
  Real<2> fertilizer_organic_n{fields,
                               "fertilizer_organic_n",
                               {ext::soil_layer_dim, ext::hru_dim},
                               {.run_start = RunStart::clear}};
  Real<2> fertilizer_organic_p{fields,
                               "fertilizer_organic_p",
                               {ext::soil_layer_dim, ext::hru_dim},
                               {.run_start = RunStart::clear}};
  // The one integer table of the struct: it counts whole days, and the running means next to it
  // are real.
  Integer<2> p_sorption_days{fields, "p_sorption_days", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> psp_running_mean{fields, "psp_running_mean", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> stable_active_ratio_mean{
      fields, "stable_active_ratio_mean", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> soil_row14_p_input{fields, "soil_row14_p_input", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_BMC{fields, "sol_BMC", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_BMN{fields, "sol_BMN", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_HSC{fields, "sol_HSC", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_HSN{fields, "sol_HSN", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_HPC{fields, "sol_HPC", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_HPN{fields, "sol_HPN", {ext::soil_layer_dim, ext::hru_dim}};
  // sol_LM, sol_LMC and sol_LMN are independent tables, as are the three sol_LS ones. A step that
  // moves material between layers or pools has to update each of them, or their ratios drift.
  Real<2> sol_LM{fields, "sol_LM", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_LMC{fields, "sol_LMC", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_LMN{fields, "sol_LMN", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_LS{fields, "sol_LS", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_LSC{fields, "sol_LSC", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> sol_LSN{fields, "sol_LSN", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> structural_lignin{fields, "structural_lignin", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> n_surplus{fields, "n_surplus", {ext::soil_layer_dim, ext::hru_dim}};
  // Carbon respired by the layer today under carbon model 2, kg/ha.
  Real<2> co2_respired{fields, "co2_respired", {ext::soil_layer_dim, ext::hru_dim}};
  // Stored apart from structural_lignin and structural_nonlignin_c; no declaration here keeps the
  // parts and a total in agreement.
  Real<2> structural_lignin_c{fields, "structural_lignin_c", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> structural_nonlignin_c{
      fields, "structural_nonlignin_c", {ext::soil_layer_dim, ext::hru_dim}};
  // Carries neither a daily nor a run-start mark and has no saved copy, unlike temperature_c,
  // which does have one.
  Real<2> ice_mm{fields, "ice_mm", {ext::soil_layer_dim, ext::hru_dim}};
  // Not derived from depth_mm by anything here, so code that changes the layering has to keep both
  // tables consistent.
  Real<2> thickness_mm{fields, "thickness_mm", {ext::soil_layer_dim, ext::hru_dim}};

  // Soil file rows 12 and 13, kept and moved with the layers
  Real<2> soil_row12_value{fields, "soil_row12_value", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> soil_row13_value{fields, "soil_row13_value", {ext::soil_layer_dim, ext::hru_dim}};

  // Carbon and nutrient pools of the set-up
  Real<2> bm_pool_mass{fields, "bm_pool_mass", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> hp_pool_mass{fields, "hp_pool_mass", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> hs_pool_mass{fields, "hs_pool_mass", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> organic_matter_kg_ha{fields, "organic_matter_kg_ha", {ext::soil_layer_dim, ext::hru_dim}};
  // Total kept as a stored table, not computed from the pools when read, so it is only as current
  // as its last write.
  Real<2> total_organic_c{fields, "total_organic_c", {ext::soil_layer_dim, ext::hru_dim}};
  Real<2> total_organic_n{fields, "total_organic_n", {ext::soil_layer_dim, ext::hru_dim}};
};

}  // namespace velk
