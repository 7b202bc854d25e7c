// Watershed values of the day.
#pragma once

#include "model/extents.h"

namespace velk {

struct watershed_daily {
  FieldList fields{"watershed_daily"};
};

}  // namespace velk
