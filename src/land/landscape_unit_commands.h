// The internal routing commands of a subbasin with landscape units.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Routes the subbasin's upland unit across its lowland unit and places the result in its location.
void run_landscape_unit_commands(ModelState& s, std::int32_t subbasin);

}  // namespace velk
