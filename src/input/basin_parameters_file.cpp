#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_basin_parameters(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
