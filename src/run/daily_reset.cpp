#include "run/daily_reset.h"

#include "model/state/model_state.h"

namespace velk {

namespace {

// Daily elements from which the reset is shared among the threads; below it
// waking them costs more than it saves.
constexpr std::size_t shared_reset_elements = 1 << 15;

void clear_part(void* context, int part, int parts) {
  static_cast<ModelState*>(context)->clear_daily_fields_part(part, parts);
}

}  // namespace

void reset_daily_variables(ModelState& s) {
  run_in_parts(s, s.daily_element_count(), shared_reset_elements, &clear_part, &s);
  s.watershed_daily.pet_from_file = 0;
  s.simulation_clock.previous_month = s.simulation_clock.month;
}

}  // namespace velk
