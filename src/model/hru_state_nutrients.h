// HRU nutrients, carbon, pesticides, bacteria and sediment.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_state_nutrients {
  FieldList fields{"hru_state"};
};

}  // namespace velk
