// Watershed-wide process parameters and method switches.
#pragma once

#include <cstdint>

#include "model/extents.h"

namespace velk {

struct basin_parameters {
  FieldList fields{"basin_parameters"};

  // Urban land uses whose runoff bypasses the storm-water devices.
  Text<4, 1> bmp_excluded_land_uses{fields, "bmp_excluded_land_uses", {ext::fixed<30>}};

  // Line 18 of the basin file, first read by the sizing pass.
  std::int32_t rainfall_runoff_routing_option = 0;
};

}  // namespace velk
