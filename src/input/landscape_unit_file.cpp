#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_landscape_unit_file(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
