// Watershed-wide process parameters and method switches.
#pragma once

#include "model/extents.h"

namespace velk {

struct basin_parameters {
  FieldList fields{"basin_parameters"};
};

}  // namespace velk
