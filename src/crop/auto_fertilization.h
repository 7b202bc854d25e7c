// Automatic nitrogen fertilization of an HRU's plant under nitrogen stress.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Applies the automatic fertilizer when the plant's N stress falls to the
// HRU's trigger, within the HRU's limits per application and per year.
void auto_fertilize_nitrogen(ModelState& s, std::int32_t j);

}  // namespace velk
