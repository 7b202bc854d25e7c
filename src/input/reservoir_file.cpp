#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_reservoir_file(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
