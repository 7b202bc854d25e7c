// Plant cover and growth of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Updates the HRU's soil cover and grows its plant for the day.
void update_cover_and_grow_plant(ModelState& s, std::int32_t j);

}  // namespace velk
