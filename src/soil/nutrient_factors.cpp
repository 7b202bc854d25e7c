/*
 * Computes the water and temperature multipliers of soil nutrient cycling, each a pure function of
 * its arguments with a lower limit.
 */
#include "soil/nutrient_factors.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"

namespace velk {

double nutrient_cycling_water_factor(double soil_water_mm, double field_capacity_mm) {
  constexpr double floor = 0.05;
  if (!(field_capacity_mm > 0)) return floor;
  const double w =
      single(0.9f) * std::sqrt(std::max(0.0, soil_water_mm) / field_capacity_mm) + single(0.1f);
  return std::max(w, floor);
}

double nutrient_cycling_temperature_factor(double temperature_c) {
  const double t = temperature_c;
  const double f =
      single(0.9f) * t / (t + std::exp(single(9.93f) - single(0.312f) * t)) + single(0.1f);
  // Frost makes the fraction negative, so the limit takes over.
  return std::max(f, 0.1);
}

}  // namespace velk
