#include "output/subbasin_rows.h"

#include "model/model_state.h"

namespace velk {

void write_daily_subbasin_output(ModelState&, std::int32_t) {
  // Does nothing yet.
}

void write_subbasin_monthly_output(ModelState&) {
  // Does nothing yet.
}

void write_subbasin_annual_output(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
