// Burning and grazing of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Removes the day's grazed biomass and adds the manure of the HRU's grazing.
void graze_daily(ModelState& s, std::int32_t j);

// Burns the share of the HRU's biomass, residue and top-layer organic pools
// that current_operation.burn_remaining_fraction does not keep.
void burn_residue_and_biomass(ModelState& s, std::int32_t j);

}  // namespace velk
