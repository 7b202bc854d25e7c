// The trapezoidal in-reach storage structures.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_trapezoid_structure {
  FieldList fields{"reach_trapezoid_structure"};
};

}  // namespace velk
