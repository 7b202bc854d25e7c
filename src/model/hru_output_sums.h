// HRU output accumulators per month, year and run.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_output_sums {
  FieldList fields{"hru_output_sums"};
};

}  // namespace velk
