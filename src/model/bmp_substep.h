// Sub-daily values of the storm-water basins being processed.
#pragma once

#include "model/extents.h"

namespace velk {

struct bmp_substep {
  FieldList fields{"bmp_substep"};
};

}  // namespace velk
