// The soil layers of every HRU (layer first, HRU second).
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_layer_state {
  FieldList fields{"hru_layer_state"};
};

}  // namespace velk
