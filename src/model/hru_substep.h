// The sub-daily steps of every HRU (HRU first, step second).
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_substep {
  FieldList fields{"hru_substep"};
};

}  // namespace velk
