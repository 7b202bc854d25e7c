// Aeration of water falling over a weir or dam in the stream.
#pragma once

#include "routing/instream_kinetics.h"

namespace velk {

struct ModelState;

// Oxygen (kg) after the fall: the deficit (or surplus) from saturation of the
// water's concentration divided by the aeration factor; 0 at or below the
// smallest volume the caller gives.
struct AerationInputs {
  double water_m3 = 0;
  double water_temp_c = 0;
  double oxygen_kg = 0;
  double factor = 1;         // 1 or more
  double min_volume_m3 = 0;  // volumes at or below it take no concentration
};
struct AerationResult {
  bool aerated = false;  // the volume was above the threshold
  double oxygen_kg = 0;
  double saturation_mg_l = 0;
};
AerationResult aerate_water(const AerationInputs& in);

// Copies location current_command.inum1 to current_command.ic and aerates the
// copy's oxygen by the factor current_command.real_value, for the day and, in
// sub-daily runs, every step.
void aerate_at_structure(ModelState& s);

}  // namespace velk
