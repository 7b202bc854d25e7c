// Work values of the HRU or gage being processed; they hold nothing between HRUs.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct hru_work {
  FieldList fields{"hru_work"};

  Real<1> saturated_thickness_by_layer_mm{
      fields, "saturated_thickness_by_layer_mm", {ext::soil_layer_dim}};
  // The soil-temperature step's layer values: thermal conductivity
  // J/(cm day K), heat capacity J/(cm3 K), liquid water plus ice water mm.
  Real<1> soil_temperature_layer_conductivity{
      fields, "soil_temperature_layer_conductivity", {ext::soil_layer_dim}};
  Real<1> soil_temperature_layer_heat_capacity{
      fields, "soil_temperature_layer_heat_capacity", {ext::soil_layer_dim}};
  Real<1> soil_temperature_layer_water_mm{
      fields, "soil_temperature_layer_water_mm", {ext::soil_layer_dim}};
  Real<1> gage_precip_by_step_mm{fields, "gage_precip_by_step_mm", {ext::steps_per_day}};
  // The measured readers' values of the day by gage number (precipitation mm,
  // temperatures deg C; the solar, humidity and wind value of the reader).
  Real<1> gage_day_precip_mm{fields, "gage_day_precip_mm", {ext::weather_station_dim}};
  // Gage, step.
  Real<2> gage_step_precip_mm{
      fields, "gage_step_precip_mm", {ext::weather_station_dim, ext::steps_per_day}};
  Real<1> gage_day_tmax_c{fields, "gage_day_tmax_c", {ext::weather_station_dim}};
  Real<1> gage_day_tmin_c{fields, "gage_day_tmin_c", {ext::weather_station_dim}};
  Real<1> gage_day_value{fields, "gage_day_value", {ext::weather_station_dim}};
  // Radiation shares of the HRU that generated its subbasin's weather.
  Real<1> radiation_fraction_by_step{fields, "radiation_fraction_by_step", {ext::steps_per_day}};
  // Steps of a generated storm, mm.
  Real<1> storm_precip_by_step_mm{fields, "storm_precip_by_step_mm", {ext::steps_per_day}};
  // Entries 1 and steps + 2 are 0, entry k + 1 holds step k.
  Real<1> precip_by_step_mm{fields, "precip_by_step_mm", {ext::steps_plus2}};
  Real<1> surface_runoff_by_step_mm{fields, "surface_runoff_by_step_mm", {ext::steps_per_day}};
  Real<1> root_fraction_by_layer{fields, "root_fraction_by_layer", {ext::soil_layer_dim}};
  Real<1> impervious_runoff_by_step_mm{fields,
                                       "impervious_runoff_by_step_mm",
                                       {ext::steps_per_day},
                                       {.lifecycle = Lifecycle::daily}};
  // Water of the retention-irrigation basins applied to the HRU in each step.
  Real<1> ri_irrigation_by_step{fields, "ri_irrigation_by_step", {ext::steps_per_day}};
  // The exponents a and b of the relative conductivity of the storm-water
  // device soils, Kr = Se^a (1 - (1 - Se^(a/b))^b)^2, and the running sums of
  // the device chain (step outflow, mm, and drained share of the HRU).
  VELK_SCALAR(double, bmp_kr_saturation_exponent);
  VELK_SCALAR(double, bmp_kr_shape_exponent);
  VELK_SCALAR(double, bmp_outflow_sum);
  VELK_SCALAR(double, bmp_drainage_fraction_sum);
  // T.
  Real<1> washoff_solids_by_step{
      fields, "washoff_solids_by_step", {ext::steps_per_day}, {.lifecycle = Lifecycle::daily}};
};

}  // namespace velk
