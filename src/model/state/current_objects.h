// The run, HRU and routing line being processed.
#pragma once

#include <cstdint>

#include "model/table/extents.h"

namespace velk {

struct current_objects {
  FieldList fields{"current_objects"};

  // Object numbers handed to the input readers: the reach being read, the HRU,
  // and the subbasin (a) and landscape unit (b) of a landscape-unit file.
  VELK_SCALAR(std::int32_t, reach);
  VELK_SCALAR(std::int32_t, hru);
  VELK_SCALAR(std::int32_t, scratch_index_a);
  VELK_SCALAR(std::int32_t, scratch_index_b);

  // The run being simulated and the number of runs: a repeated run counts on.
  VELK_SCALAR(std::int32_t, run_index, .run_start = RunStart::carry);
  VELK_SCALAR(std::int32_t, run_count, .run_start = RunStart::carry);
  // 1 while the remaining operations of a year are forced.
  VELK_SCALAR(std::int32_t, force_remaining_operations);
  VELK_SCALAR(std::int32_t, command_index);  // command line being read
  VELK_SCALAR(std::int32_t, scratch_index_c);
  // Position (1 .. subbasin_state.hru_count) of the HRU being simulated within
  // its subbasin.
  VELK_SCALAR(std::int32_t, subbasin_hru_counter);
  // Storm-water device files named by the last pond file read, as read.
  VELK_SCALAR(FixedText<13>, bmp_file_name_1);
  VELK_SCALAR(FixedText<13>, bmp_file_name_2);
  VELK_SCALAR(FixedText<13>, bmp_file_name_3);
  VELK_SCALAR(FixedText<13>, bmp_file_name_4);
  VELK_SCALAR(FixedText<13>, bmp_file_name_5);
};

}  // namespace velk
