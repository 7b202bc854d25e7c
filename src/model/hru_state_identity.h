// HRU identity, topography, hydrology parameters and groundwater.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_state_identity {
  FieldList fields{"hru_state"};
};

}  // namespace velk
