// Sub-daily values of the storm-water basins being processed.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Rebuilt for each subbasin and day by the retention-irrigation pumping.
struct bmp_substep {
  FieldList fields{"bmp_substep"};

  Real<1> ri_pumped_m3{fields, "ri_pumped_m3", {ext::steps_per_day}};
  Real<2> ri_basin_pumped_m3{fields, "ri_basin_pumped_m3", {ext::fixed<10>, ext::steps_per_day}};
  // Per basin: column 1 the evaporation, column 2 the seepage of one step.
  Real<2> ri_basin_losses_m3{fields, "ri_basin_losses_m3", {ext::fixed<10>, ext::steps_per_day}};
};

}  // namespace velk
