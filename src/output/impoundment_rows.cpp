#include "output/impoundment_rows.h"

#include "model/model_state.h"

namespace velk {

void write_daily_pothole_output(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void write_impoundment_monthly_output(ModelState&) {
  // Does nothing yet.
}

void write_impoundment_annual_output(ModelState&) {
  // Does nothing yet.
}

void write_impoundment_average_annual_output(ModelState&, double) {
  // Does nothing yet.
}

}  // namespace velk
