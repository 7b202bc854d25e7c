// One record per subbasin: parameters, derived values and daily sums of its HRUs.
#pragma once

#include "model/extents.h"

namespace velk {

struct subbasin_state {
  FieldList fields{"subbasin_state"};
};

}  // namespace velk
