// Factors shared by the soil nutrient transformations of the carbon options.
// They are inline: the layer loops call them for every layer of every HRU-day.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/single.h"

namespace velk {

// The layer whose temperature and water drive the transformations of layer k:
// layer 1 takes them from layer 2, which lies below the thin surface layer;
// an HRU of one layer has no layer 2 and uses its own.
inline std::int32_t nutrient_factor_layer(std::int32_t k, std::int32_t layer_count) {
  return k == 1 && layer_count >= 2 ? 2 : k;
}

// Water factor of humus and residue mineralisation,
// 0.9 sqrt(soil water / field capacity) + 0.1, at least 0.05. A layer with no
// field capacity holds no water to drive it and takes the floor 0.05.
inline double nutrient_cycling_water_factor(double soil_water_mm, double field_capacity_mm) {
  constexpr double floor = 0.05;
  if (!(field_capacity_mm > 0)) return floor;
  const double w =
      single(0.9f) * std::sqrt(std::max(0.0, soil_water_mm) / field_capacity_mm) + single(0.1f);
  return std::max(w, floor);
}

// Temperature factor of humus and residue mineralisation,
// 0.9 T / (T + exp(9.93 - 0.312 T)) + 0.1, at least 0.1.
inline double nutrient_cycling_temperature_factor(double temperature_c) {
  const double t = temperature_c;
  const double f =
      single(0.9f) * t / (t + std::exp(single(9.93f) - single(0.312f) * t)) + single(0.1f);
  return std::max(f, 0.1);
}

}  // namespace velk
