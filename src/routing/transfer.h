// The transfer command: water and its loads diverted from a reach or a
// reservoir to another, within a window of months.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Whether month m lies in the window from its first to its last month; a
// window with first >= last runs over the year's end (every month when they
// are equal).
bool in_transfer_window(std::int32_t m, std::int32_t first, std::int32_t last);

// The water (m3) a transfer rule takes from a source volume v: 1 a share x of
// it, 2 all above a flow of x m3/s, 3 at most a flow of x m3/s; never more than
// v, 0 for any other rule or when nothing is above the flow.
double transfer_amount_m3(std::int32_t rule, double volume_m3, double x);

// Executes the transfer command in current_command. What the source gives
// joins the destination's pending carry, which the next route or reservoir
// command of that number adds to its inflow.
void transfer_water(ModelState& s);

}  // namespace velk
