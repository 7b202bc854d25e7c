#include "routing/subdaily_channel_sediment.h"

#include "model/model_state.h"

namespace velk {

void route_sediment_subdaily(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
