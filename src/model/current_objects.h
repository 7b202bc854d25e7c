// The run, HRU and routing line being processed.
#pragma once

#include "model/extents.h"

namespace velk {

struct current_objects {
  FieldList fields{"current_objects"};
};

}  // namespace velk
