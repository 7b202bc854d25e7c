// The plantings of every HRU rotation with their yield bookkeeping.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_planting {
  FieldList fields{"hru_planting"};
};

}  // namespace velk
