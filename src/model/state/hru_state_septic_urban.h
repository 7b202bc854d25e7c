// HRU septic systems and their biozone, urban land, conservation structures
// and practices, the soil-carbon totals and the run-start copies.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Keeps, for each HRU, the septic-system and biozone state, the soil-carbon totals, the settings
// of urban land and conservation practices, and run-start copies of live fields. Practice factors
// start at 1 and hold until written, so the effect of a practice lasts from day to day. A copy is
// tied to its live field by the group and field name in copy_of, and several of those live fields
// are in hru_state_plants, which registers under the same group name. The copies of one water body
// belong together, since its masses and concentrations have meaning only with the volume of the
// same moment.
struct hru_state_septic_urban {
  // Shares its group name with hru_state_plants, so a field name has to be unique across the
  // structs of the group; otherwise a reference such as hru_state.LAI would be ambiguous. It comes
  // first because the tables use it while they are constructed.
  FieldList fields{"hru_state"};

  // Septic system and biozone.
  Integer<1> septic_file_flag{fields, "septic_file_flag", {ext::hru_dim}};
  Integer<1> septic_layer{fields, "septic_layer", {ext::hru_dim}};
  Integer<1> septic_failed_days{fields, "septic_failed_days", {ext::hru_dim}};
  Integer<1> septic_restore_days{fields, "septic_restore_days", {ext::hru_dim}};
  // Held as Real although septic_start_year is Integer. Comparing the two converts the integer to
  // double, which is exact for year numbers, but a fractional value here would never equal a whole
  // year.
  Real<1> septic_failure_year{fields, "septic_failure_year", {ext::hru_dim}};
  Real<1> septic_effluent_mm{fields, "septic_effluent_mm", {ext::hru_dim}};
  Real<1> septic_population{fields, "septic_population", {ext::hru_dim}};
  // In m2, while loads per area are in kg/ha: 100 m2 is 0.01 ha, so 2 kg spread over it is 200
  // kg/ha.
  Real<1> septic_drainfield_area_m2{fields, "septic_drainfield_area_m2", {ext::hru_dim}};
  Real<1> septic_bod_kg_ha{fields, "septic_bod_kg_ha", {ext::hru_dim}};
  // A second name for septic_bod_kg_ha, not a second field: it has no storage and no entry in the
  // field list, and a write through either name shows in the other. A process that needs both a
  // load and a concentration cannot keep them here at once. The reference member also leaves the
  // struct without an implicit copy assignment.
  Table<double, 1>& septic_bod_conc = septic_bod_kg_ha;
  Real<1> septic_biomass_total{fields, "septic_biomass_total", {ext::hru_dim}};
  Real<1> septic_live_biomass{fields, "septic_live_biomass", {ext::hru_dim}};
  Real<1> septic_fecal_coliform{fields, "septic_fecal_coliform", {ext::hru_dim}};
  Real<1> septic_percolation_mm{fields, "septic_percolation_mm", {ext::hru_dim}};
  Real<1> septic_biozone_depth_mm{fields, "septic_biozone_depth_mm", {ext::hru_dim}};
  Real<1> septic_biozone_thickness_mm{fields, "septic_biozone_thickness_mm", {ext::hru_dim}};
  Real<1> septic_biomass_density{fields, "septic_biomass_density", {ext::hru_dim}};
  // Soil organic carbon of the top layer and of the profile, kg/ha.
  Real<1> CMUP{fields, "CMUP", {ext::hru_dim}};
  // The profile includes the top layer, so CMUP is already part of this total and must not be
  // added to it.
  Real<1> CMTOT{fields, "CMTOT", {ext::hru_dim}};
  // Biozone coefficients.
  Real<1> septic_bod_decay_rate{fields, "septic_bod_decay_rate", {ext::hru_dim}};
  Real<1> septic_biomass_yield{fields, "septic_biomass_yield", {ext::hru_dim}};
  // Goes with septic_clogging_exp as coefficient and exponent of one relation, so a new value for
  // one calls for a check of the other. septic_sloughing_coef and septic_sloughing_exp form the
  // same kind of pair.
  Real<1> septic_clogging_coef{fields, "septic_clogging_coef", {ext::hru_dim}};
  Real<1> septic_clogging_exp{fields, "septic_clogging_exp", {ext::hru_dim}};
  Real<1> septic_coliform_dieoff_rate{fields, "septic_coliform_dieoff_rate", {ext::hru_dim}};
  Real<1> septic_tss_retention_fraction{fields, "septic_tss_retention_fraction", {ext::hru_dim}};
  Real<1> septic_mortality_rate{fields, "septic_mortality_rate", {ext::hru_dim}};
  Real<1> septic_respiration_rate{fields, "septic_respiration_rate", {ext::hru_dim}};
  Real<1> septic_sloughing_coef{fields, "septic_sloughing_coef", {ext::hru_dim}};
  Real<1> septic_sloughing_exp{fields, "septic_sloughing_exp", {ext::hru_dim}};
  Real<1> septic_nitrification_rate{fields, "septic_nitrification_rate", {ext::hru_dim}};
  Real<1> septic_denitrification_rate{fields, "septic_denitrification_rate", {ext::hru_dim}};
  Integer<1> septic_type{fields, "septic_type", {ext::hru_dim}};
  Integer<1> septic_status{fields, "septic_status", {ext::hru_dim}};
  Real<1> septic_dead_biomass{fields, "septic_dead_biomass", {ext::hru_dim}};
  Real<1> septic_p_partition_coef{fields, "septic_p_partition_coef", {ext::hru_dim}};
  Real<1> septic_p_sorption_max{fields, "septic_p_sorption_max", {ext::hru_dim}};
  // Slope and intercept describe a straight line, so at zero input the limit equals
  // septic_p_limit_intercept.
  Real<1> septic_p_limit_slope{fields, "septic_p_limit_slope", {ext::hru_dim}};
  Real<1> septic_p_limit_intercept{fields, "septic_p_limit_intercept", {ext::hru_dim}};
  Integer<1> septic_start_year{fields, "septic_start_year", {ext::hru_dim}};
  // Filter strips and grassed waterway.
  Real<1> filter_strip_width_m{fields, "filter_strip_width_m", {ext::hru_dim}};
  Real<1> filter_strip_bacteria_factor{fields, "filter_strip_bacteria_factor", {ext::hru_dim}};
  Real<1> waterway_manning_n{fields, "waterway_manning_n", {ext::hru_dim}};
  // A flag held as Real. Whole numbers such as 0 and 1 are exact in a double, so tests against
  // them work as long as no computed value is stored here. filter_strip_switch is also Real.
  Real<1> waterway_flag{fields, "waterway_flag", {ext::hru_dim}};
  // In km, while the top width and depth are in m, so an area needs a factor of 1000: 0.5 km by 3
  // m is 1500 m2.
  Real<1> waterway_length_km{fields, "waterway_length_km", {ext::hru_dim}};
  Real<1> waterway_top_width_m{fields, "waterway_top_width_m", {ext::hru_dim}};
  Real<1> waterway_depth_m{fields, "waterway_depth_m", {ext::hru_dim}};
  Real<1> waterway_slope{fields, "waterway_slope", {ext::hru_dim}};
  Real<1> waterway_sediment_coef{fields, "waterway_sediment_coef", {ext::hru_dim}};
  // Position of the next dated practice to apply.
  Integer<1> next_practice{fields, "next_practice", {ext::hru_dim}, {.start = 1}};
  // 0 none, 1 regression loads, 2 solids build-up and wash-off.
  Integer<1> urban_method{fields, "urban_method", {ext::hru_dim}};
  // Initial abstraction of the HRU's impervious surface still to be filled,
  // mm: each HRU keeps its own, from step to step and day to day.
  Real<1> impervious_abstraction_mm{fields, "impervious_abstraction_mm", {ext::hru_dim}};
  // Run-start copies of live fields.
  Real<1> LAI_run_start{fields, "LAI_run_start", {ext::hru_dim}, {.copy_of = "hru_state.LAI"}};
  // The live field is found by the text in copy_of, not through the C++ member, so changing the
  // name string of bio_ms in hru_state_plants means changing it here too.
  Real<1> bio_ms_run_start{
      fields, "bio_ms_run_start", {ext::hru_dim}, {.copy_of = "hru_state.bio_ms"}};
  Real<1> DA_ST_run_start{
      fields, "DA_ST_run_start", {ext::hru_dim}, {.copy_of = "hru_state.DA_ST"}};
  // The deep aquifer's release carries yesterday's value into today's.
  Real<1> GW_Q_D_run_start{
      fields, "GW_Q_D_run_start", {ext::hru_dim}, {.copy_of = "hru_state.GW_Q_D"}};
  // Integer like the live flag, so the copy is exact. Together with the copies of LAI, bio_ms and
  // phuacc it records one state of the plant; mixing moments could pair a growing plant with the
  // heat units of a bare field.
  Integer<1> growing_flag_run_start{
      fields, "growing_flag_run_start", {ext::hru_dim}, {.copy_of = "hru_state.growing_flag"}};
  Real<1> phuacc_run_start{
      fields, "phuacc_run_start", {ext::hru_dim}, {.copy_of = "hru_state.phuacc"}};
  // The pond's nutrients are copied as masses, so they fit only the volume of the same moment: 100
  // kg in 10,000 m3 is 10 mg/L, but in 5,000 m3 it is 20 mg/L.
  Real<1> pond_nitrate_surface_kg_run_start{fields,
                                            "pond_nitrate_surface_kg_run_start",
                                            {ext::hru_dim},
                                            {.copy_of = "hru_state.pond_nitrate_surface_kg"}};
  Real<1> pond_organic_n_kg_run_start{fields,
                                      "pond_organic_n_kg_run_start",
                                      {ext::hru_dim},
                                      {.copy_of = "hru_state.pond_organic_n_kg"}};
  Real<1> pond_organic_p_kg_run_start{fields,
                                      "pond_organic_p_kg_run_start",
                                      {ext::hru_dim},
                                      {.copy_of = "hru_state.pond_organic_p_kg"}};
  // Sediment is copied as a concentration, unlike the nutrients, so the amount it stands for
  // follows from the copied pond volume.
  Real<1> pond_sediment_concentration_run_start{
      fields,
      "pond_sediment_concentration_run_start",
      {ext::hru_dim},
      {.copy_of = "hru_state.pond_sediment_concentration"}};
  Real<1> pond_soluble_p_surface_kg_run_start{fields,
                                              "pond_soluble_p_surface_kg_run_start",
                                              {ext::hru_dim},
                                              {.copy_of = "hru_state.pond_soluble_p_surface_kg"}};
  Real<1> pond_volume_m3_run_start{
      fields, "pond_volume_m3_run_start", {ext::hru_dim}, {.copy_of = "hru_state.pond_volume_m3"}};
  Real<1> pothole_nitrate_kg_run_start{fields,
                                       "pothole_nitrate_kg_run_start",
                                       {ext::hru_dim},
                                       {.copy_of = "hru_state.pothole_nitrate_kg"}};
  Real<1> pothole_sediment_t_run_start{fields,
                                       "pothole_sediment_t_run_start",
                                       {ext::hru_dim},
                                       {.copy_of = "hru_state.pothole_sediment_t"}};
  // Pothole water is in mm, where ponds and wetlands are in m3. 1 mm over 1 ha is 10 m3, so 25 mm
  // over 4 ha is 1000 m3.
  Real<1> pothole_volume_mm_run_start{fields,
                                      "pothole_volume_mm_run_start",
                                      {ext::hru_dim},
                                      {.copy_of = "hru_state.pothole_volume_mm"}};
  Real<1> SA_ST_run_start{
      fields, "SA_ST_run_start", {ext::hru_dim}, {.copy_of = "hru_state.SA_ST"}};
  Real<1> SNO_run_start{fields, "SNO_run_start", {ext::hru_dim}, {.copy_of = "hru_state.SNO"}};
  Real<1> soil_cover_kg_ha_run_start{fields,
                                     "soil_cover_kg_ha_run_start",
                                     {ext::hru_dim},
                                     {.copy_of = "hru_state.soil_cover_kg_ha"}};
  Real<1> sol_sw_run_start{
      fields, "sol_sw_run_start", {ext::hru_dim}, {.copy_of = "hru_state.sol_sw"}};
  Real<1> MIXEF_run_start{
      fields, "MIXEF_run_start", {ext::hru_dim}, {.copy_of = "hru_state.MIXEF"}};
  // The wetland copies mirror the six pond copies, with the same units; a quantity added to one
  // set usually has a counterpart in the other.
  Real<1> wetland_nitrate_surface_kg_run_start{fields,
                                               "wetland_nitrate_surface_kg_run_start",
                                               {ext::hru_dim},
                                               {.copy_of = "hru_state.wetland_nitrate_surface_kg"}};
  Real<1> wetland_organic_n_kg_run_start{fields,
                                         "wetland_organic_n_kg_run_start",
                                         {ext::hru_dim},
                                         {.copy_of = "hru_state.wetland_organic_n_kg"}};
  Real<1> wetland_organic_p_kg_run_start{fields,
                                         "wetland_organic_p_kg_run_start",
                                         {ext::hru_dim},
                                         {.copy_of = "hru_state.wetland_organic_p_kg"}};
  Real<1> wetland_sediment_concentration_run_start{
      fields,
      "wetland_sediment_concentration_run_start",
      {ext::hru_dim},
      {.copy_of = "hru_state.wetland_sediment_concentration"}};
  Real<1> wetland_soluble_p_surface_kg_run_start{
      fields,
      "wetland_soluble_p_surface_kg_run_start",
      {ext::hru_dim},
      {.copy_of = "hru_state.wetland_soluble_p_surface_kg"}};
  // Completes the wetland set: the copied masses and the sediment concentration above refer to
  // this volume.
  Real<1> wetland_volume_m3_run_start{fields,
                                      "wetland_volume_m3_run_start",
                                      {ext::hru_dim},
                                      {.copy_of = "hru_state.wetland_volume_m3"}};
  // Conservation structures and urban land.
  Real<1> waterway_concentration_time_h{fields, "waterway_concentration_time_h", {ext::hru_dim}};
  Real<1> filter_strip_trap_fraction{fields, "filter_strip_trap_fraction", {ext::hru_dim}};
  // Counts across days, so it is not daily, and it is cleared at run start so that a dry spell at
  // the end of one run does not add build-up to the next.
  Real<1> urban_buildup_days{
      fields, "urban_buildup_days", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Integer<1> urban_type{fields, "urban_type", {ext::hru_dim}};
  // Grassed-waterway geometry and flow table: (element 1..13, HRU).
  Real<2> waterway_table{fields, "waterway_table", {ext::fixed<13>, ext::hru_dim}};
  Integer<1> urban_bmp_treated_flag{fields, "urban_bmp_treated_flag", {ext::hru_dim}};
  Real<1> filter_strip_concentrated_fraction{
      fields, "filter_strip_concentrated_fraction", {ext::hru_dim}};
  Real<1> filter_strip_area_ratio{fields, "filter_strip_area_ratio", {ext::hru_dim}};
  Real<1> filter_strip_channelized_fraction{
      fields, "filter_strip_channelized_fraction", {ext::hru_dim}};
  Real<1> filter_strip_switch{fields, "filter_strip_switch", {ext::hru_dim}};
  Real<1> residue_management_kg_ha{fields, "residue_management_kg_ha", {ext::hru_dim}};
  // Generic practice factors, 1 when no practice is in force.
  Single<1> practice_runoff_factor{
      fields, "practice_runoff_factor", {ext::hru_dim}, {.start = 1.0f}};
  // Held as Single, while the subsurface factors below are Real. Changing the type would shift
  // results slightly, since 0.7 in single precision is about 0.69999999.
  Single<1> practice_organic_n_factor{
      fields, "practice_organic_n_factor", {ext::hru_dim}, {.start = 1.0f}};
  Single<1> practice_nitrate_factor{
      fields, "practice_nitrate_factor", {ext::hru_dim}, {.start = 1.0f}};
  // Position of the HRU's last dated practice of code 11 in its list; 0: none.
  Integer<1> op11_record_index{fields, "op11_record_index", {ext::hru_dim}};
  // A factor of 1 leaves a flow unchanged, where 0 would remove it: 10 mm times 0.7 is 7 mm, times
  // 1 still 10 mm. No daily option is given, since the effect has to outlast the day the practice
  // is applied.
  Real<1> practice_subsurface_flow_factor{
      fields, "practice_subsurface_flow_factor", {ext::hru_dim}, {.start = 1.0}};
  Real<1> practice_subsurface_sediment_factor{
      fields, "practice_subsurface_sediment_factor", {ext::hru_dim}, {.start = 1.0}};
  Real<1> practice_subsurface_organic_p_factor{
      fields, "practice_subsurface_organic_p_factor", {ext::hru_dim}, {.start = 1.0}};
  Real<1> practice_subsurface_organic_n_factor{
      fields, "practice_subsurface_organic_n_factor", {ext::hru_dim}, {.start = 1.0}};
  // Tile nitrate has a factor of its own beside practice_subsurface_nitrate_factor, so a practice
  // can act on one path and leave the other at 1.
  Real<1> practice_tile_nitrate_factor{
      fields, "practice_tile_nitrate_factor", {ext::hru_dim}, {.start = 1.0}};
  Integer<1> urban_infiltration_bmp_flag{fields, "urban_infiltration_bmp_flag", {ext::hru_dim}};

  // Further generic practice factors, 1 when no practice is in force.
  Single<1> practice_sediment_factor{
      fields, "practice_sediment_factor", {ext::hru_dim}, {.start = 1.0f}};
  // Particulate and soluble P are separate, so a practice that holds back sediment need not touch
  // dissolved P: with factors 0.6 and 1, 5 kg/ha of particulate P becomes 3 while 2 kg/ha of
  // soluble P stays 2.
  Single<1> practice_particulate_p_factor{
      fields, "practice_particulate_p_factor", {ext::hru_dim}, {.start = 1.0f}};
  Single<1> practice_soluble_p_factor{
      fields, "practice_soluble_p_factor", {ext::hru_dim}, {.start = 1.0f}};
  Single<1> practice_bacteria_factor{
      fields, "practice_bacteria_factor", {ext::hru_dim}, {.start = 1.0f}};
  // Real like the subsurface factors, whereas the four factors just above are Single.
  Real<1> practice_groundwater_soluble_p_factor{
      fields, "practice_groundwater_soluble_p_factor", {ext::hru_dim}, {.start = 1.0}};
  Real<1> practice_subsurface_nitrate_factor{
      fields, "practice_subsurface_nitrate_factor", {ext::hru_dim}, {.start = 1.0}};
};

}  // namespace velk
