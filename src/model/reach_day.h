// The values of the reach being routed today.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_day {
  FieldList fields{"reach_day"};

  // Working values of the land phase for the water yield of the HRU being
  // summed: its temperature (deg C) and oxygen saturation concentration (mg/L).
  VELK_SCALAR(double, water_temperature);
  VELK_SCALAR(double, do_saturation);
};

}  // namespace velk
