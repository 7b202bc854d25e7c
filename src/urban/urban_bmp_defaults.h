// Defaults of the urban storm-water devices of a subbasin.
#pragma once

namespace velk {

struct ModelState;

// Fills the start years and the zero parameters of the active storm-water
// devices of subbasin simulation_clock.day.
void init_urban_bmp_defaults(ModelState& s);

}  // namespace velk
