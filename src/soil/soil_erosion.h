// Rainfall erosivity, cover factor and sediment yield of an HRU's day.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sets the day's rainfall erosion index of the HRU.
void compute_rainfall_erosivity_index(ModelState& s, std::int32_t j);
// Sets the HRU's sediment yield of each sub-daily step.
void compute_subdaily_soil_erosion(ModelState& s, std::int32_t j);
// Sets the HRU's cover factor of the day.
void compute_usle_cover_factor(ModelState& s, std::int32_t j);
// Sets the HRU's sediment yield of the day from its runoff and peak rate.
void compute_musle_sediment_yield(ModelState& s, std::int32_t j);

}  // namespace velk
