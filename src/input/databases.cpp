#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_tillage_database(ModelState&) {
  // Does nothing yet.
}

void read_pesticide_database(ModelState&) {
  // Does nothing yet.
}

void read_fertilizer_database(ModelState&) {
  // Does nothing yet.
}

void read_urban_land_type_database(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
