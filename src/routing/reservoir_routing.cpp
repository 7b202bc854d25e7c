#include "routing/reservoir_routing.h"

#include "model/model_state.h"

namespace velk {

void route_reservoir(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
