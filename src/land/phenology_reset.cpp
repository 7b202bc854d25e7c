#include "land/phenology_reset.h"

#include "model/model_state.h"

namespace velk {

void update_phenology_reset(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
