// Watershed area in km2 and ha.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct watershed_constants {
  FieldList fields{"watershed_constants"};

  // Sum of the subbasin areas.
  VELK_SCALAR(double, area_km2);

  VELK_SCALAR(double, area_ha);
};

}  // namespace velk
