// The internal routing commands of a subbasin with landscape units.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sums over the subbasin's HRUs, each formed in single precision: the areas
// of the HRUs that form the lowland unit (km2), the erodibility factors
// weighted by the HRUs' shares in it, and the plain sums of slope length (m)
// and slope.
struct LowlandUnitInputs {
  std::int32_t hru_count = 0;
  float area_km2 = 0;
  float erodibility = 0;
  float slope_length_sum_m = 0;
  float slope_sum = 0;
  double upland_area_km2 = 0;
};

// The lowland unit's parameters of the day.
struct LowlandUnitValues {
  double area_km2 = 0;
  double erodibility = 0;
  double mean_slope_length_m = 0;
  double mean_slope = 0;
  double capacity_coefficient = 0;
  double area_per_slope_length = 0;  // upland area (km2) / lowland mean slope length (m)
};

// Means, capacity coefficient and upland area per slope length of the
// lowland unit; a mean slope length of 0 gives an area per slope length of 0.
LowlandUnitValues derive_lowland_unit_values(const LowlandUnitInputs& in);

// Routes the subbasin's upland unit across its lowland unit through four
// internal commands on the locations reserved for the subbasin, and places
// the result in the location of the subbasin command being executed.
void run_landscape_unit_commands(ModelState& s, std::int32_t subbasin);

}  // namespace velk
