// Sub-daily step values of the reservoir being routed (index = step number).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct reservoir_substep {
  FieldList fields{"reservoir_substep"};

  Real<1> inflow_m3{fields, "inflow_m3", {ext::steps_per_day}};
  Real<1> outflow_m3{fields, "outflow_m3", {ext::steps_per_day}};
  Real<1> sediment_in_t{fields, "sediment_in_t", {ext::steps_per_day}};
  Real<1> sediment_out_t{fields, "sediment_out_t", {ext::steps_per_day}};
  // The step's water balance: precipitation on the surface, evaporation,
  // seepage, water use removed (before its return share joins the outflow)
  // and the volume left at the end of the step.
  Real<1> precip_m3{fields, "precip_m3", {ext::steps_per_day}};
  Real<1> evaporation_m3{fields, "evaporation_m3", {ext::steps_per_day}};
  Real<1> seepage_m3{fields, "seepage_m3", {ext::steps_per_day}};
  Real<1> water_use_m3{fields, "water_use_m3", {ext::steps_per_day}};
  Real<1> storage_end_m3{fields, "storage_end_m3", {ext::steps_per_day}};
};

}  // namespace velk
