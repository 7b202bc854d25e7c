// Soil mixing by tillage and by the year-end biological mixing.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Updates the tillage intensity factors of the layers reached by a mixing of
// efficiency efficiency to depth depth_mm (nothing for a biological mixing).
void compute_tillage_factor(ModelState& s, std::int32_t j, double biological_efficiency,
                            double efficiency, double depth_mm);

}  // namespace velk
