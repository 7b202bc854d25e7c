// The four urban storm-water device types as applied to every HRU.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_urban_bmp {
  FieldList fields{"hru_urban_bmp"};
};

}  // namespace velk
