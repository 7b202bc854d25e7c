// Dated conservation practices of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Applies the HRU's conservation practices dated today.
void apply_scheduled_conservation_practices(ModelState& s, std::int32_t j);

}  // namespace velk
