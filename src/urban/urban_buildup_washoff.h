// Urban build-up and wash-off in sub-daily steps.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Builds up and washes off the urban solids of the HRU step by step.
void simulate_urban_buildup_washoff_subdaily(ModelState& s, std::int32_t j);

}  // namespace velk
