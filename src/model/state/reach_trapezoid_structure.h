// The trapezoidal in-reach storage structures.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Indexed by routing storage location: written at the subbasin number, read
// at the reach number of the route command.
struct reach_trapezoid_structure {
  // The tables here share one extent, hydrograph_slot_dim, since the index is a subbasin number
  // when writing and a reach number when reading.
  FieldList fields{"reach_trapezoid_structure"};

  Integer<1> enabled{fields, "enabled", {ext::hydrograph_slot_dim}};
  Integer<1> start_month{fields, "start_month", {ext::hydrograph_slot_dim}};
  // Month and year form one date: with a start in month 6 of 2005, month 1 of 2006 is already past
  // it, so the month matters only within the start year.
  Integer<1> start_year{fields, "start_year", {ext::hydrograph_slot_dim}};
  Integer<1> geometry_given{fields, "geometry_given", {ext::hydrograph_slot_dim}};
  Integer<1> outflow_method{fields, "outflow_method", {ext::hydrograph_slot_dim}};
  Integer<1> rating_form{fields, "rating_form", {ext::hydrograph_slot_dim}};
  Real<1> volume_m3{fields, "volume_m3", {ext::hydrograph_slot_dim}};
  Real<1> depth_m{fields, "depth_m", {ext::hydrograph_slot_dim}};
  Real<1> side_slope{fields, "side_slope", {ext::hydrograph_slot_dim}};
  Real<1> length_width_ratio{fields, "length_width_ratio", {ext::hydrograph_slot_dim}};
  Real<1> design_max_stage_m{fields, "design_max_stage_m", {ext::hydrograph_slot_dim}};
  Real<1> settling_coef{fields, "settling_coef", {ext::hydrograph_slot_dim}};
  Real<1> evaporation_coef{fields, "evaporation_coef", {ext::hydrograph_slot_dim}};
  Real<1> rating_constant{fields, "rating_constant", {ext::hydrograph_slot_dim}};
  Real<1> rating_exponent{fields, "rating_exponent", {ext::hydrograph_slot_dim}};
  Real<1> rating_coef{fields, "rating_coef", {ext::hydrograph_slot_dim}};
  // In reach_storage_structure_inputs the coefficients of these names serve rating form 4. There a
  // square term of 2, a linear term of 3 and a constant of 1 give 2 x 4 + 3 x 2 + 1 = 15 m3/s at a
  // depth of 2 m.
  Real<1> rating_square_coef{fields, "rating_square_coef", {ext::hydrograph_slot_dim}};
  Real<1> rating_linear_coef{fields, "rating_linear_coef", {ext::hydrograph_slot_dim}};
  Real<1> pipe_diameter_m{fields, "pipe_diameter_m", {ext::hydrograph_slot_dim}};
  Real<1> pipe_length_m{fields, "pipe_length_m", {ext::hydrograph_slot_dim}};
  Real<1> pipe_roughness{fields, "pipe_roughness", {ext::hydrograph_slot_dim}};
  Real<1> entrance_loss_coef{fields, "entrance_loss_coef", {ext::hydrograph_slot_dim}};
  Real<1> bottom_conductivity{fields, "bottom_conductivity", {ext::hydrograph_slot_dim}};
  Real<1> particle_size{fields, "particle_size", {ext::hydrograph_slot_dim}};
  // A concentration, so the mass depends on the volume: 500 mg/L in 1000 m3 is 0.5 t.
  Real<1> initial_sediment_mg_l{fields, "initial_sediment_mg_l", {ext::hydrograph_slot_dim}};
  Real<1> min_sediment_mg_l{fields, "min_sediment_mg_l", {ext::hydrograph_slot_dim}};
  // Not tied to volume_m3 by a run-start rule in this record.
  Real<1> initial_volume_m3{fields, "initial_volume_m3", {ext::hydrograph_slot_dim}};
};

}  // namespace velk
