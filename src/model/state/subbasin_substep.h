// One subbasin and sub-daily step (subbasin first, step second).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct subbasin_substep {
  FieldList fields{"subbasin_substep"};

  // Routed runoff and sediment falling after the day, kept per following
  // step: as many steps as the unit hydrograph has ordinates.
  Real<2> runoff_carryover{
      fields, "runoff_carryover", {ext::subbasin_dim, ext::unit_hydrograph_ordinates}};
  Real<2> sediment_carryover{
      fields, "sediment_carryover", {ext::subbasin_dim, ext::unit_hydrograph_ordinates}};
  // Work space of the unit-hydrograph routing: the routed values of the day's
  // steps and of the steps after it.
  Real<1> routed_step_work{fields, "routed_step_work", {ext::routed_steps}};
  Real<2> runoff{
      fields, "runoff", {ext::subbasin_dim, ext::steps_per_day}, {.lifecycle = Lifecycle::daily}};
  // Also holds the step water temperature; see water_temp_c.
  Real<2> outflow{
      fields, "outflow", {ext::subbasin_dim, ext::steps_per_day}, {.lifecycle = Lifecycle::daily}};
  // Ordinates, normalised to sum 1.
  Real<2> unit_hydrograph{fields, "unit_hydrograph", {ext::subbasin_dim, ext::unit_hydrograph_ordinates}};
  Real<2> bmp_runoff{fields,
                     "bmp_runoff",
                     {ext::subbasin_dim, ext::steps_per_day},
                     {.lifecycle = Lifecycle::daily}};
  Real<2> bmp_sediment{fields,
                       "bmp_sediment",
                       {ext::subbasin_dim, ext::steps_per_day},
                       {.lifecycle = Lifecycle::daily}};
  Real<2> precip_mm{fields,
                    "precip_mm",
                    {ext::subbasin_dim, ext::steps_per_day},
                    {.lifecycle = Lifecycle::daily}};
  Real<2> sediment{
      fields, "sediment", {ext::subbasin_dim, ext::steps_per_day}, {.lifecycle = Lifecycle::daily}};
  Real<2> air_temp_c{fields,
                     "air_temp_c",
                     {ext::subbasin_dim, ext::steps_per_day},
                     {.lifecycle = Lifecycle::daily}};
  // Step index 0..steps_per_day; element 0 is the last step of the previous day.
  Real<2> dry_hours{fields, "dry_hours", {ext::subbasin_dim, ext::steps_from_zero}, {.start = 100}};

  // The step water temperature of the outflow, held in the same table.
  Table<double, 2>& water_temp_c = outflow;
};

}  // namespace velk
