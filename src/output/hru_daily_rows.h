// The daily rows of the HRU output files.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Writes the HRU's daily row.
void write_daily_hru_output(ModelState& s, std::int32_t j);

}  // namespace velk
