#include "routing/reach_pesticide.h"

#include "model/model_state.h"

namespace velk {

void route_reach_pesticide_daily(ModelState&) {
  // Does nothing yet.
}

void route_reach_pesticide_subdaily(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
