#include "urban/storm_water_basins.h"

#include "model/model_state.h"

namespace velk {

void route_subbasin_urban_bmps(ModelState&, std::int32_t) {
  // Does nothing yet: what enters the basins leaves them.
}

}  // namespace velk
