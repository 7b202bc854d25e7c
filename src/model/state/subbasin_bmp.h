// The sedimentation-filtration and retention-irrigation basin slots of every subbasin.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Indexed (subbasin, slot 1..10). Sed-Fil basin k and RI basin k share slot k;
// their fields are independent. Slots 1 to subbasin_state.sedfil_count hold
// Sed-Fil basins, slots 1 to subbasin_state.ri_count RI basins.
struct subbasin_bmp {
  // Must stay the first member: C++ initializes members in declaration order, and every field
  // below takes this list in its initializer. The texts follow the member names, and other state
  // structs refer to a value as list name, dot, field name (run_control.random_generator_cycles),
  // so rename a member and its text together.
  FieldList fields{"subbasin_bmp"};

  // Sedimentation-filtration basins: parameters, design sizes, state.
  Real<2> sedfil_runoff_fraction{
      fields, "sedfil_runoff_fraction", {ext::subbasin_dim, ext::fixed<10>}};
  // The slot extent 10 is written out in each field, so a change to the number of slots has to
  // reach all of them, in both basin groups.
  Integer<2> sedfil_user_size{fields, "sedfil_user_size", {ext::subbasin_dim, ext::fixed<10>}};
  Integer<2> sedfil_type{fields, "sedfil_type", {ext::subbasin_dim, ext::fixed<10>}};
  // Month and year are separate fields, so neither settles a start date alone: for a start in
  // month 6 of 2001, March 2002 is later although 3 < 6. The year has to be compared first.
  Real<2> sedfil_start_month{fields, "sedfil_start_month", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_start_year{fields, "sedfil_start_year", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_pond_surface_area_m2{
      fields, "sedfil_pond_surface_area_m2", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_pond_volume_m3{
      fields, "sedfil_pond_volume_m3", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_pond_drain_diameter_mm{
      fields, "sedfil_pond_drain_diameter_mm", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_pond_sed_conc{fields, "sedfil_pond_sed_conc", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_pond_equilibrium_conc{
      fields, "sedfil_pond_equilibrium_conc", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_filter_surface_area_m2{
      fields, "sedfil_filter_surface_area_m2", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_filter_area_fraction{
      fields, "sedfil_filter_area_fraction", {ext::subbasin_dim, ext::fixed<10>}};
  // Depths of the Sed-Fil basins are in mm but areas in m2 and volumes in m3, so depth times area
  // needs a factor of 0.001: 500 mm over 20 m2 is 10 m3.
  Real<2> sedfil_filter_depth_mm{
      fields, "sedfil_filter_depth_mm", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_max_ponding_mm{
      fields, "sedfil_max_ponding_mm", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_filter_drain_diameter_mm{
      fields, "sedfil_filter_drain_diameter_mm", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_filter_ksat_mm_hr{
      fields, "sedfil_filter_ksat_mm_hr", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_particle_size_mm{
      fields, "sedfil_particle_size_mm", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_media_grain_size_mm{
      fields, "sedfil_media_grain_size_mm", {ext::subbasin_dim, ext::fixed<10>}};
  // The one field here with a start value of its own. The literal is single precision: 0.4f
  // widened to double is about 0.40000000596, so writing 0.4 instead would shift results in their
  // last digits.
  Real<2> sedfil_filter_porosity{fields,
                                 "sedfil_filter_porosity",
                                 {ext::subbasin_dim, ext::fixed<10>},
                                 {.start = single(0.4f)}};
  Real<2> sedfil_particle_density{
      fields, "sedfil_particle_density", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_attachment_coef{
      fields, "sedfil_attachment_coef", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_pond_water_m3{fields, "sedfil_pond_water_m3", {ext::subbasin_dim, ext::fixed<10>}};
  // An hourly rate, whatever the length of the time step: 12 mm/h over 50 m2 is 0.6 m3 in an hour,
  // but 0.15 m3 in a 15-minute step.
  Real<2> sedfil_pond_seepage_mm_hr{
      fields, "sedfil_pond_seepage_mm_hr", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_pond_weir_length{
      fields, "sedfil_pond_weir_length", {ext::subbasin_dim, ext::fixed<10>}};
  Integer<2> sedfil_filter_drain_given{
      fields, "sedfil_filter_drain_given", {ext::subbasin_dim, ext::fixed<10>}};
  Integer<2> sedfil_pond_drain_given{
      fields, "sedfil_pond_drain_given", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_filter_ponded_m3{
      fields, "sedfil_filter_ponded_m3", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> sedfil_filter_water_m3{
      fields, "sedfil_filter_water_m3", {ext::subbasin_dim, ext::fixed<10>}};
  // In kg, while ri_sediment_t is in tonnes; a sum over both basin kinds needs a factor of 1000.
  Real<2> sedfil_filter_sediment_kg{
      fields, "sedfil_filter_sediment_kg", {ext::subbasin_dim, ext::fixed<10>}};
  Integer<2> sedfil_filter_drain_on{
      fields, "sedfil_filter_drain_on", {ext::subbasin_dim, ext::fixed<10>}};
  Integer<2> sedfil_filter_infiltration_mm{
      fields, "sedfil_filter_infiltration_mm", {ext::subbasin_dim, ext::fixed<10>}};
  // Underdrain outflow of the filter's last step, m3; carried to the next day.
  Real<2> sedfil_filter_last_outflow_m3{
      fields, "sedfil_filter_last_outflow_m3", {ext::subbasin_dim, ext::fixed<10>}};

  // Retention-irrigation basins: parameters, design sizes, state.
  Real<2> ri_runoff_fraction{fields, "ri_runoff_fraction", {ext::subbasin_dim, ext::fixed<10>}};
  // Real, where sedfil_user_size is Integer; code that handles both kinds of basin can't assume
  // one element type.
  Real<2> ri_user_size{fields, "ri_user_size", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_start_month{fields, "ri_start_month", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_start_year{fields, "ri_start_year", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_surface_area_m2{fields, "ri_surface_area_m2", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_volume_m3{fields, "ri_volume_m3", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_water_m3{fields, "ri_water_m3", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_seepage_mm_hr{fields, "ri_seepage_mm_hr", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_drawdown_hr{fields, "ri_drawdown_hr", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_evaporation_coef{fields, "ri_evaporation_coef", {ext::subbasin_dim, ext::fixed<10>}};
  // In metres, unlike the mm depths of the Sed-Fil basins, so depth times area gives m3 directly:
  // 1.5 m over 200 m2 is 300 m3.
  Real<2> ri_depth_m{fields, "ri_depth_m", {ext::subbasin_dim, ext::fixed<10>}};
  // A count of steps held as a Real, so it can carry a fraction. Times the volume per step it
  // gives m3: 8 steps of 2.5 m3 make 20 m3.
  Real<2> ri_pump_steps{fields, "ri_pump_steps", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_pump_volume_per_step_m3{
      fields, "ri_pump_volume_per_step_m3", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> ri_sediment_t{fields, "ri_sediment_t", {ext::subbasin_dim, ext::fixed<10>}};
};

}  // namespace velk
