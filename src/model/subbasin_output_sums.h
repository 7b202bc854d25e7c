// Subbasin output accumulators per month, year and run.
#pragma once

#include "model/extents.h"

namespace velk {

struct subbasin_output_sums {
  FieldList fields{"subbasin_output_sums"};
};

}  // namespace velk
