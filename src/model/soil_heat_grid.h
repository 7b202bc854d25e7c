// The fixed 20-node depth grid of the soil-temperature profile.
#pragma once

#include "model/extents.h"

namespace velk {

struct soil_heat_grid {
  FieldList fields{"soil_heat_grid"};
};

}  // namespace velk
