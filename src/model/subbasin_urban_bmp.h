// The urban land uses of every subbasin with their four device kinds.
#pragma once

#include "model/extents.h"

namespace velk {

struct subbasin_urban_bmp {
  FieldList fields{"subbasin_urban_bmp"};
};

}  // namespace velk
