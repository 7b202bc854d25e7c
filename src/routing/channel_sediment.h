// Channel sediment routing of the reach day: deposition and re-entrainment of
// the six particle classes by the reach's transport equation.
#pragma once

namespace velk {

struct ModelState;

void route_sediment_simple_bagnold(ModelState& s);
void route_sediment_bed_bank_bagnold(ModelState& s);
void route_sediment_grain_size_power_law(ModelState& s);
void route_sediment_stream_power(ModelState& s);
void route_sediment_yang(ModelState& s);

}  // namespace velk
