// In-reach storage structure with staged outlets or a rating curve.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_storage_structure_outlets {
  FieldList fields{"reach_storage_structure"};
};

}  // namespace velk
