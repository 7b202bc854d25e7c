// The tributary channel of a subbasin and the main channel of a reach.
#pragma once

#include "model/extents.h"

namespace velk {

struct channel_geometry {
  FieldList fields{"channel_geometry"};
};

}  // namespace velk
