// HRU weather, snow, soil profile and water fluxes.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_state_water {
  FieldList fields{"hru_state"};
};

}  // namespace velk
