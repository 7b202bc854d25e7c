// The 20 soil-temperature nodes of every HRU.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_soil_temperature_node {
  FieldList fields{"hru_soil_temperature_node"};
};

}  // namespace velk
