#include "routing/reach_routing.h"

#include "model/model_state.h"

namespace velk {

void route_reach(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
