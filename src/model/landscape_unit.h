// The landscape units of every subbasin.
#pragma once

#include "model/extents.h"

namespace velk {

struct landscape_unit {
  FieldList fields{"landscape_unit"};
};

}  // namespace velk
