// The sedimentation-filtration and retention-irrigation basin slots of every subbasin.
#pragma once

#include "model/extents.h"

namespace velk {

struct subbasin_bmp {
  FieldList fields{"subbasin_bmp"};
};

}  // namespace velk
