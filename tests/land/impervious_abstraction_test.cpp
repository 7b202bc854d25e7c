// The initial abstraction of the impervious surface in sub-daily steps, and
// the fault it mends: each HRU fills and recovers its own abstraction instead
// of one watershed-wide value carried from HRU to HRU.
#include "land/impervious_abstraction.h"

#include <gtest/gtest.h>

#include "support/small_state.h"

namespace velk {
namespace {

struct StepCase {
  const char* what;
  ImperviousStepInputs in;
  ImperviousStep out;
};

TEST(ImperviousAbstraction, RainFillsItFirstAndDryStepsLetItRecover) {
  const StepCase cases[] = {
      {"rain below the abstraction",
       {.abstraction_mm = 5, .max_abstraction_mm = 5, .step_water_mm = 3},
       {.water_mm = 0, .abstraction_mm = 2}},
      {"rain beyond the abstraction",
       {.abstraction_mm = 2, .max_abstraction_mm = 5, .step_water_mm = 3},
       {.water_mm = 1, .abstraction_mm = 0}},
      {"dry step recovers its share of the PET",
       {.abstraction_mm = 1, .max_abstraction_mm = 5, .pet_mm = 4.8, .steps_per_day = 24},
       {.water_mm = 0, .abstraction_mm = 1.2}},
      {"never beyond the basin value",
       {.abstraction_mm = 4.9, .max_abstraction_mm = 5, .pet_mm = 4.8, .steps_per_day = 4},
       {.water_mm = 0, .abstraction_mm = 5}},
      {"no steps, no recovery",
       {.abstraction_mm = 1, .max_abstraction_mm = 5, .pet_mm = 4.8},
       {.water_mm = 0, .abstraction_mm = 1}},
  };
  for (const StepCase& c : cases) {
    const ImperviousStep out = fill_impervious_abstraction(c.in);
    EXPECT_DOUBLE_EQ(out.water_mm, c.out.water_mm) << c.what;
    EXPECT_DOUBLE_EQ(out.abstraction_mm, c.out.abstraction_mm) << c.what;
    // Water in = water left + abstraction filled.
    if (c.in.step_water_mm > 0) {
      EXPECT_DOUBLE_EQ(c.in.step_water_mm,
                       out.water_mm + (c.in.abstraction_mm - out.abstraction_mm))
          << c.what;
    }
  }
}

TEST(ImperviousAbstraction, EachHruKeepsItsOwn) {
  auto state = testing::small_state({.hrus = 2, .steps_per_day = 24});
  ModelState& s = *state;
  s.basin_parameters.impervious_abstraction = 5;
  s.hru_state.impervious_abstraction_mm.fill(5);
  // HRU 1's storm fills 4 of its 5 mm.
  EXPECT_EQ(take_impervious_abstraction(s, 1, 4), 0);
  EXPECT_EQ(s.hru_state.impervious_abstraction_mm(1), 1);
  // HRU 2 then starts from its own full abstraction: 4 mm of rain make no
  // impervious water there (a shared value would have let 3 mm run off).
  EXPECT_EQ(take_impervious_abstraction(s, 2, 4), 0);
  EXPECT_EQ(s.hru_state.impervious_abstraction_mm(2), 1);
  EXPECT_EQ(take_impervious_abstraction(s, 1, 2), 1);
  EXPECT_EQ(s.hru_state.impervious_abstraction_mm(2), 1);
}

}  // namespace
}  // namespace velk
