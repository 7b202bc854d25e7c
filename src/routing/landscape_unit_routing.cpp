#include "routing/landscape_unit_routing.h"

#include "model/model_state.h"

namespace velk {

void aggregate_landscape_unit(ModelState&) {
  // Does nothing yet.
}

void route_landscape_unit(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
