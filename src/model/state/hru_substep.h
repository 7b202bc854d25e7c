// The sub-daily steps of every HRU (HRU first, step second).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct hru_substep {
  FieldList fields{"hru_substep"};

  Real<2> radiation_fraction{fields,
                             "radiation_fraction",
                             {ext::hru_dim, ext::steps_per_day},
                             {.lifecycle = Lifecycle::daily}};
  Real<2> precip_mm{
      fields, "precip_mm", {ext::hru_dim, ext::steps_per_day}, {.lifecycle = Lifecycle::daily}};
  // Value 1 runoff mm, 2 sediment t; HRU; step.
  Real<3> runoff_lag_store{
      fields, "runoff_lag_store", {ext::fixed<2>, ext::hru_dim, ext::steps_per_day}};
  // Cleared at the start of each HRU-day.
  Real<2> sediment_t{fields, "sediment_t", {ext::hru_dim, ext::steps_per_day}};
  // The HRU's runoff to the channel in each step (mm), kept for the
  // landscape units that aggregate it after the subbasin's HRUs have run.
  Real<2> surface_runoff_mm{fields, "surface_runoff_mm", {ext::hru_dim, ext::steps_per_day}};
};

}  // namespace velk
