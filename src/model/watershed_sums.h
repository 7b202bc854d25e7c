// Watershed accumulators per day, month, year and run.
#pragma once

#include "model/extents.h"

namespace velk {

struct watershed_sums {
  FieldList fields{"watershed_sums"};
};

}  // namespace velk
