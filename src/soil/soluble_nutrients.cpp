#include "soil/soluble_nutrients.h"

#include "model/model_state.h"

namespace velk {

void add_atmospheric_nitrogen_deposition(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void move_soil_nitrate(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void move_soluble_phosphorus(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void compute_groundwater_soluble_phosphorus(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void balance_shallow_aquifer_nitrate(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
