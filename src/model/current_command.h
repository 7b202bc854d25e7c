// The fields of the routing command being executed.
#pragma once

#include "model/extents.h"

namespace velk {

struct current_command {
  FieldList fields{"current_command"};
};

}  // namespace velk
