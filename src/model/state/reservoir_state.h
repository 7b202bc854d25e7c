// One record per reservoir, indexed by reservoir number: spillway points and
// surface-area relation, operation rules, water, sediment, nutrient and
// pesticide contents and lake water-quality parameters.
#pragma once

#include <cstdint>

#include "model/table/extents.h"

namespace velk {

// Keeps what each reservoir is and what it holds: shape and operation rules next to contents that
// change as it is routed. Starting contents have saved copies, declared by the name of their
// source field, while the sediment classes, chlorophyll and Secchi depth get their values at run
// start by a clear or a refill. Some contents are masses and others concentrations, so a change of
// volume affects them differently. Most tables are indexed by reservoir alone; those with a month
// or settling period need their index order checked.
struct reservoir_state {
  FieldList fields{"reservoir_state"};

  // Surface area (ha) = area_coef x volume (m3) ^ area_exp.
  Real<1> area_coef{fields, "area_coef", {ext::reservoir_dim}};
  // With area_coef 0.01 and an exponent of 0.5, a volume of 1,000,000 m3 gives 0.01 x 1000 = 10
  // ha. An exponent below 1 makes the area grow more slowly than the volume.
  Real<1> area_exp{fields, "area_exp", {ext::reservoir_dim}};
  Real<1> chla_coef{fields, "chla_coef", {ext::reservoir_dim}};
  Real<1> evaporation_coef{fields, "evaporation_coef", {ext::reservoir_dim}};
  Integer<1> flood_season_first_month{fields, "flood_season_first_month", {ext::reservoir_dim}};
  Integer<1> flood_season_last_month{fields, "flood_season_last_month", {ext::reservoir_dim}};
  // First and last month mark off one of the two settling periods, which are the first index of
  // n_settling_rate and p_settling_rate.
  Integer<1> settling_period_first_month{
      fields, "settling_period_first_month", {ext::reservoir_dim}};
  Integer<1> settling_period_last_month{fields, "settling_period_last_month", {ext::reservoir_dim}};
  Integer<1> outflow_method{fields, "outflow_method", {ext::reservoir_dim}};
  Integer<1> start_year{fields, "start_year", {ext::reservoir_dim}};
  Real<1> pesticide_water_mg_m3{fields, "pesticide_water_mg_m3", {ext::reservoir_dim}};
  Real<1> pesticide_partition_coef{fields, "pesticide_partition_coef", {ext::reservoir_dim}};
  Real<1> pesticide_mixing_velocity{fields, "pesticide_mixing_velocity", {ext::reservoir_dim}};
  Real<1> pesticide_reaction_rate{fields, "pesticide_reaction_rate", {ext::reservoir_dim}};
  Real<1> pesticide_resuspension_velocity{
      fields, "pesticide_resuspension_velocity", {ext::reservoir_dim}};
  Real<1> pesticide_settling_velocity{fields, "pesticide_settling_velocity", {ext::reservoir_dim}};
  Real<1> pesticide_volatilization_velocity{
      fields, "pesticide_volatilization_velocity", {ext::reservoir_dim}};
  Real<1> active_bed_depth_m{fields, "active_bed_depth_m", {ext::reservoir_dim}};
  Real<1> pesticide_burial_velocity{fields, "pesticide_burial_velocity", {ext::reservoir_dim}};
  Real<1> bed_pesticide_mg_m3{fields, "bed_pesticide_mg_m3", {ext::reservoir_dim}};
  Real<1> bed_pesticide_reaction_rate{fields, "bed_pesticide_reaction_rate", {ext::reservoir_dim}};
  // Temperature base of the settling rate. In the usual form, rate x theta ^ (T - 20), a theta of
  // 1.08 at 22 deg C raises the rate by the factor 1.1664, and a theta of 1 switches the
  // correction off.
  Real<1> n_settling_theta{fields, "n_settling_theta", {ext::reservoir_dim}};
  Real<1> p_settling_theta{fields, "p_settling_theta", {ext::reservoir_dim}};
  Real<1> n_equilibrium_mg_l{fields, "n_equilibrium_mg_l", {ext::reservoir_dim}};
  Real<1> p_equilibrium_mg_l{fields, "p_equilibrium_mg_l", {ext::reservoir_dim}};
  Integer<1> start_month{fields, "start_month", {ext::reservoir_dim}};
  Integer<1> target_days{fields, "target_days", {ext::reservoir_dim}};
  Real<1> min_release{fields, "min_release", {ext::reservoir_dim}};
  // Run-start copies.
  Real<1> pesticide_water_saved{fields,
                                "pesticide_water_saved",
                                {ext::reservoir_dim},
                                {.copy_of = "reservoir_state.pesticide_water_mg_m3"}};
  // Each of the ten saved tables names its source as text, so renaming a source field means
  // changing the string as well. The sources themselves carry no run-start option.
  Real<1> bed_pesticide_saved{fields,
                              "bed_pesticide_saved",
                              {ext::reservoir_dim},
                              {.copy_of = "reservoir_state.bed_pesticide_mg_m3"}};
  Real<1> ammonia_saved{
      fields, "ammonia_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.ammonia_kg"}};
  Real<1> nitrite_saved{
      fields, "nitrite_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.nitrite_kg"}};
  Real<1> nitrate_saved{
      fields, "nitrate_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.nitrate_kg"}};
  Real<1> organic_n_saved{
      fields, "organic_n_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.organic_n_kg"}};
  Real<1> organic_p_saved{
      fields, "organic_p_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.organic_p_kg"}};
  // Used twice: as the copy of sediment_t_m3 and as the run-start source of silt_t_m3.
  Real<1> sediment_saved{
      fields, "sediment_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.sediment_t_m3"}};
  Real<1> soluble_p_saved{
      fields, "soluble_p_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.soluble_p_kg"}};
  Real<1> volume_saved{
      fields, "volume_saved", {ext::reservoir_dim}, {.copy_of = "reservoir_state.volume_m3"}};
  // Contents, spillway points, operation and weir outflow.
  Real<1> chlorophyll_a{
      fields, "chlorophyll_a", {ext::reservoir_dim}, {.run_start = RunStart::clear}};
  Real<1> emergency_area_ha{fields, "emergency_area_ha", {ext::reservoir_dim}};
  Real<1> emergency_volume_m3{fields, "emergency_volume_m3", {ext::reservoir_dim}};
  Real<1> bottom_conductivity{fields, "bottom_conductivity", {ext::reservoir_dim}};
  // Nutrients are masses, so released water must take its share out of them: 200 kg in 100,000 m3
  // is 2 mg/L, and releasing a tenth of the water at that concentration removes 20 kg.
  Real<1> ammonia_kg{fields, "ammonia_kg", {ext::reservoir_dim}};
  Real<1> nitrite_kg{fields, "nitrite_kg", {ext::reservoir_dim}};
  Real<1> nitrate_kg{fields, "nitrate_kg", {ext::reservoir_dim}};
  // In t/m3, where 0.0005 is 500 mg/L.
  Real<1> equilibrium_sediment_t_m3{fields, "equilibrium_sediment_t_m3", {ext::reservoir_dim}};
  Real<1> organic_n_kg{fields, "organic_n_kg", {ext::reservoir_dim}};
  Real<1> organic_p_kg{fields, "organic_p_kg", {ext::reservoir_dim}};
  // The principal and emergency points are enough to fix the area relation. With 100 ha at
  // 1,000,000 m3 and 200 ha at 4,000,000 m3, the exponent is log 2 / log 4 = 0.5 and the
  // coefficient 100 / 1000 = 0.1. Equal volumes would make the divisor log 1 = 0.
  Real<1> principal_area_ha{fields, "principal_area_ha", {ext::reservoir_dim}};
  Real<1> principal_volume_m3{fields, "principal_volume_m3", {ext::reservoir_dim}};
  Real<1> avg_release_m3_day{fields, "avg_release_m3_day", {ext::reservoir_dim}};
  Real<1> secchi_depth_m{
      fields, "secchi_depth_m", {ext::reservoir_dim}, {.run_start = RunStart::clear}};
  Real<1> sediment_t_m3{fields, "sediment_t_m3", {ext::reservoir_dim}};
  Real<1> sand_t_m3{fields, "sand_t_m3", {ext::reservoir_dim}, {.run_start = RunStart::clear}};
  // All sediment present at run start counts as silt, and the other five classes are cleared, so
  // the six add up to the saved total: 0.0005 t/m3 becomes 0.0005 of silt and 0 of the rest. The
  // saved value must be in place before this refill.
  Real<1> silt_t_m3{
      fields,
      "silt_t_m3",
      {ext::reservoir_dim},
      {.run_start = RunStart::from_field, .run_start_source = "reservoir_state.sediment_saved"}};
  Real<1> clay_t_m3{fields, "clay_t_m3", {ext::reservoir_dim}, {.run_start = RunStart::clear}};
  Real<1> small_aggregate_t_m3{
      fields, "small_aggregate_t_m3", {ext::reservoir_dim}, {.run_start = RunStart::clear}};
  Real<1> large_aggregate_t_m3{
      fields, "large_aggregate_t_m3", {ext::reservoir_dim}, {.run_start = RunStart::clear}};
  Real<1> gravel_t_m3{fields, "gravel_t_m3", {ext::reservoir_dim}, {.run_start = RunStart::clear}};
  Real<1> soluble_p_kg{fields, "soluble_p_kg", {ext::reservoir_dim}};
  // Needed because a reservoir number is not a subbasin number, whereas reach n belongs to
  // subbasin n.
  Integer<1> subbasin{fields, "subbasin", {ext::reservoir_dim}};
  Real<1> volume_m3{fields, "volume_m3", {ext::reservoir_dim}};
  Real<1> secchi_coef{fields, "secchi_coef", {ext::reservoir_dim}};
  Real<1> settling_decay{fields, "settling_decay", {ext::reservoir_dim}};
  Real<1> target_fraction{fields, "target_fraction", {ext::reservoir_dim}};
  Real<1> weir_factor_1{fields, "weir_factor_1", {ext::reservoir_dim}};
  Real<1> weir_factor_2{fields, "weir_factor_2", {ext::reservoir_dim}};
  Real<1> weir_factor_3{fields, "weir_factor_3", {ext::reservoir_dim}};
  Real<1> stage_area_coef{fields, "stage_area_coef", {ext::reservoir_dim}};
  Real<1> stage_volume_linear{fields, "stage_volume_linear", {ext::reservoir_dim}};
  Real<1> stage_volume_quadratic{fields, "stage_volume_quadratic", {ext::reservoir_dim}};
  Real<1> water_use_return_fraction{fields, "water_use_return_fraction", {ext::reservoir_dim}};
  // The mass that goes with pesticide_water_mg_m3: 2 mg/m3 in 1,000,000 m3 is 2,000,000 mg. A
  // change to the volume or to either form leaves the other out of step until it is worked out
  // again.
  Real<1> pesticide_water_mg{fields, "pesticide_water_mg", {ext::reservoir_dim}};
  Real<1> pesticide_bed_mg{fields, "pesticide_bed_mg", {ext::reservoir_dim}};
  // (settling period, reservoir)
  Real<2> n_settling_rate{fields, "n_settling_rate", {ext::fixed<2>, ext::reservoir_dim}};
  Real<2> p_settling_rate{fields, "p_settling_rate", {ext::fixed<2>, ext::reservoir_dim}};
  // (month, reservoir)
  Real<2> max_outflow{fields, "max_outflow", {ext::fixed<12>, ext::reservoir_dim}};
  Real<2> min_outflow{fields, "min_outflow", {ext::fixed<12>, ext::reservoir_dim}};
  // The month comes first in these tables, but measured_monthly_outflow takes the reservoir first.
  // Both indexes are plain numbers, so swapping them is easy to overlook.
  Real<2> target_storage{fields, "target_storage", {ext::fixed<12>, ext::reservoir_dim}};
  Real<2> water_use{fields, "water_use", {ext::fixed<12>, ext::reservoir_dim}};
  Real<1> settling_velocity{fields, "settling_velocity", {ext::reservoir_dim}};
  // (reservoir, month, year index), m3/day
  Real<3> measured_monthly_outflow{
      fields, "measured_monthly_outflow", {ext::reservoir_dim, ext::fixed<12>, ext::year_dim}};

  // Held once for all reservoirs: the last reservoir file read sets them.
  VELK_SCALAR(std::int32_t, release_steps_per_day);
  // One value for the whole model, unlike outflow_method, which can differ from reservoir to
  // reservoir.
  VELK_SCALAR(std::int32_t, nutrient_method);
};

}  // namespace velk
