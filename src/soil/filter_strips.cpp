#include "soil/filter_strips.h"

#include "model/model_state.h"

namespace velk {

void apply_vegetative_filter_strip(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void reduce_subsurface_loads_by_filter_strip(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void apply_filter_strip_trapping(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void route_runoff_through_grassed_waterway(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
