// Watershed-wide in-stream water-quality constants.
#pragma once

#include "model/extents.h"

namespace velk {

struct stream_quality_parameters {
  FieldList fields{"stream_quality_parameters"};
};

}  // namespace velk
