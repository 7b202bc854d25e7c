#include "routing/reservoir_quality.h"

#include "model/model_state.h"

namespace velk {

void simulate_reservoir_nutrients(ModelState&) {
  // Does nothing yet.
}

void simulate_reservoir_pesticide(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
