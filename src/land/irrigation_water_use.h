// Automatic irrigation and consumptive water use of an HRU.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Irrigates the HRU from its source when its water-stress trigger is reached.
void auto_irrigate_hru(ModelState& s, std::int32_t j);

// Takes the HRU's consumptive water use from its pond, aquifers or storage.
void withdraw_hru_water_use(ModelState& s, std::int32_t j);

}  // namespace velk
