// The pesticides used in the run, by slot.
#pragma once

#include "model/extents.h"

namespace velk {

struct pesticide_in_use {
  FieldList fields{"pesticide_in_use"};
};

}  // namespace velk
