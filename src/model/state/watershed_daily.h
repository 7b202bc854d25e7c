// Watershed values of the day.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct watershed_daily {
  FieldList fields{"watershed_daily"};

  // Potential evapotranspiration of the day read from the PET file, mm.
  VELK_SCALAR(double, pet_from_file);
};

}  // namespace velk
