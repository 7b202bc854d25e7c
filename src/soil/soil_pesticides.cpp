#include "soil/soil_pesticides.h"

#include "model/model_state.h"

namespace velk {

void wash_off_foliar_pesticide(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void decay_soil_pesticides(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void move_pesticide_in_soil_water(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
