// Scheduled irrigation of an HRU from its own water sources.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Applies the HRU's scheduled irrigation from an aquifer or from outside the
// watershed.
void irrigate_from_source(ModelState& s, std::int32_t j);

}  // namespace velk
