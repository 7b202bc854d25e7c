// Automatic irrigation and consumptive water use of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// What the automatic-irrigation trigger of an HRU looks at today.
struct AutoIrrigationTrigger {
  std::int32_t trigger = 0;  // 1 water stress, 2 soil-water deficit, 3 every day
  double threshold = 0;
  double water_stress_factor = 1;
  double profile_awc_mm = 0;
  double soil_water_mm = 0;
};

// True when the trigger fires: a stress factor below the threshold, a
// deficit above it, or every day; other triggers never fire.
bool auto_irrigation_fires(const AutoIrrigationTrigger& t);

// Irrigates the HRU from its source when its automatic trigger fires.
void auto_irrigate_hru(ModelState& s, std::int32_t j);

// Takes the month's consumptive water use from the HRU's pond and aquifers.
void withdraw_hru_water_use(ModelState& s, std::int32_t j);

}  // namespace velk
