// The copy of the run-start state taken before the first of repeated runs.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct run_start_copy {
  FieldList fields{"run_start_copy"};
};

}  // namespace velk
