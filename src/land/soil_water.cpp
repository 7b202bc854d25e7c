#include "land/soil_water.h"

#include "model/model_state.h"

namespace velk {

void percolate_soil_water(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
