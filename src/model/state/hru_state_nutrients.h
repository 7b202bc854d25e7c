// HRU nutrients, carbon, pesticides, bacteria and sediment: rate coefficients,
// the day's loads carried off the HRU (daily), and the pools carried from day to day.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct hru_state_nutrients {
  FieldList fields{"hru_state"};

  Real<1> tile_soluble_p_kg_ha{
      fields, "tile_soluble_p_kg_ha", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Soluble P leached below the profile, kg/ha.
  Real<1> soluble_p_leached_kg_ha{
      fields, "soluble_p_leached_kg_ha", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> denitrification_rate_exp{fields, "denitrification_rate_exp", {ext::hru_dim}};
  Real<1> humus_mineralization_rate{fields, "humus_mineralization_rate", {ext::hru_dim}};
  Real<1> nitrate_percolation_coef{fields, "nitrate_percolation_coef", {ext::hru_dim}};
  Real<1> phosphorus_partition_coef{fields, "phosphorus_partition_coef", {ext::hru_dim}};
  Real<1> phosphorus_availability_index{fields, "phosphorus_availability_index", {ext::hru_dim}};
  Real<1> denitrification_water_threshold{
      fields, "denitrification_water_threshold", {ext::hru_dim}};
  // Profile nitrate + ammonium at day start, kg/ha.
  Real<1> sumno3{fields, "sumno3", {ext::hru_dim}};
  Real<1> sumsolp{fields, "sumsolp", {ext::hru_dim}};  // profile solution P at day start, kg/ha
  Real<1> anion_exclusion_fraction{fields, "anion_exclusion_fraction", {ext::hru_dim}};
  Real<1> bact_lp_foliage{fields,
                          "bact_lp_foliage",
                          {ext::hru_dim},
                          {.run_start = RunStart::clear}};  // less-persistent bacteria
  Real<1> bact_lp_soil_solution{
      fields, "bact_lp_soil_solution", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> bact_lp_soil_sorbed{
      fields, "bact_lp_soil_sorbed", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> bact_p_foliage{fields,
                         "bact_p_foliage",
                         {ext::hru_dim},
                         {.run_start = RunStart::clear}};  // persistent bacteria
  Real<1> bact_p_soil_solution{
      fields, "bact_p_soil_solution", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> bact_p_soil_sorbed{
      fields, "bact_p_soil_sorbed", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> runoff_cbod_mg_l{
      fields, "runoff_cbod_mg_l", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> runoff_chla_ug_l{
      fields, "runoff_chla_ug_l", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> runoff_dissolved_oxygen_mg_l{
      fields, "runoff_dissolved_oxygen_mg_l", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> enrichment_ratio_organic{fields, "enrichment_ratio_organic", {ext::hru_dim}};
  Real<1> enrichment_ratio_phosphorus{fields, "enrichment_ratio_phosphorus", {ext::hru_dim}};
  // 1 when the schedule applies pesticide.
  Integer<1> pesticide_flag{fields, "pesticide_flag", {ext::hru_dim}};
  // Nitrate in lateral flow, kg/ha.
  Real<1> NLATQ{fields, "NLATQ", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Lateral flow generated, mm.
  Real<1> LATQGEN{fields, "LATQGEN", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Nitrate in groundwater flow, kg/ha.
  Real<1> NO3GW{fields, "NO3GW", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Plant N uptake, kg/ha.
  Real<1> NUP{fields, "NUP", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> max_organic_n_concentration_mg_l{
      fields, "max_organic_n_concentration_mg_l", {ext::hru_dim}};
  Real<1> max_organic_p_concentration_mg_l{
      fields, "max_organic_p_concentration_mg_l", {ext::hru_dim}};
  Real<1> Ovrlnd_N{fields, "Ovrlnd_N", {ext::hru_dim}};  // overland Manning n
  // Nitrate leached below the profile, kg/ha.
  Real<1> NO3L{fields, "NO3L", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Plant P uptake, kg/ha.
  Real<1> PUP{fields, "PUP", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Delayed nitrate recharge of the shallow aquifer.
  Real<1> nitrate_recharge_kg_ha{fields, "nitrate_recharge_kg_ha", {ext::hru_dim}};
  Real<1> initial_residue_kg_ha{fields, "initial_residue_kg_ha", {ext::hru_dim}};
  Real<1> sediment_active_mineral_p_kg_ha{
      fields, "sediment_active_mineral_p_kg_ha", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_stable_mineral_p_kg_ha{
      fields, "sediment_stable_mineral_p_kg_ha", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Organic N with sediment, kg/ha.
  Real<1> ORGN{fields, "ORGN", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Organic P with sediment, kg/ha.
  Real<1> ORGP{fields, "ORGP", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_yield_t{
      fields, "sediment_yield_t", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_yield_sand_t{
      fields, "sediment_yield_sand_t", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_yield_silt_t{
      fields, "sediment_yield_silt_t", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_yield_clay_t{
      fields, "sediment_yield_clay_t", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_yield_small_aggregate_t{
      fields, "sediment_yield_small_aggregate_t", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> sediment_yield_large_aggregate_t{
      fields, "sediment_yield_large_aggregate_t", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> shallow_aquifer_nitrate_kg_ha{fields, "shallow_aquifer_nitrate_kg_ha", {ext::hru_dim}};
  Real<1> max_nitrate_concentration_mg_l{fields, "max_nitrate_concentration_mg_l", {ext::hru_dim}};
  Real<1> max_soluble_p_concentration_mg_l{
      fields, "max_soluble_p_concentration_mg_l", {ext::hru_dim}};
  // Profile water at day start, mm.
  Real<1> SW_INIT{fields, "SW_INIT", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Nitrate in surface runoff, kg/ha.
  Real<1> NSURQ{fields, "NSURQ", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Soluble P in surface runoff, kg/ha.
  Real<1> SOLP{fields, "SOLP", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Nitrate in tile flow, kg/ha.
  Real<1> TNO3{fields, "TNO3", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> carbon_model_rate_exponent{fields, "carbon_model_rate_exponent", {ext::hru_dim}};
  Real<1> carbon_model_humification_factor{
      fields, "carbon_model_humification_factor", {ext::hru_dim}};
  Real<1> carbon_model_turnover_rate{fields, "carbon_model_turnover_rate", {ext::hru_dim}};
  Real<1> groundwater_organic_n_mg_l{fields, "groundwater_organic_n_mg_l", {ext::hru_dim}};
  Real<1> groundwater_organic_p_mg_l{fields, "groundwater_organic_p_mg_l", {ext::hru_dim}};
  // Carbon lost with sediment, kg/ha.
  Real<1> sedc{fields, "sedc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Carbon lost with surface runoff, kg/ha.
  Real<1> surfq_c{fields, "surfq_c", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Carbon lost with lateral flow, kg/ha.
  Real<1> latc{fields, "latc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Carbon lost with percolation, kg/ha.
  Real<1> percc{fields, "percc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Printed only; never set.
  Real<1> foc{fields, "foc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Net primary production as carbon, kg/ha.
  Real<1> NPPC{fields, "NPPC", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Carbon added to residue, kg/ha.
  Real<1> rsdc{fields, "rsdc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Carbon removed with yield, kg/ha.
  Real<1> grainc{fields, "grainc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Carbon removed with stover, kg/ha.
  Real<1> stoverc{fields, "stoverc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Carbon emitted by burning and grazing, kg/ha.
  Real<1> emitc{fields, "emitc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Soil respiration carbon, kg/ha.
  Real<1> rspc{fields, "rspc", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Integer<1> tillage_effect_flag{fields, "tillage_effect_flag", {ext::hru_dim}};
  Real<1> tillage_depth_mm{fields, "tillage_depth_mm", {ext::hru_dim}};
  Integer<1> days_since_tillage{fields, "days_since_tillage", {ext::hru_dim}};
  Real<1> Tillfactor{fields, "Tillfactor", {ext::hru_dim}};  // tillage factor on decomposition
  // Frozen-soil reduction of conductivity; not reset daily.
  Real<1> IR{fields, "IR", {ext::hru_dim}};
  // Ammonium nitrified, kg N/ha.
  Real<1> NIT{fields, "NIT", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};

  // Carried nitrate concentration of the lagged nitrate-leaching option.
  Real<1> lagged_nitrate_concentration{
      fields, "lagged_nitrate_concentration", {ext::hru_dim}, {.start = single(0.1f)}};
  // HRU general file: nitrate concentration of the water yield
  Real<1> nitrate_concentration_lag_days{fields, "nitrate_concentration_lag_days", {ext::hru_dim}};
  Real<1> nitrate_concentration_log_exponent{
      fields, "nitrate_concentration_log_exponent", {ext::hru_dim}};
  Real<1> nitrate_concentration_log_coefficient{
      fields, "nitrate_concentration_log_coefficient", {ext::hru_dim}};
};

}  // namespace velk
