#include "urban/urban_bmp_sizing.h"

#include "model/model_state.h"

namespace velk {

void check_and_size_urban_bmps(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
