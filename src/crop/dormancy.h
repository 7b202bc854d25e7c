// Dormancy of an HRU's plant.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Starts or ends the dormancy of the HRU's growing plant by day length.
void update_dormancy(ModelState& s, std::int32_t j);

}  // namespace velk
