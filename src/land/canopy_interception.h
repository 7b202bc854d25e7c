// Interception of the day's water by the plant canopy of an HRU.
#pragma once

#include <cstdint>
#include <span>

namespace velk {

struct ModelState;

struct CanopyDay {
  double storage_mm = 0;  // water on the canopy after the day
  double water_mm = 0;    // water passing the canopy
};

// The canopy fills up to capacity_mm from the water; a store above today's
// capacity drops to it and its excess passes with the water.
CanopyDay intercept_water(double storage_mm, double capacity_mm, double water_mm);

// The same step by step over step_water_mm (changed in place); returns the
// final store.
double intercept_steps(double storage_mm, double capacity_mm, std::span<double> step_water_mm);

// Intercepts the HRU's day of water (daily runs) or its steps (sub-daily
// runs); the day's water loses what the store gained.
void compute_canopy_interception(ModelState& s, std::int32_t j);

}  // namespace velk
