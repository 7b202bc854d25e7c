// Nitrification and ammonia volatilisation.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Nitrifies and volatilises the ammonium of every layer of the HRU.
void nitrify_and_volatilize_ammonium(ModelState& s, std::int32_t j);

}  // namespace velk
