#include "output/sediment_rows.h"

#include "model/model_state.h"

namespace velk {

void write_sediment_daily_output(ModelState&) {
  // Does nothing yet.
}

void write_sediment_monthly_output(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void write_sediment_annual_output(ModelState&) {
  // Does nothing yet.
}

void write_sediment_average_annual_output(ModelState&, double) {
  // Does nothing yet.
}

}  // namespace velk
