// Reservoir output accumulators per month, year and run.
#pragma once

#include "model/extents.h"

namespace velk {

struct reservoir_output_sums {
  FieldList fields{"reservoir_output_sums"};
};

}  // namespace velk
