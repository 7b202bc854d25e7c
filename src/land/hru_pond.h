// The pond of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Balances the HRU's pond step by step in sub-daily runs.
void simulate_hru_pond_subdaily(ModelState& s, std::int32_t j);

// Balances the HRU's pond for the day in daily runs.
void simulate_hru_pond_daily(ModelState& s, std::int32_t j);

}  // namespace velk
