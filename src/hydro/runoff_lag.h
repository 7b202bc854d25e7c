// The lag store of surface runoff: the share of the day's runoff and of what
// the store holds that reaches the channel, shared by the land phase and
// the irrigation that runs off.
#pragma once

namespace velk {

struct LaggedRunoff {
  double released_mm = 0;  // reaches the channel today
  double stored_mm = 0;    // held back for the next day
};

// One release from the lag store: the share lag_factor of store plus runoff.
LaggedRunoff lag_runoff(double store_mm, double runoff_mm, double lag_factor);

}  // namespace velk
