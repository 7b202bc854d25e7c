// The climatic water table and the concentration caps of an HRU's water yield.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velk {

struct ModelState;

// Moves the HRU's climatic water table with the day's water balance.
void update_climatic_water_table(ModelState& s, std::int32_t j);

// Caps the sediment and nutrient concentrations of the HRU's water yield.
void cap_yield_concentrations(ModelState& s, std::int32_t j);

struct ClimaticWaterTableInputs {
  std::array<double, 30> balance_ring_mm{};  // precipitation - runoff - PET of the last 30 days
  std::array<double, 30> pet_ring_mm{};      // PET of the last 30 days
  double depth_m = 0;                        // current depth
};

// The sums of the two 30-day windows, each formed in day order with every
// partial sum rounded to single precision.
struct RingSums {
  float balance = 0;
  float pet = 0;
};
RingSums sum_rings_in_single(std::span<const double, 30> balance_ring_mm,
                             std::span<const double, 30> pet_ring_mm);

// The climatic water-table depth after one day, m.
double climatic_water_table_depth(const ClimaticWaterTableInputs& in);
// The same from the two rings where they lie (an HRU's rows of the state).
double climatic_water_table_depth(std::span<const double, 30> balance_ring_mm,
                                  std::span<const double, 30> pet_ring_mm, double depth_m);

}  // namespace velk
