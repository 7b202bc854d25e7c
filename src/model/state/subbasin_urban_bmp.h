// The urban land uses of every subbasin with their four device kinds.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Indexed (subbasin, position of the land use in the subbasin's list);
// positions 1 to subbasin_state.urban_bmp_land_use_count are used.
struct subbasin_urban_bmp {
  FieldList fields{"subbasin_urban_bmp"};

  // Device kind 1.
  Integer<2> kind1_on{fields, "kind1_on", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_drainage_fraction{
      fields, "kind1_drainage_fraction", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_soil_from_hru{
      fields, "kind1_soil_from_hru", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_et_coef{fields, "kind1_et_coef", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_soil_fc{fields, "kind1_soil_fc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_soil_residual_wc{
      fields, "kind1_soil_residual_wc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_soil_ksat_mm_hr{
      fields, "kind1_soil_ksat_mm_hr", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_soil_saturated_wc{
      fields, "kind1_soil_saturated_wc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_drain_coef{fields, "kind1_drain_coef", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind1_soil_depth_m{fields, "kind1_soil_depth_m", {ext::subbasin_dim, ext::urban_db_dim}};

  // Device kind 2.
  Integer<2> kind2_on{fields, "kind2_on", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_drainage_fraction{
      fields, "kind2_drainage_fraction", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_soil_from_hru{
      fields, "kind2_soil_from_hru", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_et_coef{fields, "kind2_et_coef", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_soil_fc{fields, "kind2_soil_fc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_soil_residual_wc{
      fields, "kind2_soil_residual_wc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_soil_ksat_mm_hr{
      fields, "kind2_soil_ksat_mm_hr", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_soil_saturated_wc{
      fields, "kind2_soil_saturated_wc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_drain_coef{fields, "kind2_drain_coef", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_soil_depth_m{fields, "kind2_soil_depth_m", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_area_ratio{fields, "kind2_area_ratio", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_max_depth_m{fields, "kind2_max_depth_m", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_outlet_on{fields, "kind2_outlet_on", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_outlet_height_m{
      fields, "kind2_outlet_height_m", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind2_outlet_diameter_m{
      fields, "kind2_outlet_diameter_m", {ext::subbasin_dim, ext::urban_db_dim}};

  // Device kind 3.
  Integer<2> kind3_on{fields, "kind3_on", {ext::subbasin_dim, ext::urban_db_dim}};
  Integer<2> kind3_bypass{fields, "kind3_bypass", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind3_drainage_fraction{
      fields, "kind3_drainage_fraction", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind3_capacity_m3{fields, "kind3_capacity_m3", {ext::subbasin_dim, ext::urban_db_dim}};
  Table<double, 2>& kind3_release_rate = kind3_capacity_m3;
  Real<2> kind3_capture_depth_mm{
      fields, "kind3_capture_depth_mm", {ext::subbasin_dim, ext::urban_db_dim}};

  // Device kind 4.
  Integer<2> kind4_on{fields, "kind4_on", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_media_depth_mm{
      fields, "kind4_media_depth_mm", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_saturated_wc{fields, "kind4_saturated_wc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_drainage_fraction{
      fields, "kind4_drainage_fraction", {ext::subbasin_dim, ext::urban_db_dim}};
  Integer<2> kind4_soil_from_hru{
      fields, "kind4_soil_from_hru", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_drain_coef{fields, "kind4_drain_coef", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_soil_fc{fields, "kind4_soil_fc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_soil_residual_wc{
      fields, "kind4_soil_residual_wc", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_soil_ksat_mm_hr{
      fields, "kind4_soil_ksat_mm_hr", {ext::subbasin_dim, ext::urban_db_dim}};
  Real<2> kind4_drain_factor{fields, "kind4_drain_factor", {ext::subbasin_dim, ext::urban_db_dim}};

  Integer<2> any_on{fields, "any_on", {ext::subbasin_dim, ext::urban_db_dim}};
  Text<5, 2> land_use{fields, "land_use", {ext::subbasin_dim, ext::urban_db_dim}};
};

}  // namespace velk
