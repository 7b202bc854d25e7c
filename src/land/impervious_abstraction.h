// The initial abstraction of an HRU's directly connected impervious surface in
// the sub-daily steps: rain fills it before any impervious runoff, and dry
// steps let it recover by their share of the day's potential evaporation.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

struct ImperviousStepInputs {
  double abstraction_mm = 0;      // still to be filled at the start of the step
  double max_abstraction_mm = 0;  // the basin's initial abstraction
  double step_water_mm = 0;       // water reaching the surface in the step
  double pet_mm = 0;              // potential evapotranspiration of the day
  std::int32_t steps_per_day = 0;
};

struct ImperviousStep {
  double water_mm = 0;        // water left on the impervious surface
  double abstraction_mm = 0;  // still to be filled after the step
};

// One step of the abstraction: the water beyond it, and what remains of it.
ImperviousStep fill_impervious_abstraction(const ImperviousStepInputs& in);

// One step of HRU j's own abstraction (hru_state.impervious_abstraction_mm);
// returns the water left on its impervious surface.
double take_impervious_abstraction(ModelState& s, std::int32_t j, double step_water_mm);

}  // namespace velk
