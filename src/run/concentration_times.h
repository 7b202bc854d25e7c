// The rating of a reach's main channel.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Fills reach_state.hydraulic_table of the reach from its main channel: the
// bankfull area, flow, bottom width and depth, and the velocity, celerity and
// storage time at bankfull and at a tenth of bankfull depth. Throws
// FileLayerError naming the reach, at the reach-file line of the value, when
// its main channel has no positive depth, width, slope or Manning n (the
// rating would divide by zero).
void compute_channel_rating(ModelState& s, std::int32_t reach);

}  // namespace velk
