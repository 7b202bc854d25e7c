// The parameters of the management operation being executed.
#pragma once

#include "model/extents.h"

namespace velk {

struct current_operation {
  FieldList fields{"current_operation"};
};

}  // namespace velk
