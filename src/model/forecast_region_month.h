// One forecast region and month: weather statistics of the forecast period.
#pragma once

#include "model/extents.h"

namespace velk {

struct forecast_region_month {
  FieldList fields{"forecast_region_month"};
};

}  // namespace velk
