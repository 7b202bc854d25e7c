// The run, HRU and routing line being processed.
#pragma once

#include <cstdint>

#include "model/extents.h"

namespace velk {

struct current_objects {
  FieldList fields{"current_objects"};

  // Object numbers handed to the input readers: the reach being read, the HRU,
  // and the subbasin (a) and landscape unit (b) of a landscape-unit file.
  std::int32_t reach = 0;
  std::int32_t hru = 0;
  std::int32_t scratch_index_a = 0;
  std::int32_t scratch_index_b = 0;

  // The run being simulated and the number of runs.
  std::int32_t run_index = 0;
  std::int32_t run_count = 0;
  // 1 while the remaining operations of a year are forced.
  std::int32_t force_remaining_operations = 0;
  std::int32_t command_index = 0;  // command line being read
  std::int32_t scratch_index_c = 0;
  // Position (1 .. subbasin_state.hru_count) of the HRU being simulated within
  // its subbasin.
  std::int32_t subbasin_hru_counter = 0;
  // Storm-water device files named by the last pond file read, as read.
  FixedText<13> bmp_file_name_1;
  FixedText<13> bmp_file_name_2;
  FixedText<13> bmp_file_name_3;
  FixedText<13> bmp_file_name_4;
  FixedText<13> bmp_file_name_5;
};

}  // namespace velk
