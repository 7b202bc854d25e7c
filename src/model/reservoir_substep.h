// Sub-daily values of the reservoir being routed.
#pragma once

#include "model/extents.h"

namespace velk {

struct reservoir_substep {
  FieldList fields{"reservoir_substep"};
};

}  // namespace velk
