// The lines of the routing configuration.
#pragma once

#include "model/extents.h"

namespace velk {

struct routing_command {
  FieldList fields{"routing_command"};
};

}  // namespace velk
