// In-reach storage structure values read with the subbasin.
#pragma once

#include "model/extents.h"

namespace velk {

struct reach_storage_structure_inputs {
  FieldList fields{"reach_storage_structure"};
};

}  // namespace velk
