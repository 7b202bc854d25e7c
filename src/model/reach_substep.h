// Sub-daily values of the reach being routed.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_substep {
  FieldList fields{"reach_substep"};
};

}  // namespace velk
