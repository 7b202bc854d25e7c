// HRU weather of the day, snow, soil-profile water, aquifer stores and the daily
// water fluxes.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Declares the tables that hold each HRU's weather, snow, soil water and lagged fluxes, one member
// per quantity, with no logic beyond their construction. Each table is built from the shared
// FieldList, its name, its extents and, where needed, options for its starting value and lifetime.
// Lifecycle::daily marks values of a single day and RunStart marks values that must begin a run in
// a known state; no field here carries both. Two-dimensional tables take the element or slot as
// first index and the HRU as second, and the namespaces after the struct number the elements of
// the lag stores and weather residuals.
struct hru_state_water {
  // Must stay the first member: members are initialised in declaration order, and the table
  // initialisers below take this object. The record name is hru_state, not the struct's name, and
  // full field names such as hru_state.heat_units_to_maturity use it as their prefix.
  FieldList fields{"hru_state"};

  Real<1> landscape_recharge_in_mm{fields, "landscape_recharge_in_mm", {ext::hru_dim}};
  Real<1> WTAB_SOL{fields, "WTAB_SOL", {ext::hru_dim}};
  // The source field is named by a string, which the compiler can't check, so renaming
  // hru_state.heat_units_to_maturity means editing this text as well.
  Real<1> heat_units_to_maturity_run_start{fields,
                                           "heat_units_to_maturity_run_start",
                                           {ext::hru_dim},
                                           {.copy_of = "hru_state.heat_units_to_maturity"}};
  Real<1> random_roughness_mm{fields, "random_roughness_mm", {ext::hru_dim}, {.start = 20}};
  Real<1> canopy_storage_mm{
      fields, "canopy_storage_mm", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> canopy_height_m{
      fields, "canopy_height_m", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> usle_mult_c{fields, "usle_mult_c", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> DAILYCN{fields, "DAILYCN", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> day_length_h{fields, "day_length_h", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> DA_ST{fields, "DA_ST", {ext::hru_dim}};
  Real<1> GW_Q{fields, "GW_Q", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> GW_Q_D{fields, "GW_Q_D", {ext::hru_dim}};
  Real<1> SOLAR{fields, "SOLAR", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> max_solar_radiation_mj_m2{
      fields, "max_solar_radiation_mj_m2", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> P_GW{fields, "P_GW", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> ga_carryover_infiltration_mm{
      fields, "ga_carryover_infiltration_mm", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // The value 1 is given twice, as the initial value and as the run-start value; change both
  // together, or the first run and later ones could begin in different states.
  Integer<1> wet_dry_state{
      fields, "wet_dry_state", {ext::hru_dim}, {.start = 1, .run_start = RunStart::one}};
  Real<1> max_half_hour_rain_fraction{
      fields, "max_half_hour_rain_fraction", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> WYLD{fields, "WYLD", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> surface_runoff_contributed_mm{fields, "surface_runoff_contributed_mm", {ext::hru_dim}};
  Real<1> GW_RCHG{fields, "GW_RCHG", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> relative_humidity{
      fields, "relative_humidity", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> radiation_spare_uniform{
      fields, "radiation_spare_uniform", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> precip_spare_uniform{
      fields, "precip_spare_uniform", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> tmax_spare_uniform{
      fields, "tmax_spare_uniform", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> tmin_spare_uniform{
      fields, "tmin_spare_uniform", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> rwtf{fields, "rwtf", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> retention_mm{fields, "retention_mm", {ext::hru_dim}};
  Real<1> PERC{fields, "PERC", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> water_use_aquifer_addition_mm{
      fields, "water_use_aquifer_addition_mm", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> SA_ST{fields, "SA_ST", {ext::hru_dim}};
  Real<1> SNO{fields, "SNO", {ext::hru_dim}};
  Real<1> soil_cover_kg_ha{fields, "soil_cover_kg_ha", {ext::hru_dim}};
  Real<1> sol_sw{fields, "sol_sw", {ext::hru_dim}};
  Real<1> max_depression_storage_mm{fields, "max_depression_storage_mm", {ext::hru_dim}};
  Real<1> root_depth_mm{fields, "root_depth_mm", {ext::hru_dim}};
  Real<1> PRECIP{fields, "PRECIP", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> SURQ_GEN{fields, "SURQ_GEN", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Integer<1> green_ampt_carryover_flag{
      fields, "green_ampt_carryover_flag", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> TMP_MN{fields, "TMP_MN", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  // Also read at reach and subbasin numbers, so it holds as many entries as either.
  Real<1> TMP_AV{fields, "TMP_AV", {ext::hru_or_reach}, {.lifecycle = Lifecycle::daily}};
  Real<1> hourly_curve_tmax{
      fields, "hourly_curve_tmax", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> hourly_curve_tmin{
      fields, "hourly_curve_tmin", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> TMP_MX{fields, "TMP_MX", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> wind_speed_m_s{fields, "wind_speed_m_s", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<1> usle_c_factor{fields, "usle_c_factor", {ext::hru_dim}};
  Real<1> usle_erosion_index{fields, "usle_erosion_index", {ext::hru_dim}};
  // The literal is single precision, about 0.800000012 when widened to double. Writing plain 0.8
  // would change the starting value slightly.
  Real<1> WTAB_CLI{fields, "WTAB_CLI", {ext::hru_dim}, {.start = single(0.8f)}};
  Real<1> water_table_target_wet_m{fields, "water_table_target_wet_m", {ext::hru_dim}};
  Real<1> water_table_target_dry_m{fields, "water_table_target_dry_m", {ext::hru_dim}};
  // The first index takes the flow_lag constants 1 to 4. The extent equals the highest constant,
  // so a further lagged quantity needs both a new constant and a larger extent.
  Real<2> flow_lag_store{
      fields, "flow_lag_store", {ext::fixed<4>, ext::hru_dim}, {.run_start = RunStart::clear}};
  // A reference, not a second table: a write through either name changes the same storage, and
  // only flow_lag_store is given to the FieldList. It also deletes the struct's implicit copy
  // assignment.
  Table<double, 2>& flow_lag_store_mm = flow_lag_store;  // second name of the same field
  Real<2> wgen_residuals{fields, "wgen_residuals", {ext::fixed<3>, ext::hru_dim}};
  Real<2> wgen_prev_residuals{
      fields, "wgen_prev_residuals", {ext::fixed<3>, ext::hru_dim}, {.run_start = RunStart::clear}};
  // Holds elements 1 to 17 of runoff_lag for each HRU; the extent has to grow with that list.
  Real<2> runoff_lag_store{
      fields, "runoff_lag_store", {ext::fixed<17>, ext::hru_dim}, {.run_start = RunStart::clear}};
  // Has the same shape as wtab_pet_ring, 30 slots for each HRU, so a slot number valid in one is
  // valid in the other.
  Real<2> wtab_balance_ring{fields, "wtab_balance_ring", {ext::fixed<30>, ext::hru_dim}};
  Real<2> wtab_pet_ring{fields, "wtab_pet_ring", {ext::fixed<30>, ext::hru_dim}};
  Real<1> sno_tmp{fields, "sno_tmp", {ext::hru_dim}};
  Real<1> profile_water_with_ice_mm{fields, "profile_water_with_ice_mm", {ext::hru_dim}};
  Real<1> sol_ice{fields, "sol_ice", {ext::hru_dim}};
  Real<1> VOL{fields, "VOL", {ext::hru_dim}, {.lifecycle = Lifecycle::daily}};

  // Profile values of the set-up and snow and air temperatures the restore clears
  Real<1> previous_sol_sw_mm{fields, "previous_sol_sw_mm", {ext::hru_dim}};
  Real<1> profile_porosity{fields, "profile_porosity", {ext::hru_dim}};
  Real<1> profile_bulk_density{fields, "profile_bulk_density", {ext::hru_dim}};
  Real<1> previous_snow_temperature{
      fields, "previous_snow_temperature", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> previous_day_tmean{
      fields, "previous_day_tmean", {ext::hru_dim}, {.run_start = RunStart::clear}};
};

// Elements (first index) of hru_state.flow_lag_store.
namespace flow_lag {
// Numbering starts at 1. Units alternate between water depth and nitrate mass per area, so a loop
// over all four elements must not add them together.
inline constexpr int lateral_flow_mm = 1;
inline constexpr int lateral_no3_kg_ha = 2;
inline constexpr int tile_flow_mm = 3;
inline constexpr int tile_no3_kg_ha = 4;
}  // namespace flow_lag

// Elements (first index) of hru_state.runoff_lag_store.
namespace runoff_lag {
// Elements 1 and 2 match the order of hru_substep.runoff_lag_store, runoff in mm and then sediment
// in t. These numbers are not those of routed_vars: sediment is 2 here and 3 there, nitrate 5 here
// and 6 there.
inline constexpr int surface_runoff_mm = 1;
inline constexpr int sediment_t = 2;
inline constexpr int organic_n_kg_ha = 3;
inline constexpr int organic_p_kg_ha = 4;
inline constexpr int no3_kg_ha = 5;
inline constexpr int soluble_p_kg_ha = 6;
inline constexpr int active_mineral_p_kg_ha = 7;
inline constexpr int stable_mineral_p_kg_ha = 8;
// Less persistent bacteria come before persistent ones in both the runoff and the sediment pair,
// the reverse of routed_vars, where bact_p is 18 and bact_lp is 19. Copying by position would swap
// them.
inline constexpr int bact_lp_runoff = 9;
inline constexpr int bact_p_runoff = 10;
inline constexpr int bact_lp_sediment = 11;
inline constexpr int bact_p_sediment = 12;
inline constexpr int sand_t = 13;
inline constexpr int silt_t = 14;
inline constexpr int clay_t = 15;
inline constexpr int small_aggregate_t = 16;
inline constexpr int large_aggregate_t = 17;
}  // namespace runoff_lag

// Elements (first index) of hru_state.wgen_residuals and wgen_prev_residuals.
namespace wgen_residual {
// Both residual tables share this numbering, so a change here shifts the meaning of today's and
// the previous values alike.
inline constexpr int tmax = 1;
inline constexpr int tmin = 2;
inline constexpr int solar = 3;
}  // namespace wgen_residual

}  // namespace velk
