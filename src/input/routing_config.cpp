#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_routing_config(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
