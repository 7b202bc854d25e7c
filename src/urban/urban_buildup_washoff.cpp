#include "urban/urban_buildup_washoff.h"

#include "model/model_state.h"

namespace velk {

void simulate_urban_buildup_washoff_subdaily(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
