// Watershed area in km2 and ha.
#pragma once

#include "model/extents.h"

namespace velk {

struct watershed_constants {
  FieldList fields{"watershed_constants"};

  double area_km2 = 0;  // sum of the subbasin areas
  double area_ha = 0;
};

}  // namespace velk
