// Mineralisation of the static carbon model.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Mineralises the fresh residue and humus N and P of every layer of the HRU.
void mineralize_nutrients_static_carbon(ModelState& s, std::int32_t j);

}  // namespace velk
