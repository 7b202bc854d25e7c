// Watershed area in km2 and ha.
#pragma once

#include "model/extents.h"

namespace velk {

struct watershed_constants {
  FieldList fields{"watershed_constants"};

  // Sum of the subbasin areas.
  double area_km2 = 0;

  double area_ha = 0;
};

}  // namespace velk
