// Water quality of an HRU's water yield.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sets the chlorophyll-a, CBOD and dissolved oxygen of the HRU's water yield.
void compute_water_yield_quality(ModelState& s, std::int32_t j);

}  // namespace velk
