#include "routing/save_commands.h"

#include "model/model_state.h"

namespace velk {

void save_hydrograph(ModelState&) {
  // Does nothing yet.
}

void save_concentrations(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
