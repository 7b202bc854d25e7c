// The values of the HRU being simulated today, cleared before each HRU-day.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_day {
  FieldList fields{"hru_day"};

  // Share of the day's rain in its wettest half hour, drawn with a generated storm.
  double max_halfhour_rain_fraction = 0;
};

}  // namespace velk
