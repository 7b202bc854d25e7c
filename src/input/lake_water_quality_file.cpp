#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_lake_water_quality_file(ModelState&) {
  // Does nothing yet.
}

void set_lake_water_quality_defaults(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
