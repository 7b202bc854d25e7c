// The routing storage locations and their 45 routed values.
#pragma once

#include "model/extents.h"

namespace velk {

struct hydrograph_store {
  FieldList fields{"hydrograph_store"};
};

}  // namespace velk
