#include "output/carbon_soil_rows.h"

#include "model/model_state.h"

namespace velk {

void write_carbon_soil_rows(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
