// The daily rows of the soil carbon files of the multi-pool carbon model.
#pragma once

#include <array>
#include <cstdint>

namespace velk {

struct ModelState;

// The depths that bound the top layer and the ten intervals of the soil
// water profile, mm.
inline constexpr std::array<double, 11> profile_depth_bounds{10,  100, 200, 300, 400, 500,
                                                             600, 700, 800, 900, 1000};

// The water of the top layer and the overlap-weighted water of each depth
// interval (mm), and the same water times porosity over the saturation water.
struct SoilWaterProfile {
  std::array<double, 11> soil_water{};
  std::array<double, 11> wfsc{};
};

// The length of the layer from top to bottom that lies inside the interval
// from..to, mm (0 when they do not meet).
double interval_overlap_mm(double top, double bottom, double from, double to);

// The soil water profile of HRU j; the intervals no layer reaches stay 0.
SoilWaterProfile soil_water_profile(const ModelState& s, std::int32_t j);

// Writes the day's soil carbon rows of HRU 1: one row per layer to
// "deruz_profile.txt" and one summary row to "deruz_daily.txt".
void write_carbon_soil_rows(ModelState& s);

}  // namespace velk
