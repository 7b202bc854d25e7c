// Automatic irrigation of HRUs from reaches and reservoirs.
#pragma once

namespace velk {

struct ModelState;

// Irrigates the HRUs whose source is the reach being routed, from its outflow.
void auto_irrigate_from_reach(ModelState& s);
// Irrigates the HRUs whose source is the reservoir being routed, from its volume.
void auto_irrigate_from_reservoir(ModelState& s);

}  // namespace velk
