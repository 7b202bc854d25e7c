// The four urban storm-water device types as applied to every HRU.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Indexed (HRU, device kind 1..4).
struct hru_urban_bmp {
  FieldList fields{"hru_urban_bmp"};

  Real<2> cumulative_infiltration_mm{
      fields, "cumulative_infiltration_mm", {ext::hru_dim, ext::fixed<4>}};
  Real<2> soil_water_content{fields, "soil_water_content", {ext::hru_dim, ext::fixed<4>}};
  Real<2> cumulative_inflow_mm{fields, "cumulative_inflow_mm", {ext::hru_dim, ext::fixed<4>}};
  Real<2> stored_volume_m3{fields, "stored_volume_m3", {ext::hru_dim, ext::fixed<4>}};
  Real<2> drainage_fraction{fields, "drainage_fraction", {ext::hru_dim, ext::fixed<4>}};
  Real<2> step_outflow_mm{fields, "step_outflow_mm", {ext::hru_dim, ext::fixed<4>}};
  Real<2> cumulative_excess_mm{fields, "cumulative_excess_mm", {ext::hru_dim, ext::fixed<4>}};
  // m3 while the steps run, then mm over the HRU.
  Real<2> retained_water{
      fields, "retained_water", {ext::hru_dim, ext::fixed<4>}, {.lifecycle = Lifecycle::daily}};
  // The water each device kind took out of the HRU's runoff today.
  Table<double, 2>& captured_volume = retained_water;
};

}  // namespace velk
