// Urban build-up and wash-off in sub-daily steps.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Builds up and washes off the urban solids of the HRU step by step: the
// solids of each wash-off step go to that step, the nutrients are blended
// into the HRU's day.
void simulate_urban_buildup_washoff_subdaily(ModelState& s, std::int32_t j);

// Cleans the HRU's impervious surfaces and counts the sweep of the year.
void sweep_streets(ModelState& s, std::int32_t j);

}  // namespace velk
