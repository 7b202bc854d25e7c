// The daily accumulation of an HRU's values into its output sums.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Adds the HRU's day into its output sums and sets its pesticide losses of the day.
void accumulate_hru_daily_output(ModelState& s, std::int32_t j);

}  // namespace velk
