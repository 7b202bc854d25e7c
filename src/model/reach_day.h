// The values of the reach being routed today.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_day {
  FieldList fields{"reach_day"};
};

}  // namespace velk
