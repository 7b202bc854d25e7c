// The measured-weather gages: elevations and first-read flags.
#pragma once

#include "model/extents.h"

namespace velk {

struct weather_gage {
  FieldList fields{"weather_gage"};
};

}  // namespace velk
