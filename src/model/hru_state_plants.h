// HRU plant growth and management.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_state_plants {
  FieldList fields{"hru_state"};
};

}  // namespace velk
