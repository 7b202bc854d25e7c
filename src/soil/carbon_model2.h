// Carbon and nitrogen cycling of carbon model 2.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Transforms the litter, microbial, slow and passive pools of the HRU by carbon model 2.
void cycle_soil_carbon_model2(ModelState& s, std::int32_t j);

}  // namespace velk
