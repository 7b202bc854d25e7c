// First-read flags of the measured weather files.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct weather_file_state {
  FieldList fields{"weather_file_state"};

  // 1 until the measured solar, humidity, wind and PET files are first read.
  VELK_SCALAR(std::int32_t, solar_first_read, .start = 1, .run_start = RunStart::one);
  VELK_SCALAR(std::int32_t, humidity_first_read, .start = 1, .run_start = RunStart::one);
  VELK_SCALAR(std::int32_t, wind_first_read, .start = 1, .run_start = RunStart::one);
  VELK_SCALAR(std::int32_t, pet_first_read, .start = 1, .run_start = RunStart::one);
};

}  // namespace velk
