#include "routing/water_temperature.h"

#include "model/model_state.h"

namespace velk {

void compute_water_temperature(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
