// Automatic irrigation of HRUs from reaches and reservoirs.
#pragma once

namespace velk {

struct ModelState;

// Irrigates the HRUs whose source is the reach being routed, from its outflow.
void auto_irrigate_from_reach(ModelState& s);

// Notes whether any HRU names a reach as an irrigation source, so that the
// reaches of a day without one skip the search of their HRUs.
void find_reach_irrigation_sources(ModelState& s);

// Irrigates the HRUs whose source is the reservoir being routed, from its volume.
void auto_irrigate_from_reservoir(ModelState& s);

}  // namespace velk
