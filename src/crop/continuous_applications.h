// Continuous fertilizer and pesticide applications of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Adds x kg/ha of the organic part of fertilizer row r to the litter pools of
// soil layer 1 under the litter carbon model, and sets the layer's fresh
// organic nitrogen to the litter nitrogen.
void add_manure_litter_to_top_layer(ModelState& s, std::int32_t j, std::int32_t r, double x);

// Applies the HRU's continuous fertilizer when its frequency falls due.
void apply_continuous_fertilizer(ModelState& s, std::int32_t j);

// Applies the HRU's continuous pesticide when its frequency falls due.
void apply_continuous_pesticide(ModelState& s, std::int32_t j);

}  // namespace velk
