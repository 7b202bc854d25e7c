// The per-HRU record of the rain-triggered phenology reset: two rolling
// windows of daily precipitation and potential evapotranspiration.
#pragma once

#include <cstdint>

#include "model/table.h"

namespace velk {

struct phenology_reset_record {
  std::int32_t enabled = 0;        // 1 once a phenology-reset operation was applied
  std::int32_t mode = 0;           // not 0: reset the standing plant; 0: start the next cover
  std::int32_t cursor = 0;         // ring slot of the latest day, 1 to window_days
  std::int32_t armed = 0;          // 1 while the trigger is awaited
  std::int32_t max_wait_days = 0;  // the reset is forced when the wait reaches it
  std::int32_t days_waited = 0;
  std::int32_t window_days = 0;  // length of both rings, days
  float trigger_ratio = 0;       // ratio above which the trigger fires
  float precip_sum = 0;          // sum of precip_ring, mm
  float pet_sum = 0;             // sum of pet_ring, mm
  Table<float, 1> precip_ring;   // daily precipitation of the window, mm
  Table<float, 1> pet_ring;      // daily potential evapotranspiration of the window, mm
  float ratio = 0;               // precip_sum / (pet_sum + 0.5)

  // Other names of the same fields.
  Table<float, 1>& precip_window() { return precip_ring; }
  Table<float, 1>& pet_window() { return pet_ring; }
  float& precip_sum_mm() { return precip_sum; }
  float& pet_sum_mm() { return pet_sum; }
  float& moisture_ratio() { return ratio; }
};

// The values every record holds before its rings are created: a 30-day window
// and a trigger ratio of 0.5, everything else 0.
inline phenology_reset_record phenology_reset_template() {
  phenology_reset_record record;
  record.window_days = 30;
  record.trigger_ratio = 0.5f;
  return record;
}

}  // namespace velk
