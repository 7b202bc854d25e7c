// The per-HRU phenology-reset records.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_state_phenology {
  FieldList fields{"hru_state"};
};

}  // namespace velk
