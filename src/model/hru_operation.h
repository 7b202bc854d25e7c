// The scheduled management operations of every HRU (slot first, HRU second).
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_operation {
  FieldList fields{"hru_operation"};
};

}  // namespace velk
