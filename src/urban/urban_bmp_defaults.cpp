#include "urban/urban_bmp_defaults.h"

#include "model/model_state.h"

namespace velk {

void init_urban_bmp_defaults(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
