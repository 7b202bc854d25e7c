#include "routing/reach_bacteria.h"

#include "model/model_state.h"

namespace velk {

void route_reach_bacteria(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
