#include "crop/conservation_practices.h"

#include "model/model_state.h"

namespace velk {

void apply_scheduled_conservation_practices(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
