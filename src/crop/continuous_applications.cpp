#include "crop/continuous_applications.h"

#include "model/model_state.h"

namespace velk {

void apply_continuous_fertilizer(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void apply_continuous_pesticide(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
