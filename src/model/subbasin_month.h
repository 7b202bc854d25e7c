// One subbasin and month: weather statistics, climate change, reach water use.
#pragma once

#include "model/extents.h"

namespace velk {

struct subbasin_month {
  FieldList fields{"subbasin_month"};
};

}  // namespace velk
