#include "land/pothole.h"

#include "model/model_state.h"

namespace velk {

void simulate_pothole(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
