// One record per reach: channel geometry and rating, channel erosion and
// deposition, sediment in and along the channel, in-stream water quality and
// pesticide, bank storage, water temperature coefficients and salt factors.
// Indexed by reach number; reach n is the main channel of subbasin n.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Gathers the tables that channel routing keeps per reach, from parameters to carried-over
// contents. Each table is built from the shared field list, its own name as text, its extents and,
// for some, a rule for the start of a run: clear it, refill it from another field or hold a copy
// of one. Contents such as stored water and dissolved nutrients are cleared, while the channel
// depth is refilled from its initial value. The extents differ between tables, so an index that
// fits one table need not fit another.
struct reach_state {
  // Has to stay the first member: C++ initialises members in the order they are declared, and
  // every table below takes this list in its initialiser. The text "reach_state" is also the
  // prefix of the names used in copy_of and run_start_source, so a rename must cover those
  // strings.
  FieldList fields{"reach_state"};

  // Water temperature = slope x air temperature + intercept, by season (deg C).
  Real<1> water_temp_winter_intercept{fields, "water_temp_winter_intercept", {ext::hru_dim}};
  // The eight season coefficients are sized by the HRU extent, unlike the rest of the record. With
  // a slope of 0.8 and an intercept of 4, an air temperature of 10 deg C gives water at 0.8 x 10 +
  // 4 = 12 deg C.
  Real<1> water_temp_winter_slope{fields, "water_temp_winter_slope", {ext::hru_dim}};
  Real<1> water_temp_summer_intercept{fields, "water_temp_summer_intercept", {ext::hru_dim}};
  Real<1> water_temp_summer_slope{fields, "water_temp_summer_slope", {ext::hru_dim}};
  Real<1> water_temp_spring_intercept{fields, "water_temp_spring_intercept", {ext::hru_dim}};
  Real<1> water_temp_spring_slope{fields, "water_temp_spring_slope", {ext::hru_dim}};
  Real<1> water_temp_fall_intercept{fields, "water_temp_fall_intercept", {ext::hru_dim}};
  Real<1> water_temp_fall_slope{fields, "water_temp_fall_slope", {ext::hru_dim}};
  // Channel, bank storage, water quality and sediment of the reach.
  Real<1> algae_mg_l{fields, "algae_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  // The extent reach_or_subbasin_plus1 marks tables that must accept more than plain reach
  // numbers; do not narrow it to reach_dim without checking every index used on the table.
  Real<1> bank_alpha_per_day{fields, "bank_alpha_per_day", {ext::reach_or_subbasin_plus1}};
  Real<1> bank_recession_factor{fields, "bank_recession_factor", {ext::reach_or_subbasin_plus1}};
  // The clear at run start keeps the last concentration of one run from becoming the first of the
  // next. The same holds for the other in-stream concentrations that carry this option.
  Real<1> ammonium_mg_l{fields, "ammonium_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> bank_storage_m3{
      fields, "bank_storage_m3", {ext::reach_dim}, {.run_start = RunStart::clear}};
  // Nitrogen moves along a chain: organic N is hydrolysed to ammonium, which is oxidised to
  // nitrite and then to nitrate. What one rate takes from its source must be added to the next
  // form, or the nitrogen balance no longer closes.
  Real<1> ammonium_oxidation_rate{fields, "ammonium_oxidation_rate", {ext::reach_dim}};
  Real<1> nitrite_oxidation_rate{fields, "nitrite_oxidation_rate", {ext::reach_dim}};
  Real<1> organic_n_hydrolysis_rate{fields, "organic_n_hydrolysis_rate", {ext::reach_dim}};
  Real<1> organic_p_mineralization_rate{fields, "organic_p_mineralization_rate", {ext::reach_dim}};
  Real<1> bank_bulk_density{fields, "bank_bulk_density", {ext::reach_dim}};
  Real<1> channel_erodibility_factor{fields, "channel_erodibility_factor", {ext::reach_dim}};
  Real<1> channel_cover_factor{fields, "channel_cover_factor", {ext::reach_dim}};
  // Median particle diameter in micrometres: 500 here is 0.5 mm, or 0.0005 m, so a formula in
  // metres needs the factor 1e-6.
  Real<1> bank_d50_um{fields, "bank_d50_um", {ext::reach_dim}};
  Integer<1> sediment_equation{
      fields, "sediment_equation", {ext::reach_dim}};  // 0 simplified Bagnold .. 4 Yang
  // Of the initial geometry values, only initial_depth_m is tied to a working field by a run-start
  // rule; length, slope and width have no such link here.
  Real<1> initial_length_km{fields, "initial_length_km", {ext::reach_dim}};
  // A content of the eroded material, not of the water: 2 t of sediment at 500 mg/kg carry 1 kg of
  // organic N.
  Real<1> eroded_organic_n_mg_kg{fields, "eroded_organic_n_mg_kg", {ext::reach_dim}};
  Real<1> eroded_organic_p_mg_kg{fields, "eroded_organic_p_mg_kg", {ext::reach_dim}};
  Real<1> organic_n_from_erosion_kg{fields, "organic_n_from_erosion_kg", {ext::reach_dim}};
  Real<1> organic_p_from_erosion_kg{fields, "organic_p_from_erosion_kg", {ext::reach_dim}};
  Real<1> initial_slope{fields, "initial_slope", {ext::reach_dim}};
  Real<1> width_depth_ratio{fields, "width_depth_ratio", {ext::reach_dim}};
  Real<1> initial_width_m{fields, "initial_width_m", {ext::reach_dim}};
  // (reach, month)
  Real<2> monthly_erodibility{fields, "monthly_erodibility", {ext::reach_dim, ext::fixed<12>}};
  Real<1> chlorophyll_a{fields, "chlorophyll_a", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> pesticide_water_mg_m3{
      fields, "pesticide_water_mg_m3", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> pesticide_partition_coef{fields, "pesticide_partition_coef", {ext::reach_dim}};
  Real<1> pesticide_mixing_velocity{fields, "pesticide_mixing_velocity", {ext::reach_dim}};
  // Read by subbasin number too (the lag of runoff-borne pesticide).
  Real<1> pesticide_reaction_rate{
      fields, "pesticide_reaction_rate", {ext::reach_or_subbasin_plus1}};
  Real<1> pesticide_resuspension_velocity{
      fields, "pesticide_resuspension_velocity", {ext::reach_dim}};
  Real<1> pesticide_settling_velocity{fields, "pesticide_settling_velocity", {ext::reach_dim}};
  Real<1> pesticide_volatilization_velocity{
      fields, "pesticide_volatilization_velocity", {ext::reach_dim}};
  Real<1> water_depth_m{fields, "water_depth_m", {ext::reach_dim}};
  Real<1> soluble_p_mg_l{
      fields, "soluble_p_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  // A volume per step, not a rate. After the clear, the first step of a run finds zero for both
  // the previous inflow and the previous outflow.
  Real<1> prev_step_inflow{
      fields, "prev_step_inflow", {ext::reach_dim}, {.run_start = RunStart::clear}};  // m3
  Real<1> prev_step_outflow{
      fields, "prev_step_outflow", {ext::reach_dim}, {.run_start = RunStart::clear}};  // m3
  Integer<1> hold_outflow_flag{
      fields, "hold_outflow_flag", {ext::reach_dim}};  // 1: the outflow is held in storage
  Real<1> nitrate_mg_l{fields, "nitrate_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> nitrite_mg_l{fields, "nitrite_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> organic_n_mg_l{
      fields, "organic_n_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> organic_p_mg_l{
      fields, "organic_p_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  // The source is named as "record.field" text, so the compiler does not notice when
  // bed_pesticide_mg_m3 is renamed. The bed has this copy because its content is not cleared at
  // run start, whereas the content of the water column is.
  Real<1> bed_pesticide_saved{fields,
                              "bed_pesticide_saved",
                              {ext::reach_dim},
                              {.copy_of = "reach_state.bed_pesticide_mg_m3"}};
  Real<1> bacteria_lp{fields, "bacteria_lp", {ext::reach_dim}};
  Real<1> bacteria_p{fields, "bacteria_p", {ext::reach_dim}};
  Real<1> cbod_mg_l{fields, "cbod_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  // A run starts at zero oxygen, not at saturation, until routing writes a value.
  Real<1> dissolved_oxygen_mg_l{
      fields, "dissolved_oxygen_mg_l", {ext::reach_dim}, {.run_start = RunStart::clear}};
  // The reach is empty when a run starts, so code that divides a load by this volume must expect
  // zero.
  Real<1> storage_m3{fields, "storage_m3", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> cbod_decay_rate{fields, "cbod_decay_rate", {ext::reach_dim}};
  Real<1> reaeration_rate{fields, "reaeration_rate", {ext::reach_dim}};
  Real<1> cbod_settling_rate{fields, "cbod_settling_rate", {ext::reach_dim}};
  Real<1> benthic_oxygen_demand{fields, "benthic_oxygen_demand", {ext::reach_dim}};
  Real<1> algae_settling_rate{fields, "algae_settling_rate", {ext::reach_dim}};
  Real<1> benthic_p_source_rate{fields, "benthic_p_source_rate", {ext::reach_dim}};
  Real<1> benthic_nh4_source_rate{fields, "benthic_nh4_source_rate", {ext::reach_dim}};
  Real<1> organic_n_settling_rate{fields, "organic_n_settling_rate", {ext::reach_dim}};
  Real<1> organic_p_settling_rate{fields, "organic_p_settling_rate", {ext::reach_dim}};
  // Links the bed concentration to a mass per area: 20 mg/m3 in an active layer of 0.03 m is 0.6
  // mg per m2 of bed.
  Real<1> active_bed_depth_m{fields, "active_bed_depth_m", {ext::reach_dim}};
  Real<1> pesticide_burial_velocity{fields, "pesticide_burial_velocity", {ext::reach_dim}};
  Real<1> bed_pesticide_mg_m3{fields, "bed_pesticide_mg_m3", {ext::reach_dim}};
  Real<1> bed_pesticide_reaction_rate{
      fields, "bed_pesticide_reaction_rate", {ext::reach_or_subbasin_plus1}};
  // Cleared together with storage_m3, so that no sediment is left without water. As a
  // concentration, 0.5 t in 1000 m3 is 500 mg/L.
  Real<1> sediment_storage_t{
      fields, "sediment_storage_t", {ext::reach_dim}, {.run_start = RunStart::clear}};
  Real<1> ch_vel{fields, "ch_vel", {ext::reach_dim}};  // m/s
  // The four bank fractions are shares of one material, for example 0.3 + 0.4 + 0.2 + 0.1 = 1.
  // Changing one means adjusting the others; the bed has its own four.
  Real<1> bank_sand_fraction{fields, "bank_sand_fraction", {ext::reach_dim}};
  Real<1> bank_silt_fraction{fields, "bank_silt_fraction", {ext::reach_dim}};
  Real<1> bank_clay_fraction{fields, "bank_clay_fraction", {ext::reach_dim}};
  Real<1> bank_gravel_fraction{fields, "bank_gravel_fraction", {ext::reach_dim}};
  Real<1> bed_sand_fraction{fields, "bed_sand_fraction", {ext::reach_dim}};
  Real<1> bed_silt_fraction{fields, "bed_silt_fraction", {ext::reach_dim}};
  Real<1> bed_clay_fraction{fields, "bed_clay_fraction", {ext::reach_dim}};
  Real<1> bed_gravel_fraction{fields, "bed_gravel_fraction", {ext::reach_dim}};
  Real<1> bed_bulk_density{fields, "bed_bulk_density", {ext::reach_dim}};
  Real<1> bed_d50_um{fields, "bed_d50_um", {ext::reach_dim}};
  // Goes with the critical shear of the same surface. In the usual excess-shear form, a
  // coefficient of 0.1, a shear of 5 and a critical shear of 3 give 0.1 x (5 - 3) = 0.2, and no
  // erosion at or below 3.
  Real<1> bank_erodibility_coef{fields, "bank_erodibility_coef", {ext::reach_dim}};
  Real<1> bed_erodibility_coef{fields, "bed_erodibility_coef", {ext::reach_dim}};
  Real<1> bank_critical_shear{fields, "bank_critical_shear", {ext::reach_dim}};
  Real<1> bed_critical_shear{fields, "bed_critical_shear", {ext::reach_dim}};
  Real<1> floodplain_deposit_t{fields, "floodplain_deposit_t", {ext::reach_dim}};
  // Silt and clay of the flood-plain deposit, t.
  Real<1> floodplain_silt_t{fields, "floodplain_silt_t", {ext::reach_dim}};
  Real<1> floodplain_clay_t{fields, "floodplain_clay_t", {ext::reach_dim}};
  // Holds the earlier deposit so that a change can be told from the total: 12 t now and 10 t
  // before means 2 t added. It must be taken before the current value is updated, or the
  // difference is lost.
  Real<1> floodplain_deposit_prev_t{fields, "floodplain_deposit_prev_t", {ext::reach_dim}};
  Real<1> channel_deposit_t{fields, "channel_deposit_t", {ext::reach_dim}};
  Real<1> channel_deposit_prev_t{fields, "channel_deposit_prev_t", {ext::reach_dim}};
  // The six classes follow the order sand, silt, clay, small aggregate, large aggregate, gravel,
  // as in the suspended tables below and in reach_day. A class added or dropped in one set has to
  // change in the others too.
  Real<1> deposit_sand_t{fields, "deposit_sand_t", {ext::reach_dim}};
  Real<1> deposit_silt_t{fields, "deposit_silt_t", {ext::reach_dim}};
  Real<1> deposit_clay_t{fields, "deposit_clay_t", {ext::reach_dim}};
  Real<1> deposit_small_aggregate_t{fields, "deposit_small_aggregate_t", {ext::reach_dim}};
  Real<1> deposit_large_aggregate_t{fields, "deposit_large_aggregate_t", {ext::reach_dim}};
  Real<1> deposit_gravel_t{fields, "deposit_gravel_t", {ext::reach_dim}};
  // Masses in t, whereas reservoir_state holds the same classes in t/m3; moving sediment between
  // the two needs the water volume.
  Real<1> suspended_sand_t{fields, "suspended_sand_t", {ext::reach_dim}};
  Real<1> suspended_silt_t{fields, "suspended_silt_t", {ext::reach_dim}};
  Real<1> suspended_clay_t{fields, "suspended_clay_t", {ext::reach_dim}};
  Real<1> suspended_small_aggregate_t{fields, "suspended_small_aggregate_t", {ext::reach_dim}};
  Real<1> suspended_large_aggregate_t{fields, "suspended_large_aggregate_t", {ext::reach_dim}};
  Real<1> suspended_gravel_t{fields, "suspended_gravel_t", {ext::reach_dim}};
  Real<1> bank_revap_coef{fields, "bank_revap_coef", {ext::reach_or_subbasin_plus1}};
  Real<1> main_channel_length_km{fields, "main_channel_length_km", {ext::reach_or_subbasin_plus1}};
  // Refilled from initial_depth_m at run start, so a depth changed during a run does not carry
  // over: a channel that starts at 1.5 m and ends at 1.7 m starts the next run at 1.5 m again.
  Real<1> main_channel_depth_m{
      fields,
      "main_channel_depth_m",
      {ext::reach_or_subbasin_plus1},
      {.run_start = RunStart::from_field, .run_start_source = "reach_state.initial_depth_m"}};
  Real<1> main_channel_side_slope{
      fields, "main_channel_side_slope", {ext::reach_or_subbasin_plus1}};
  // Must be filled before the run-start refill of main_channel_depth_m, and must keep the same
  // extent as that table.
  Real<1> initial_depth_m{fields, "initial_depth_m", {ext::reach_or_subbasin_plus1}};
  Real<1> peak_rate_factor{fields, "peak_rate_factor", {ext::reach_dim}};
  // In the simplified Bagnold form the capacity is coef x velocity ^ exp: 0.0001 with an exponent
  // of 1.5 and 4 m/s gives 0.0001 x 8 = 0.0008. The exponent makes the result steep in velocity.
  Real<1> sediment_capacity_coef{fields, "sediment_capacity_coef", {ext::reach_dim}};
  Real<1> sediment_capacity_exp{fields, "sediment_capacity_exp", {ext::reach_dim}};
  Real<1> drainage_area_km2{fields, "drainage_area_km2", {ext::reach_or_subbasin_plus1}};
  // Channel rating: (value 1..13, reach).
  Real<2> hydraulic_table{fields, "hydraulic_table", {ext::fixed<13>, ext::reach_dim}};
  Real<1> water_temperature_c{fields, "water_temperature_c", {ext::reach_dim}};
  // (reach, month)
  Single<2> monthly_salt_factor{fields, "monthly_salt_factor", {ext::reach_dim, ext::fixed<12>}};
  Single<1> salt_passthrough{fields, "salt_passthrough", {ext::reach_dim}};
  // Bankfull values of sub-daily routing, per subbasin number.
  Real<1> manning_slope_factor{fields, "manning_slope_factor", {ext::subbasin_dim}};
  Real<1> effective_side_slope{fields, "effective_side_slope", {ext::subbasin_dim}};
  Real<1> bankfull_flow_m3_s{fields, "bankfull_flow_m3_s", {ext::subbasin_dim}};
  Real<1> bankfull_area_m2{fields, "bankfull_area_m2", {ext::subbasin_dim}};
  // Area over wetted perimeter is the hydraulic radius: 20 m2 over 16 m gives 1.25 m. The bankfull
  // values depend on the same channel shape, so a changed depth or width outdates them together.
  Real<1> bankfull_wetted_perimeter_m{fields, "bankfull_wetted_perimeter_m", {ext::subbasin_dim}};
};

}  // namespace velk
