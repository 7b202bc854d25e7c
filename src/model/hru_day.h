// The values of the HRU being simulated today, cleared before each HRU-day.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_day {
  FieldList fields{"hru_day"};
};

}  // namespace velk
