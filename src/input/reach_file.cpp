#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_reach_file(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
