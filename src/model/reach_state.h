// One record per reach: channel, hydraulics, sediment and water quality.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_state {
  FieldList fields{"reach_state"};
};

}  // namespace velk
