// Defaults of the urban storm-water devices of a subbasin.
#pragma once

namespace velk {

struct ModelState;

// Completes the urban device table of subbasin simulation_clock.day before
// the run: device values left at 0 or below get their defaults, the device
// soils take the top soil layer of the land use's HRUs where the table asks
// for it, a missing kind-3 capacity is derived from its capture depth, and
// the slots with any device are marked. Clears the device state of every HRU
// at each call.
void init_urban_bmp_defaults(ModelState& s);

}  // namespace velk
