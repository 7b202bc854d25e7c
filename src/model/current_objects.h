// The run, HRU and routing line being processed.
#pragma once

#include <cstdint>

#include "model/extents.h"

namespace velk {

struct current_objects {
  FieldList fields{"current_objects"};

  // Objects handed to the readers of the routing configuration and the subbasin files
  std::int32_t hru = 0;            // HRU being read, counted over the watershed
  std::int32_t reach = 0;          // reach being read
  std::int32_t command_index = 0;  // command line being read
  std::int32_t scratch_index_a = 0;
  std::int32_t scratch_index_b = 0;
  std::int32_t scratch_index_c = 0;
  // Storm-water device files named by the last pond file read, as read.
  FixedText<13> bmp_file_name_1;
  FixedText<13> bmp_file_name_2;
  FixedText<13> bmp_file_name_3;
  FixedText<13> bmp_file_name_4;
  FixedText<13> bmp_file_name_5;
};

}  // namespace velk
