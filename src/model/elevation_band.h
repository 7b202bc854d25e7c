// The 10 elevation bands of every subbasin.
#pragma once

#include "model/extents.h"

namespace velk {

struct elevation_band {
  FieldList fields{"elevation_band"};
};

}  // namespace velk
