// One record per reservoir.
#pragma once

#include "model/extents.h"

namespace velk {

struct reservoir_state {
  FieldList fields{"reservoir_state"};
};

}  // namespace velk
