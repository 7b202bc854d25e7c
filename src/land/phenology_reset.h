// The rain-triggered phenology reset of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Rolls the HRU's precipitation and PET windows and, when armed and triggered, starts growth or
// resets the phenology.
void update_phenology_reset(ModelState& s, std::int32_t j);

}  // namespace velk
