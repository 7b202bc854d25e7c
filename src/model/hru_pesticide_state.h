// Every pesticide in use in every HRU.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_pesticide_state {
  FieldList fields{"hru_pesticide_state"};
};

}  // namespace velk
