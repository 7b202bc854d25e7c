#include "land/soil_temperature.h"

#include "model/model_state.h"

namespace velk {

void simulate_soil_temperature_freeze_thaw(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void write_soil_temperature_csv(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
