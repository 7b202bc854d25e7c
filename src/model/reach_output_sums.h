// Reach output accumulators per day, month, year and run.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_output_sums {
  FieldList fields{"reach_output_sums"};
};

}  // namespace velk
