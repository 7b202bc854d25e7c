#include "land/landscape_unit_commands.h"

#include "model/model_state.h"

namespace velk {

void run_landscape_unit_commands(ModelState&, std::int32_t) {
  // Does nothing yet.
}

}  // namespace velk
