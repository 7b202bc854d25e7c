#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_atmospheric_deposition(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
