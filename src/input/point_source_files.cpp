#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_point_source_constant_file(ModelState&) {
  // Does nothing yet.
}

void read_point_source_yearly_file(ModelState&) {
  // Does nothing yet.
}

void read_point_source_monthly_file(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
