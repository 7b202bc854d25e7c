// HRU septic systems, urban land, conservation structures and run-start copies.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_state_septic_urban {
  FieldList fields{"hru_state"};
};

}  // namespace velk
