#include "urban/retention_irrigation_basins.h"

#include "model/model_state.h"

namespace velk {

void pump_retention_irrigation_basins(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
