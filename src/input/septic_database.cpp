#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_septic_database(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
