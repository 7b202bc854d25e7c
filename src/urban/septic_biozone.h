// The septic biozone of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Runs one day of the HRU's septic biozone and writes its daily line.
void simulate_septic_biozone(ModelState& s, std::int32_t j);

}  // namespace velk
