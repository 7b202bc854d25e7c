// Sub-daily step values of the reservoir being routed (index = step number).
#pragma once

#include "model/extents.h"

namespace velk {

struct reservoir_substep {
  FieldList fields{"reservoir_substep"};

  Real<1> inflow_m3{fields, "inflow_m3", {ext::steps_per_day}};
  Real<1> outflow_m3{fields, "outflow_m3", {ext::steps_per_day}};
  Real<1> sediment_in_t{fields, "sediment_in_t", {ext::steps_per_day}};
  Real<1> sediment_out_t{fields, "sediment_out_t", {ext::steps_per_day}};
};

}  // namespace velk
