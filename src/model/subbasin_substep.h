// One subbasin and sub-daily step.
#pragma once

#include "model/extents.h"

namespace velk {

struct subbasin_substep {
  FieldList fields{"subbasin_substep"};
};

}  // namespace velk
