// The 10 elevation bands of every HRU.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_elevation_band {
  FieldList fields{"hru_elevation_band"};
};

}  // namespace velk
