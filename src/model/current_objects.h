// The run, HRU and routing line being processed.
#pragma once

#include "model/extents.h"

namespace velk {

struct current_objects {
  FieldList fields{"current_objects"};

  std::int32_t hru = 0;            // HRU being processed, counted over the watershed
  std::int32_t command_index = 0;  // command-table slot being scanned
  std::int32_t run_count = 1;      // runs of this execution
  std::int32_t run_index = 0;      // run being simulated, from 1
};

}  // namespace velk
