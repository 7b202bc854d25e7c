// Harvest and kill operations of an HRU's plant.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Removes the yield and turns the rest of the plant, roots included, into
// soil residue; writes its own management line; clears the plant.
void harvest_and_kill_plant(ModelState& s, std::int32_t j);

// Removes a yield (and optionally a share of the surface residue) and leaves
// the plant growing with reduced biomass, leaf area and heat units.
void harvest_only(ModelState& s, std::int32_t j);

// Turns the whole plant into soil residue without a yield.
void kill_plant(ModelState& s, std::int32_t j);

}  // namespace velk
