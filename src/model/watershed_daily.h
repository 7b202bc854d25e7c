// Watershed values of the day.
#pragma once

#include "model/extents.h"

namespace velk {

struct watershed_daily {
  FieldList fields{"watershed_daily"};

  // Potential evapotranspiration of the day read from the PET file, mm.
  double pet_from_file = 0;
};

}  // namespace velk
