#include "run/daily_reset.h"

#include "model/model_state.h"

namespace velk {

void reset_daily_variables(ModelState& s) {
  s.clear_daily_fields();
  s.watershed_daily.pet_from_file = 0;
  s.simulation_clock.previous_month = s.simulation_clock.month;
}

}  // namespace velk
