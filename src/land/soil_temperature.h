// Soil temperature of an HRU with freezing and thawing.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Steps the HRU's soil-temperature profile one day, freezing and thawing its layers.
void simulate_soil_temperature_freeze_thaw(ModelState& s, std::int32_t j);

// Writes the HRU's soil-temperature and freeze-thaw rows of the day.
void write_soil_temperature_csv(ModelState& s, std::int32_t j);

}  // namespace velk
