// Scheduled fertilizer and pesticide applications of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Applies the fertilizer of current_operation to the HRU's soil.
void apply_fertilizer(ModelState& s, std::int32_t j);

// Applies the pesticide of current_operation to the HRU's foliage and soil.
void apply_pesticide(ModelState& s, std::int32_t j);

}  // namespace velk
