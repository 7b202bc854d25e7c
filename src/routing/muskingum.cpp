#include "routing/muskingum.h"

#include "model/model_state.h"

namespace velk {

void route_reach_muskingum_daily(ModelState&) {
  // Does nothing yet.
}

void route_reach_muskingum_subdaily(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
