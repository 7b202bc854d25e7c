// Soil freeze-thaw parameters.
#pragma once

#include "model/extents.h"

namespace velk {

struct freeze_thaw_parameters {
  FieldList fields{"freeze_thaw_parameters"};
};

}  // namespace velk
