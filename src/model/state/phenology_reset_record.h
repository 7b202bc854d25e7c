// The per-HRU record of the rain-triggered phenology reset: two rolling
// windows of daily precipitation and potential evapotranspiration.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/table/table.h"

namespace velk {

// One HRU's rolling window, indexed 1 .. size(): a view of the HRU's column
// of a ring table of the state, which holds the values. Copying a view copies
// where it looks, not the values.
class PhenologyRing {
 public:
  PhenologyRing() = default;
  PhenologyRing(float* first, std::int64_t size)
      : data_(first), size_(std::max<std::int64_t>(size, 0)) {}

  float& operator()(std::int64_t i) {
#ifndef NDEBUG
    check(i);
#endif
    return data_[i - 1];
  }
  const float& operator()(std::int64_t i) const {
#ifndef NDEBUG
    check(i);
#endif
    return data_[i - 1];
  }
  void fill(float value) {
    std::fill(begin(), end(), value);
  }
  std::int64_t extent() const {
    return size_;
  }
  std::int64_t lower() const {
    return 1;
  }
  std::size_t size() const {
    return static_cast<std::size_t>(size_);
  }
  float* begin() {
    return data_;
  }
  float* end() {
    return data_ + size_;
  }
  const float* begin() const {
    return data_;
  }
  const float* end() const {
    return data_ + size_;
  }

 private:
  void check(std::int64_t i) const {
    if (i < 1 || i > size_) {
      detail::throw_index_error("phenology_reset_record.ring", 1, i, 1, size_);
    }
  }

  float* data_ = nullptr;
  std::int64_t size_ = 0;
};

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
  float ratio = 0;               // precip_sum / (pet_sum + 0.5)
  PhenologyRing precip_ring;     // daily precipitation of the window, mm
  PhenologyRing pet_ring;        // daily potential evapotranspiration of the window, mm

  // Other names of the same fields.
  PhenologyRing& precip_window() { return precip_ring; }
  PhenologyRing& pet_window() { return pet_ring; }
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
