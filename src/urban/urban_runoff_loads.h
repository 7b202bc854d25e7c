// Urban runoff loads of daily runs.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Sets the urban loads of the HRU's day by regression or build-up and wash-off.
void compute_urban_runoff_loads(ModelState& s, std::int32_t j);

}  // namespace velk
