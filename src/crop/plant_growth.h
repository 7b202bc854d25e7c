// Plant cover, planting and growth of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Starts the growing season of the land cover just set on HRU j from the
// planting values of current_operation.
void start_plant_growth(ModelState& s, std::int32_t j);

// Updates the HRU's soil cover and grows its plant for the day.
void update_cover_and_grow_plant(ModelState& s, std::int32_t j);

// Root depth, water uptake from the layers, water and aeration stress.
void take_up_plant_water(ModelState& s, std::int32_t j);

// Heat-unit development and the day's growth of biomass, leaves and roots.
void grow_plant(ModelState& s, std::int32_t j);

// Temperature stress factor of the day for mean temperature t_mean_c.
struct TemperatureStressInputs {
  double t_mean_c;
  double t_min_c;
  double base_c;
  double optimal_c;
  double annual_mean_c;
};
double plant_temperature_stress(const TemperatureStressInputs& in);

// Aeration stress factor of a profile holding soil_water_mm.
double aeration_stress(double soil_water_mm, double field_capacity_mm, double saturation_mm);

// Nutrient uptake of the day and legume fixation.
void take_up_plant_nitrogen(ModelState& s, std::int32_t j);
void take_up_plant_phosphorus(ModelState& s, std::int32_t j);

// Nutrient stress factor for an actual and an optimal content (kg/ha).
double nutrient_stress_factor(double actual, double optimal);

// Legume N fixation (kg/ha) for the given shortfall and conditions.
struct FixationInputs {
  double shortfall_kg_ha;
  double soil_water_mm;
  double field_capacity_mm;
  double profile_nitrate_kg_ha;
  std::int32_t layer_count;
  double heat_unit_fraction;
  double fixation_coef;
  double fixation_max_kg_ha;
};
double legume_n_fixation(const FixationInputs& in);

}  // namespace velk
