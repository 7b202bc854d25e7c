/*
 * Holds back water on impervious ground step by step, keeping the capacity still free in the HRU's
 * state between calls.
 */
#include "land/impervious_abstraction.h"

#include <algorithm>

#include "model/state/model_state.h"

namespace velk {

ImperviousStep fill_impervious_abstraction(const ImperviousStepInputs& in) {
  ImperviousStep out;
  out.water_mm = std::max(0.0, in.step_water_mm - in.abstraction_mm);
  // Water uses up the free capacity: 2 mm free and 5 mm of water leave 0 free and pass 3 mm.
  if (in.step_water_mm > 0) {
    out.abstraction_mm = std::max(0.0, in.abstraction_mm - in.step_water_mm);
  } else {
    // A dry step wins capacity back, 0.2 mm for a potential of 4.8 mm over 24 steps, up to the
    // maximum.
    const double recovery_mm = in.steps_per_day > 0 ? in.pet_mm / in.steps_per_day : 0;
    out.abstraction_mm = std::min(in.max_abstraction_mm, in.abstraction_mm + recovery_mm);
  }
  return out;
}

double take_impervious_abstraction(ModelState& s, std::int32_t j, double step_water_mm) {
  double& abstraction = s.hru_state.impervious_abstraction_mm(j);
  const ImperviousStep step = fill_impervious_abstraction({
      .abstraction_mm = abstraction,
      .max_abstraction_mm = s.basin_parameters.impervious_abstraction,
      .step_water_mm = step_water_mm,
      .pet_mm = s.hru_day.pet_mm,
      .steps_per_day = s.model_dimensions.steps_per_day,
  });
  abstraction = step.abstraction_mm;
  return step.water_mm;
}

}  // namespace velk
