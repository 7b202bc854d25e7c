// In-reach storage structure with staged outlets or a rating curve.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Written at the subbasin number while the subbasin's files are read and read
// at the reach number of the route command.
struct reach_storage_structure_outlets {
  FieldList fields{"reach_storage_structure"};

  // Settings, at routing storage location numbers.
  Integer<1> start_month{fields, "start_month", {ext::hydrograph_slot_dim}};
  Integer<1> start_year{fields, "start_year", {ext::hydrograph_slot_dim}};
  Integer<1> flow_multiplier{fields, "flow_multiplier", {ext::hydrograph_slot_dim}};
  Integer<1> stage_count{fields, "stage_count", {ext::hydrograph_slot_dim}};
  Integer<1> outflow_method{fields, "outflow_method", {ext::hydrograph_slot_dim}};
  Integer<1> rating_form{fields, "rating_form", {ext::hydrograph_slot_dim}};
  Integer<1> enabled{fields, "enabled", {ext::hydrograph_slot_dim}};

  // Outlet stages, indexed (subbasin, stage 1..10).
  Real<2> stage_weir_length_factor{
      fields, "stage_weir_length_factor", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> stage_design_head_m{fields, "stage_design_head_m", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> stage_orifice_diameter_m{
      fields, "stage_orifice_diameter_m", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> stage_design_rain_mm{fields, "stage_design_rain_mm", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> stage_discharge_coef{
      fields, "stage_discharge_coef", {ext::subbasin_dim, ext::fixed<10>}, {.start = 1.0}};
  // The same table under its name as the discharge multiplier of each outlet.
  Table<double, 2>& outlet_discharge_factor = stage_discharge_coef;
  Real<2> stage_design_flow_cms{
      fields, "stage_design_flow_cms", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> stage_weir_length_m{fields, "stage_weir_length_m", {ext::subbasin_dim, ext::fixed<10>}};
  Integer<2> stage_type{fields, "stage_type", {ext::subbasin_dim, ext::fixed<10>}};
  Integer<2> stage_size_given{fields, "stage_size_given", {ext::subbasin_dim, ext::fixed<10>}};
  Real<2> stage_height_m{fields, "stage_height_m", {ext::subbasin_dim, ext::fixed<10>}};

  // The names the structure step uses for the outlet tables.
  Table<std::int32_t, 2>& outlet_type = stage_type;
  Table<double, 2>& outlet_height_m = stage_height_m;
  Table<double, 2>& orifice_diameter_m = stage_orifice_diameter_m;
  Table<double, 2>& weir_length_m = stage_weir_length_m;
  // Outlets of a stage: the multiplier of each outlet's flow.
  Table<double, 2>& outlet_count = stage_discharge_coef;
};

}  // namespace velk
