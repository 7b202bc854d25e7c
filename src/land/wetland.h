// The wetland-type impoundment of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Balances the water, sediment and nutrients of the HRU's wetland for the day.
void simulate_hru_wetland(ModelState& s, std::int32_t j);

}  // namespace velk
