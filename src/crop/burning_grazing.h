// Burning and grazing of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Removes the day's grazed biomass and adds the manure of the HRU's grazing.
void graze_daily(ModelState& s, std::int32_t j);

}  // namespace velk
