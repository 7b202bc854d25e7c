// Continuous fertilizer and pesticide applications of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Applies the HRU's continuous fertilizer when its frequency falls due.
void apply_continuous_fertilizer(ModelState& s, std::int32_t j);

// Applies the HRU's continuous pesticide when its frequency falls due.
void apply_continuous_pesticide(ModelState& s, std::int32_t j);

}  // namespace velk
