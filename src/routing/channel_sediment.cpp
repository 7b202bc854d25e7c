#include "routing/channel_sediment.h"

#include "model/model_state.h"

namespace velk {

void route_sediment_simple_bagnold(ModelState&) {
  // Does nothing yet.
}
void route_sediment_bed_bank_bagnold(ModelState&) {
  // Does nothing yet.
}
void route_sediment_grain_size_power_law(ModelState&) {
  // Does nothing yet.
}
void route_sediment_stream_power(ModelState&) {
  // Does nothing yet.
}
void route_sediment_yang(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
