#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_master_control_file(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
