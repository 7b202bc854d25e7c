// The curve numbers of an HRU and the retention values derived from them.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Stores cn2 as the HRU's curve number for average moisture and derives CN1,
// CN3, the maximum retention, the two coefficients of the retention curve and
// the current retention. Throws FileLayerError naming the HRU, and the file
// and line the curve number came from (state.input_sources), when cn2 is 100
// or more (the maximum retention would be 0 or negative).
void set_curve_number_parameters(ModelState& s, double cn2, std::int32_t hru);

}  // namespace velk
