// Year, day, month, leap-year flag, forecast state and the month-start tables.
#pragma once

#include "model/extents.h"

namespace velk {

struct simulation_clock {
  FieldList fields{"simulation_clock"};
};

}  // namespace velk
