#include "output/output_steps.h"

#include "model/model_state.h"

namespace velk {

void write_pesticide_final_summary(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
