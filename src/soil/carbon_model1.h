// Carbon and nitrogen cycling of carbon model 1.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Transforms the carbon and nitrogen pools of every layer of the HRU by carbon model 1.
void cycle_soil_carbon_model1(ModelState& s, std::int32_t j);

}  // namespace velk
