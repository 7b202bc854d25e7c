#include "routing/routing_commands.h"

#include "model/model_state.h"

namespace velk {

void run_routing_commands(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
