// HRU plant growth and management: land cover, heat units, biomass, stresses,
// the schedule pointers and the parameters left by the scheduled operations.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Holds the plant-growth and management state as one-dimensional tables with one element per HRU,
// so the state of one HRU is read by using the same index in each table. Each table registers
// itself in the field list with its name, extent and options, and the struct has no logic of its
// own. The options set how long a value lives: a start value, an action at run start, or a return
// to a fixed value every day. A table without options keeps what was last written to it, from day
// to day.
struct hru_state_plants {
  // Must stay the first member: default member initialisers run in declaration order, and the
  // tables below pass this list to their constructors. The name given here is the prefix in
  // references such as hru_state.LAI.
  FieldList fields{"hru_state"};

  Real<1> irrigation_runoff_mm{fields, "irrigation_runoff_mm", {ext::hru_dim}};
  // strsw to strsa have no daily option, so a value stays until it is written again, while the
  // aeration, N, P and temperature stress factors further down go back to 1 each day.
  Real<1> strsw{fields, "strsw", {ext::hru_dim}};
  Real<1> strstmp{fields, "strstmp", {ext::hru_dim}};
  Real<1> strsn{fields, "strsn", {ext::hru_dim}};
  Real<1> strsp{fields, "strsp", {ext::hru_dim}};
  Real<1> strsa{fields, "strsa", {ext::hru_dim}};
  Real<1> auto_irrigation_threshold{fields, "auto_irrigation_threshold", {ext::hru_dim}};
  Integer<1> auto_irrigation_interval{fields, "auto_irrigation_interval", {ext::hru_dim}};
  Integer<1> auto_irrigation_day_counter{fields, "auto_irrigation_day_counter", {ext::hru_dim}};
  // An id held as Real, so it needs a conversion before it can index a table. Conversion to an
  // integer truncates: 12.0 gives 12 but 11.999 gives 11, so only whole numbers belong here. The
  // same holds for cont_pest_id.
  Real<1> cont_fert_id{fields, "cont_fert_id", {ext::hru_dim}};
  Real<1> cont_fert_amount_kg_ha{fields, "cont_fert_amount_kg_ha", {ext::hru_dim}};
  Real<1> cont_pest_id{fields, "cont_pest_id", {ext::hru_dim}};
  Real<1> cont_pest_amount_kg_ha{fields, "cont_pest_amount_kg_ha", {ext::hru_dim}};
  Integer<1> auto_irrigation_trigger{fields, "auto_irrigation_trigger", {ext::hru_dim}};
  Integer<1> cont_fert_frequency{fields, "cont_fert_frequency", {ext::hru_dim}};
  Integer<1> cont_pest_frequency{fields, "cont_pest_frequency", {ext::hru_dim}};
  Real<1> auto_irrigation_runoff_fraction{
      fields, "auto_irrigation_runoff_fraction", {ext::hru_dim}};
  Real<1> auto_irrigation_max_mm{fields, "auto_irrigation_max_mm", {ext::hru_dim}};
  Real<1> irrigation_runoff_fraction{fields, "irrigation_runoff_fraction", {ext::hru_dim}};
  Real<1> auto_irrigation_efficiency{fields, "auto_irrigation_efficiency", {ext::hru_dim}};
  // Starts at 1, the neutral value of an efficiency: 20 mm times 1 is still 20 mm, where 0 would
  // leave nothing for an HRU that has not been given a value.
  Real<1> irrigation_efficiency{fields, "irrigation_efficiency", {ext::hru_dim}, {.start = 1}};
  // Code and number form a pair: the number picks a source only within the kind named by the code,
  // so the two are set together. The automatic pair below is separate, so setting it leaves the
  // scheduled source as it was.
  Integer<1> irrigation_source_code{fields, "irrigation_source_code", {ext::hru_dim}};
  Integer<1> irrigation_source_number{fields, "irrigation_source_number", {ext::hru_dim}};
  Integer<1> auto_irrigation_source_code{fields, "auto_irrigation_source_code", {ext::hru_dim}};
  Integer<1> auto_irrigation_source_number{fields, "auto_irrigation_source_number", {ext::hru_dim}};
  Integer<1> cont_fert_duration{fields, "cont_fert_duration", {ext::hru_dim}};
  Integer<1> cont_pest_duration{fields, "cont_pest_duration", {ext::hru_dim}};
  Real<1> harvest_index_override{fields, "harvest_index_override", {ext::hru_dim}};
  Integer<1> land_cover{fields, "land_cover", {ext::hru_dim}};
  Integer<1> planting_count{fields, "planting_count", {ext::hru_dim}};
  Real<1> heat_units_to_maturity{fields, "heat_units_to_maturity", {ext::hru_dim}};
  Integer<1> auto_fert_method{fields, "auto_fert_method", {ext::hru_dim}};
  // Works in the negative sense: zero leaves the tree-age cap in force and a nonzero value turns
  // it off.
  Integer<1> tree_age_cap_off{fields, "tree_age_cap_off", {ext::hru_dim}};
  Real<1> harvest_n_target_kg_ha{
      fields, "harvest_n_target_kg_ha", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> auto_fert_n_target_kg_ha{
      fields, "auto_fert_n_target_kg_ha", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> graze_eat_kg_ha{fields, "graze_eat_kg_ha", {ext::hru_dim}};
  Real<1> graze_trample_kg_ha{fields, "graze_trample_kg_ha", {ext::hru_dim}};
  Integer<1> graze_days{fields, "graze_days", {ext::hru_dim}};
  Integer<1> graze_manure_id{fields, "graze_manure_id", {ext::hru_dim}};
  Real<1> graze_manure_kg_ha{fields, "graze_manure_kg_ha", {ext::hru_dim}};
  Real<1> auto_fert_layer1_fraction{fields, "auto_fert_layer1_fraction", {ext::hru_dim}};
  // Cleared at run start but not daily, as are DA_IRR and SA_IRR, so a value lasts over the day
  // change until it is written again.
  Real<1> IRR{fields, "IRR", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // A running total for the year, in the same unit as auto_fert_max_annual_kg_ha. No option here
  // restarts it, so its return to zero in a new year has to come from an explicit write.
  Real<1> auto_fert_n_applied_year_kg_ha{fields, "auto_fert_n_applied_year_kg_ha", {ext::hru_dim}};
  Real<1> auto_fert_n_ratio{fields, "auto_fert_n_ratio", {ext::hru_dim}};
  Real<1> auto_fert_max_annual_kg_ha{fields, "auto_fert_max_annual_kg_ha", {ext::hru_dim}};
  Real<1> auto_fert_max_application_kg_ha{
      fields, "auto_fert_max_application_kg_ha", {ext::hru_dim}};
  // -1 lies outside the 0 to 1 range of a stress factor, so an HRU with no trigger set can be told
  // from one whose trigger is 0.
  Real<1> auto_fert_n_stress_trigger{
      fields, "auto_fert_n_stress_trigger", {ext::hru_dim}, {.start = -1}};
  Real<1> graze_min_biomass_kg_ha{fields, "graze_min_biomass_kg_ha", {ext::hru_dim}};
  Real<1> bio_ms{fields, "bio_ms", {ext::hru_dim}};
  Real<1> Biomix{fields, "Biomix", {ext::hru_dim}};
  Real<1> rain_energy_since_tillage_copy{fields, "rain_energy_since_tillage_copy", {ext::hru_dim}};
  // Builds up from one tillage to the next, so a daily reset would destroy it.
  // rain_since_tillage_mm covers the same period, and the two have to restart at the same tillage
  // to stay comparable.
  Real<1> rain_energy_since_tillage{fields, "rain_energy_since_tillage", {ext::hru_dim}};
  Real<1> rain_since_tillage_copy_mm{fields, "rain_since_tillage_copy_mm", {ext::hru_dim}};
  Real<1> rain_since_tillage_mm{fields, "rain_since_tillage_mm", {ext::hru_dim}};
  Integer<1> tree_age{fields, "tree_age", {ext::hru_dim}};
  Real<1> DA_IRR{fields, "DA_IRR", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> irrigation_max_diversion_mm{fields, "irrigation_max_diversion_mm", {ext::hru_dim}};
  Real<1> dormancy_threshold_h{fields, "dormancy_threshold_h", {ext::hru_dim}};
  Real<1> irrigation_flow_fraction{fields, "irrigation_flow_fraction", {ext::hru_dim}};
  Real<1> irrigation_min_stream_flow_m3_s{
      fields, "irrigation_min_stream_flow_m3_s", {ext::hru_dim}};
  Real<1> harvest_index{fields, "harvest_index", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> auto_fert_id{fields, "auto_fert_id", {ext::hru_dim}};
  // Cleared at run start together with cont_fert_day_counter and cont_fert_days, so an application
  // period still open when one run ends does not go on into the next. Frequency and duration are
  // settings, not progress, and are left alone.
  Integer<1> cont_fert_active{
      fields, "cont_fert_active", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> cont_pest_active{fields, "cont_pest_active", {ext::hru_dim}};
  Integer<1> rotation_index{fields, "rotation_index", {ext::hru_dim}, {.run_start = RunStart::one}};
  Integer<1> rotation_crop_count{fields, "rotation_crop_count", {ext::hru_dim}};
  Integer<1> cont_fert_day_counter{
      fields, "cont_fert_day_counter", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> cont_pest_day_counter{fields, "cont_pest_day_counter", {ext::hru_dim}};
  Integer<1> dormant_flag{fields, "dormant_flag", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> growing_flag{fields, "growing_flag", {ext::hru_dim}};
  // Cleared at run start with graze_day_counter; a flag left at 1 beside a counter of 0 would
  // restart the grazing period in the new run.
  Integer<1> graze_active{fields, "graze_active", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> operation_count{fields, "operation_count", {ext::hru_dim}};
  Real<1> irrigation_amount_mm{fields, "irrigation_amount_mm", {ext::hru_dim}};
  Integer<1> schedule_done{fields, "schedule_done", {ext::hru_dim}};
  Integer<1> sweep_day{fields, "sweep_day", {ext::hru_dim}};
  Real<1> sweep_heat_unit_trigger{fields, "sweep_heat_unit_trigger", {ext::hru_dim}};
  Real<1> max_biomass_kg_ha{fields, "max_biomass_kg_ha", {ext::hru_dim}};
  Integer<1> irrigation_type_today{
      fields, "irrigation_type_today", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Integer<1> irrno{fields, "irrno", {ext::hru_dim}};
  Integer<1> irrsc{fields, "irrsc", {ext::hru_dim}};
  // Has no run-start option of its own; LAI_run_start in hru_state_septic_urban is declared as its
  // copy. The same goes for bio_ms, growing_flag, phuacc and MIXEF.
  Real<1> LAI{fields, "LAI", {ext::hru_dim}};
  Real<1> lai_dev_fraction{
      fields, "lai_dev_fraction", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> graze_day_counter{
      fields, "graze_day_counter", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> cont_fert_days{
      fields, "cont_fert_days", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> cont_pest_days{fields, "cont_pest_days", {ext::hru_dim}};
  Integer<1> management_number{fields, "management_number", {ext::hru_dim}};
  // Positions in the schedule count from 1, so the start value points at the first operation.
  Integer<1> next_operation{fields, "next_operation", {ext::hru_dim}, {.start = 1}};
  Real<1> lai_before_decline{
      fields, "lai_before_decline", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> phuacc{fields, "phuacc", {ext::hru_dim}};
  Real<1> phubase{fields, "phubase", {ext::hru_dim}};
  Real<1> plant_n_kg_ha{fields, "plant_n_kg_ha", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> plant_p_kg_ha{fields, "plant_p_kg_ha", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // Actual and potential ET are cleared together because they are only comparable over the same
  // days: 150 mm of 300 mm is a ratio of 0.5, which a leftover in either sum would distort.
  Real<1> late_season_actual_et_mm{
      fields, "late_season_actual_et_mm", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> late_season_potential_et_mm{
      fields, "late_season_potential_et_mm", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // A fraction of biomass, not a mass: 0.03 of 5000 kg/ha stands for 150 kg N/ha, the unit of
  // plant_n_kg_ha.
  Real<1> optimal_plant_n_fraction{
      fields, "optimal_plant_n_fraction", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> optimal_plant_p_fraction{
      fields, "optimal_plant_p_fraction", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> SA_IRR{fields, "SA_IRR", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> depression_storage_tillage_flag{
      fields, "depression_storage_tillage_flag", {ext::hru_dim}};
  // The daily value is 1.0 because that means no stress. Without it, a day on which the factor is
  // not computed would not be sure to count as unstressed.
  Real<1> aeration_stress_factor{fields,
                                 "aeration_stress_factor",
                                 {ext::hru_dim},
                                 {.lifecycle = Lifecycle::daily, .daily_value = 1.0}};
  Real<1> n_stress_factor{fields,
                          "n_stress_factor",
                          {ext::hru_dim},
                          {.lifecycle = Lifecycle::daily, .daily_value = 1.0}};
  Real<1> p_stress_factor{fields,
                          "p_stress_factor",
                          {ext::hru_dim},
                          {.lifecycle = Lifecycle::daily, .daily_value = 1.0}};
  Real<1> temperature_stress_factor{fields,
                                    "temperature_stress_factor",
                                    {ext::hru_dim},
                                    {.lifecycle = Lifecycle::daily, .daily_value = 1.0}};
  // Unlike the other four stress factors this one is not daily: it starts at 1 and then carries
  // over, so code that reads it before today's value is written sees the last one.
  Real<1> water_stress_factor{fields, "water_stress_factor", {ext::hru_dim}, {.start = 1.0}};
  Real<1> MIXEF{fields, "MIXEF", {ext::hru_dim}};
  Text<1, 1> Irrig{fields, "Irrig", {ext::hru_dim}};

  // Harvest-only and tillage counters of the schedule.
  Integer<1> harvest_count{
      fields, "harvest_count", {ext::hru_dim}, {.start = 1, .run_start = RunStart::one}};
  // start gives the value at first and run_start puts it back to 1 for each run. C++ requires
  // designators in the order the options are declared, so they cannot be swapped.
  Integer<1> tillage_count{
      fields, "tillage_count", {ext::hru_dim}, {.start = 1, .run_start = RunStart::one}};
  // Operation counters of the year (1 at each year start) and the year's
  // nutrient totals of the operations, kg/ha.
  Integer<1> fert_count_year{fields, "fert_count_year", {ext::hru_dim}};
  // The year's restart at 1 is not among the options, so a counter added to this group also needs
  // its own write at the year start.
  Integer<1> cont_fert_count_year{fields, "cont_fert_count_year", {ext::hru_dim}};
  Integer<1> cont_pest_count_year{fields, "cont_pest_count_year", {ext::hru_dim}};
  Integer<1> graze_count_year{fields, "graze_count_year", {ext::hru_dim}};
  Integer<1> sweep_count_year{fields, "sweep_count_year", {ext::hru_dim}};
  Integer<1> auto_irrigation_count_year{fields, "auto_irrigation_count_year", {ext::hru_dim}};
  // The year's N and P are kept apart by origin: these two, then automatic, continuous and grazing
  // manure. A sum over the operations has to take in the four N fields or the four P fields.
  Real<1> fertilizer_n_year_kg_ha{fields, "fertilizer_n_year_kg_ha", {ext::hru_dim}};
  Real<1> fertilizer_p_year_kg_ha{fields, "fertilizer_p_year_kg_ha", {ext::hru_dim}};
  Real<1> auto_fertilizer_n_year_kg_ha{fields, "auto_fertilizer_n_year_kg_ha", {ext::hru_dim}};
  Real<1> auto_fertilizer_p_year_kg_ha{fields, "auto_fertilizer_p_year_kg_ha", {ext::hru_dim}};
  Real<1> continuous_fertilizer_n_year_kg_ha{
      fields, "continuous_fertilizer_n_year_kg_ha", {ext::hru_dim}};
  Real<1> continuous_fertilizer_p_year_kg_ha{
      fields, "continuous_fertilizer_p_year_kg_ha", {ext::hru_dim}};
  Real<1> grazing_manure_n_year_kg_ha{fields, "grazing_manure_n_year_kg_ha", {ext::hru_dim}};
  Real<1> grazing_manure_p_year_kg_ha{fields, "grazing_manure_p_year_kg_ha", {ext::hru_dim}};
};

}  // namespace velk
