// Watershed area in km2 and ha.
#pragma once

#include "model/extents.h"

namespace velk {

struct watershed_constants {
  FieldList fields{"watershed_constants"};

  // Watershed area read from the subbasin files
  double area_km2 = 0;  // sum of the subbasin areas
};

}  // namespace velk
