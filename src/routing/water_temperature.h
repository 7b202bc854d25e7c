// Water temperature of runoff and reaches.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sets the day's water temperature of number n from the air temperature and its season's
// coefficients.
void compute_water_temperature(ModelState& s, std::int32_t subbasin);

}  // namespace velk
