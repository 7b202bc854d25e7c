// The run, HRU and routing line being processed.
#pragma once

#include "model/extents.h"

namespace velk {

struct current_objects {
  FieldList fields{"current_objects"};

  // The run being simulated and the HRU being read or simulated.
  std::int32_t run_index = 0;
  std::int32_t run_count = 0;
  std::int32_t hru = 0;
  // 1 while the remaining operations of a year are forced.
  std::int32_t force_remaining_operations = 0;
};

}  // namespace velk
