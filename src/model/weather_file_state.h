// First-read flags of the measured weather files.
#pragma once

#include "model/extents.h"

namespace velk {

struct weather_file_state {
  FieldList fields{"weather_file_state"};
};

}  // namespace velk
