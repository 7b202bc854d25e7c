// Run period, weather sources, print codes, output switches and print lists.
#pragma once

#include "model/extents.h"

namespace velk {

struct run_control {
  FieldList fields{"run_control"};
};

}  // namespace velk
