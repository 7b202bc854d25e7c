#include "crop/harvest_kill.h"

#include "model/model_state.h"

namespace velk {

void harvest_and_kill_plant(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void harvest_only(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void kill_plant(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
