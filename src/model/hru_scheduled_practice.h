// The dated conservation-practice records of every HRU.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_scheduled_practice {
  FieldList fields{"hru_scheduled_practice"};
};

}  // namespace velk
