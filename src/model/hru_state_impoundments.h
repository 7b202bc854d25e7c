// HRU ponds, wetlands, potholes and water-use withdrawals.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_state_impoundments {
  FieldList fields{"hru_state"};
};

}  // namespace velk
