// HRU ponds, wetlands, potholes and water-use withdrawals. Pond and wetland
// volumes in m3, areas in ha, sediment concentrations in t/m3, nutrients in kg;
// pothole water in mm over the HRU, pothole sediment in t.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Holds the parameters and day-to-day contents of the water bodies inside an HRU, together with
// the withdrawals from them and from the aquifers. Parameters and contents stand side by side, and
// the options in a field's last braces tell how it begins: with a start value, cleared at the
// start of a run, or filled from another field. Those options keep the contents of one run from
// leaking into the next. Sediment is kept as a total and as five classes, and dissolved nutrients
// by the path they came in, so code that changes one part must keep the others in step.
struct hru_state_impoundments {
  // The same record name as in the identity section, so that run_start_source can name a field as
  // "hru_state.field" without regard to the section.
  FieldList fields{"hru_state"};

  // Pothole.
  Real<1> pothole_seepage_mm{fields, "pothole_seepage_mm", {ext::hru_dim}};
  // Another name for the same elements, not a running sum beside them: adding to it changes
  // pothole_seepage_mm as well.
  Table<double, 1>& pothole_seepage_total_mm = pothole_seepage_mm;
  Real<1> pothole_soluble_p_kg{fields, "pothole_soluble_p_kg", {ext::hru_dim}};
  Real<1> pothole_organic_p_kg{fields, "pothole_organic_p_kg", {ext::hru_dim}};
  Real<1> pothole_organic_n_kg{fields, "pothole_organic_n_kg", {ext::hru_dim}};
  Real<1> pothole_stable_mineral_p_kg{fields, "pothole_stable_mineral_p_kg", {ext::hru_dim}};
  Real<1> pothole_active_mineral_p_kg{fields, "pothole_active_mineral_p_kg", {ext::hru_dim}};
  Real<1> pothole_soluble_p_out_total_kg{fields, "pothole_soluble_p_out_total_kg", {ext::hru_dim}};
  // Starts at 1, so an HRU for which nothing sets the flag counts as impounding.
  Integer<1> pothole_impound_flag{fields, "pothole_impound_flag", {ext::hru_dim}, {.start = 1}};
  // Surface area (ha) = coef x volume (m3) ^ exp, for the pond and the wetland.
  Real<1> pond_area_coef{fields, "pond_area_coef", {ext::hru_dim}};
  // Coefficient and exponent belong together. With 0.02 and 0.5, a pond of 10,000 m3 covers 0.02 x
  // 100 = 2 ha and one of 40,000 m3 covers 4 ha. If volumes and areas are both scaled by f, the
  // exponent stays and the coefficient changes by f ^ (1 - exp).
  Real<1> pond_area_exp{fields, "pond_area_exp", {ext::hru_dim}};
  Real<1> wetland_area_coef{fields, "wetland_area_coef", {ext::hru_dim}};
  Real<1> wetland_area_exp{fields, "wetland_area_exp", {ext::hru_dim}};
  // Pond and wetland parameters and stores.
  Real<1> pond_chla_coef{fields, "pond_chla_coef", {ext::hru_dim}};
  Real<1> wetland_chla_coef{fields, "wetland_chla_coef", {ext::hru_dim}};
  Real<1> pond_evap_coef{fields, "pond_evap_coef", {ext::hru_dim}};
  Real<1> wetland_evap_coef{fields, "wetland_evap_coef", {ext::hru_dim}};
  // The end month is declared ahead of the start month here, the other way round from the settling
  // season below; take the two by name and not by position.
  Integer<1> pond_season_end_month{fields, "pond_season_end_month", {ext::hru_dim}};
  Integer<1> pond_season_start_month{fields, "pond_season_start_month", {ext::hru_dim}};
  // One pair of months per HRU, with no separate pair for the wetland, although pond and wetland
  // each have settling values for two periods.
  Integer<1> settling_season_start_month{fields, "settling_season_start_month", {ext::hru_dim}};
  Integer<1> settling_season_end_month{fields, "settling_season_end_month", {ext::hru_dim}};
  Integer<1> pond_target_days{fields, "pond_target_days", {ext::hru_dim}};
  // Cleared at the start of a run, so that a repeated run does not begin with the last day of the
  // run before.
  Real<1> pond_chlorophyll_a_kg{
      fields, "pond_chlorophyll_a_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pond_emergency_surface_area_ha{fields, "pond_emergency_surface_area_ha", {ext::hru_dim}};
  Real<1> pond_emergency_volume_m3{fields, "pond_emergency_volume_m3", {ext::hru_dim}};
  Real<1> pond_fraction{fields, "pond_fraction", {ext::hru_dim}};
  Real<1> pond_seepage_conductivity_mm_h{fields, "pond_seepage_conductivity_mm_h", {ext::hru_dim}};
  // Pond nitrate is split by the way it came in, so the content is the sum of three tables: 3 kg
  // from the surface, 1 kg from groundwater and 0.5 kg from lateral flow make 4.5 kg. The
  // groundwater and lateral parts begin each run empty; this one is not cleared.
  Real<1> pond_nitrate_surface_kg{fields, "pond_nitrate_surface_kg", {ext::hru_dim}};
  Real<1> pond_nitrate_groundwater_kg{
      fields, "pond_nitrate_groundwater_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pond_nitrate_lateral_kg{
      fields, "pond_nitrate_lateral_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // In t/m3 like the other pond concentrations, whereas max_sediment_concentration_mg_l is in
  // mg/l: 0.0005 t/m3 is 500 mg/l, and in 20,000 m3 it makes 10 t.
  Real<1> pond_normal_sediment_concentration{
      fields, "pond_normal_sediment_concentration", {ext::hru_dim}};
  Real<1> pond_organic_n_kg{fields, "pond_organic_n_kg", {ext::hru_dim}};
  Real<1> pond_organic_p_kg{fields, "pond_organic_p_kg", {ext::hru_dim}};
  Real<1> pond_principal_surface_area_ha{fields, "pond_principal_surface_area_ha", {ext::hru_dim}};
  Real<1> pond_stable_mineral_p_kg{
      fields, "pond_stable_mineral_p_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pond_principal_volume_m3{fields, "pond_principal_volume_m3", {ext::hru_dim}};
  Real<1> pond_secchi_depth_m{
      fields, "pond_secchi_depth_m", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pond_sediment_concentration{fields, "pond_sediment_concentration", {ext::hru_dim}};
  // Sand, clay and both aggregate classes are cleared at the start of a run, while silt takes over
  // a sediment value, so the five classes start with all the sediment as silt.
  Real<1> pond_sand_concentration{
      fields, "pond_sand_concentration", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // With 0.0005 t/m3 in the source field, silt starts at 0.0005 and the other four classes at 0,
  // which add up to the source value. Clearing silt too would lose that sediment from the classes.
  // The source is given as text, so the compiler does not notice if that field is renamed.
  Real<1> pond_silt_concentration{
      fields,
      "pond_silt_concentration",
      {ext::hru_dim},
      {.run_start = RunStart::from_field,
       .run_start_source = "hru_state.pond_sediment_concentration_run_start"}};
  Real<1> pond_clay_concentration{
      fields, "pond_clay_concentration", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pond_small_aggregate_concentration{
      fields, "pond_small_aggregate_concentration", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pond_large_aggregate_concentration{
      fields, "pond_large_aggregate_concentration", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // The pond's seepage has no run-start option, but the wetland's below needs one: it is read a
  // day later, and without the clearing the first day of a repeated run would recharge with the
  // last seepage of the previous run.
  Real<1> pond_seepage_mm{fields, "pond_seepage_mm", {ext::hru_dim}};
  // Taken up by the next day's recharge.
  Real<1> wetland_seepage_mm{
      fields, "wetland_seepage_mm", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // Soluble phosphorus has two parts, surface and groundwater, without the lateral one that
  // nitrate has; the content is the sum of both.
  Real<1> pond_soluble_p_surface_kg{fields, "pond_soluble_p_surface_kg", {ext::hru_dim}};
  Real<1> pond_soluble_p_groundwater_kg{
      fields, "pond_soluble_p_groundwater_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // Not cleared at the start of a run. Contents restored for a repeated run are rescaled from
  // impoundment_saved_share to the present share: 6,000 m3 saved at a share of 0.10 become 9,000
  // m3 at 0.15.
  Real<1> pond_volume_m3{fields, "pond_volume_m3", {ext::hru_dim}};
  // Pothole parameters and stores.
  Real<1> pothole_fraction{fields, "pothole_fraction", {ext::hru_dim}};
  Real<1> pothole_nitrate_kg{fields, "pothole_nitrate_kg", {ext::hru_dim}};
  Real<1> pothole_nitrate_decay_rate{fields, "pothole_nitrate_decay_rate", {ext::hru_dim}};
  // Starts at -1, which no conductivity can be, so an HRU without a value can be told from one
  // whose conductivity is 0. Test for a negative value before using it in a product.
  Real<1> pothole_seepage_conductivity_mm_h{
      fields, "pothole_seepage_conductivity_mm_h", {ext::hru_dim}, {.start = -1}};
  Real<1> pothole_soluble_p_decay_rate{fields, "pothole_soluble_p_decay_rate", {ext::hru_dim}};
  Real<1> pothole_normal_sediment_concentration{
      fields, "pothole_normal_sediment_concentration", {ext::hru_dim}};
  // A mass and not a concentration, unlike the pond and wetland sediment. It has to be divided by
  // the water volume in m3 before it can be compared with pothole_normal_sediment_concentration.
  Real<1> pothole_sediment_t{fields, "pothole_sediment_t", {ext::hru_dim}};
  Real<1> pothole_sand_t{fields, "pothole_sand_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // Starts a run from a sediment mass while the other four classes are cleared: 2 t in the source
  // field give 2 t of silt, and the classes again add up to the total.
  Real<1> pothole_silt_t{fields,
                         "pothole_silt_t",
                         {ext::hru_dim},
                         {.run_start = RunStart::from_field,
                          .run_start_source = "hru_state.pothole_sediment_t_run_start"}};
  Real<1> pothole_clay_t{fields, "pothole_clay_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pothole_small_aggregate_t{
      fields, "pothole_small_aggregate_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pothole_large_aggregate_t{
      fields, "pothole_large_aggregate_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // The depth is spread over the HRU, not over the pothole's own surface. 1 mm on 1 ha is 10 m3,
  // so 20 mm in an HRU of 5 ha are 1,000 m3; multiplying by pothole_surface_area_ha would give a
  // wrong volume.
  Real<1> pothole_volume_mm{fields, "pothole_volume_mm", {ext::hru_dim}};
  Real<1> pothole_tile_rate_mm{fields, "pothole_tile_rate_mm", {ext::hru_dim}};
  // Kept apart from pothole_volume_mm, which changes as the pothole fills and empties, so the
  // starting volume is still there for a later run.
  Real<1> pothole_initial_volume_mm{fields, "pothole_initial_volume_mm", {ext::hru_dim}};
  Real<1> pothole_max_volume_mm{fields, "pothole_max_volume_mm", {ext::hru_dim}};
  Real<1> pothole_inflow_mm{
      fields, "pothole_inflow_mm", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // Carried from day to day: the tile drainage reads it before the pothole's day.
  Real<1> pothole_surface_area_ha{
      fields, "pothole_surface_area_ha", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // The total load coming in, with its five classes in the tables that follow. Total and classes
  // describe the same sediment, so a sum over all six would count it twice.
  Real<1> pothole_sediment_in_t{
      fields, "pothole_sediment_in_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pothole_sand_in_t{
      fields, "pothole_sand_in_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pothole_silt_in_t{
      fields, "pothole_silt_in_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pothole_clay_in_t{
      fields, "pothole_clay_in_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pothole_small_aggregate_in_t{
      fields, "pothole_small_aggregate_in_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> pothole_large_aggregate_in_t{
      fields, "pothole_large_aggregate_in_t", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // Pond and wetland.
  Real<1> pond_secchi_coefficient{fields, "pond_secchi_coefficient", {ext::hru_dim}};
  Real<1> wetland_secchi_coefficient{fields, "wetland_secchi_coefficient", {ext::hru_dim}};
  // One factor per HRU, with no separate tables for the kinds of water body.
  Real<1> impoundment_sediment_settling_factor{
      fields, "impoundment_sediment_settling_factor", {ext::hru_dim}};
  Real<1> pothole_tile_flow_mm{fields, "pothole_tile_flow_mm", {ext::hru_dim}};
  Real<1> pond_settling_velocity_m_day{fields, "pond_settling_velocity_m_day", {ext::hru_dim}};
  Real<1> wetland_chlorophyll_a_kg{
      fields, "wetland_chlorophyll_a_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> wetland_fraction{fields, "wetland_fraction", {ext::hru_dim}};
  Real<1> wetland_seepage_conductivity_mm_h{
      fields, "wetland_seepage_conductivity_mm_h", {ext::hru_dim}};
  Real<1> wetland_max_surface_area_ha{fields, "wetland_max_surface_area_ha", {ext::hru_dim}};
  Real<1> wetland_max_volume_m3{fields, "wetland_max_volume_m3", {ext::hru_dim}};
  // Split in three parts by path like the pond's nitrate, and with the same run start: groundwater
  // and lateral parts cleared, this one not.
  Real<1> wetland_nitrate_surface_kg{fields, "wetland_nitrate_surface_kg", {ext::hru_dim}};
  Real<1> wetland_nitrate_groundwater_kg{
      fields, "wetland_nitrate_groundwater_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> wetland_nitrate_lateral_kg{
      fields, "wetland_nitrate_lateral_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> wetland_normal_surface_area_ha{fields, "wetland_normal_surface_area_ha", {ext::hru_dim}};
  Real<1> wetland_normal_sediment_concentration{
      fields, "wetland_normal_sediment_concentration", {ext::hru_dim}};
  Real<1> wetland_normal_volume_m3{fields, "wetland_normal_volume_m3", {ext::hru_dim}};
  Real<1> wetland_organic_n_kg{fields, "wetland_organic_n_kg", {ext::hru_dim}};
  Real<1> wetland_organic_p_kg{fields, "wetland_organic_p_kg", {ext::hru_dim}};
  Real<1> wetland_stable_mineral_p_kg{
      fields, "wetland_stable_mineral_p_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> wetland_secchi_depth_m{
      fields, "wetland_secchi_depth_m", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> wetland_sediment_concentration{fields, "wetland_sediment_concentration", {ext::hru_dim}};
  Real<1> wetland_soluble_p_surface_kg{fields, "wetland_soluble_p_surface_kg", {ext::hru_dim}};
  Real<1> wetland_soluble_p_groundwater_kg{
      fields, "wetland_soluble_p_groundwater_kg", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // In m3 like the pond's volume, so it cannot be added to pothole_volume_mm without the HRU's
  // area.
  Real<1> wetland_volume_m3{fields, "wetland_volume_m3", {ext::hru_dim}};
  Real<1> wetland_sand_concentration{
      fields, "wetland_sand_concentration", {ext::hru_dim}, {.run_start = RunStart::clear}};
  // As for the pond, silt alone takes over the sediment at the start of a run, but from the
  // wetland's own source field.
  Real<1> wetland_silt_concentration{
      fields,
      "wetland_silt_concentration",
      {ext::hru_dim},
      {.run_start = RunStart::from_field,
       .run_start_source = "hru_state.wetland_sediment_concentration_run_start"}};
  Real<1> wetland_clay_concentration{
      fields, "wetland_clay_concentration", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> wetland_small_aggregate_concentration{fields,
                                                "wetland_small_aggregate_concentration",
                                                {ext::hru_dim},
                                                {.run_start = RunStart::clear}};
  Real<1> wetland_large_aggregate_concentration{fields,
                                                "wetland_large_aggregate_concentration",
                                                {ext::hru_dim},
                                                {.run_start = RunStart::clear}};
  // (settling period 1..2, HRU), m/day.
  Real<2> pond_n_settling{fields, "pond_n_settling", {ext::fixed<2>, ext::hru_dim}};
  // Period first, HRU second, so both periods of an HRU are adjacent. The first index is the
  // period's number, 1 or 2, and not a month.
  Real<2> wetland_n_settling{fields, "wetland_n_settling", {ext::fixed<2>, ext::hru_dim}};
  Real<2> pond_p_settling{fields, "pond_p_settling", {ext::fixed<2>, ext::hru_dim}};
  Real<2> wetland_p_settling{fields, "wetland_p_settling", {ext::fixed<2>, ext::hru_dim}};
  // Water-use withdrawals: (HRU, month), 10^4 m3/day. HRU first, so the
  // month of a day is one run over the HRUs.
  Real<2> deep_aquifer_withdrawal{
      fields, "deep_aquifer_withdrawal", {ext::hru_dim, ext::fixed<12>}};
  // In units of 10,000 m3 a day while pond_volume_m3 is in m3: an entry of 0.5 takes 5,000 m3 from
  // the pond each day. The indexes run the other way round from the settling tables above; for HRU
  // numbers up to 12 a swapped pair would still lie inside the table and return another HRU's
  // value.
  Real<2> pond_withdrawal{fields, "pond_withdrawal", {ext::hru_dim, ext::fixed<12>}};
  Real<2> shallow_aquifer_withdrawal{
      fields, "shallow_aquifer_withdrawal", {ext::hru_dim, ext::fixed<12>}};

  // HRU general file: pothole evaporation and the values a land-use update restores
  Real<1> pothole_evap_coef{fields, "pothole_evap_coef", {ext::hru_dim}};
  // The values as they were read in, apart from the working pothole_max_volume_mm and
  // pothole_tile_rate_mm. Changes during a run belong in the working tables; written here, they
  // would be what the next land-use update restores.
  Real<1> pothole_max_volume_input{fields, "pothole_max_volume_input", {ext::hru_dim}};
  Real<1> pothole_tile_rate_input{fields, "pothole_tile_rate_input", {ext::hru_dim}};
  // The HRU share the pond and wetland contents were saved at for repeated
  // runs; restored contents are rescaled to the share the sizes have now.
  Real<1> impoundment_saved_share{fields, "impoundment_saved_share", {ext::hru_dim}};
};

}  // namespace velk
