// Potholes of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Balances the water, sediment and nutrients of the HRU's pothole for the day.
void simulate_pothole(ModelState& s, std::int32_t j);

}  // namespace velk
