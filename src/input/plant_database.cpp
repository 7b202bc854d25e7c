#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_plant_database(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
