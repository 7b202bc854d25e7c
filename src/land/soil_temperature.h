// Soil temperature of an HRU with freezing and thawing.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Steps the HRU's soil-temperature profile one day, freezing and thawing its layers.
void simulate_soil_temperature_freeze_thaw(ModelState& s, std::int32_t j);

// Writes the HRU's soil-temperature and freeze-thaw rows of the day.
void write_soil_temperature_csv(ModelState& s, std::int32_t j);

struct SoilLayerThermalInputs {
  double thickness_mm = 0;
  double water_mm = 0;  // liquid water
  double ice_mm = 0;
  double bulk_density = 0;  // Mg/m3
  double organic_carbon_pct = 0;
  double porosity = 0;  // fraction of volume
  double conductivity_factor = 1;
};

struct SoilThermalProperties {
  double conductivity = 0;   // J/(cm day K)
  double heat_capacity = 0;  // J/(cm3 K)
};

// Thermal conductivity and heat capacity of one soil layer.
SoilThermalProperties soil_thermal_properties(const SoilLayerThermalInputs& in);

}  // namespace velk
