#include "input/readers.h"

#include "model/model_state.h"

namespace velk {

void read_stream_quality_parameters(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
