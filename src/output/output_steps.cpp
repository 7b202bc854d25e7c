#include "output/output_steps.h"

#include "model/model_state.h"

namespace velk {

void write_input_summary_tables(ModelState&) {
  // Does nothing yet.
}

void write_soil_nutrient_daily_output(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
