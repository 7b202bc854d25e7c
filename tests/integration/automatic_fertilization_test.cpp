// Automatic nitrogen fertilization in a whole run: the minimal watershed's
// pasture given an automatic fertilization on 1 March (urea, 46 % mineral N,
// all of it ammonium; a nitrogen-stress trigger of 0.99; by heat units at
// most 10 kg/ha of N an application and 35 kg/ha a year). On every day the
// plant grows, the nitrogen of the soil's mineral pools and of the plant
// closes with the fertilizer's N and the fixation as its sources; each
// application is the share of 10 kg/ha the plant's remaining heat units
// give, cut at the yearly limit, which the year reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "integration/irrigated_example.h"
#include "model/state/model_state.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/line_edits.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

constexpr double most_per_application = 10;
constexpr double most_per_year = 35;

struct FertilizationWatch {
  const ModelState* s = nullptr;
  bool growing = false;
  double nitrogen_before = 0;
  double applied_before = 0;
  double year_total_before = 0;
  long growth_days = 0;
  long applications = 0;
  double applied_kg_ha = 0;
  int failures = 0;
  std::vector<std::string> failure_messages;
};

// Mineral N of the profile and N of the plant, kg/ha.
double mineral_and_plant_nitrogen(const ModelState& s, std::int32_t j) {
  double n = s.hru_state.plant_n_kg_ha(j);
  for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l) {
    n += s.hru_layer_state.sol_no3(l, j) + s.hru_layer_state.nh4_kg_ha(l, j);
  }
  return n;
}

void fail(FertilizationWatch& w, const std::string& message) {
  if (w.failures >= 5) return;
  ++w.failures;
  w.failure_messages.push_back(message);
}

void watch(void* context, std::string_view process) {
  auto* w = static_cast<FertilizationWatch*>(context);
  const ModelState& s = *w->s;
  const std::int32_t j = s.current_objects.hru;
  const hru_state& h = s.hru_state;
  if (process == "update_cover_and_grow_plant") {
    w->growing = true;
    w->nitrogen_before = mineral_and_plant_nitrogen(s, j);
    w->applied_before = s.hru_day.nauto_kg_ha;
    w->year_total_before = h.auto_fert_n_applied_year_kg_ha(j);
    return;
  }
  // The process after the plant's growth.
  if (!w->growing) return;
  w->growing = false;
  ++w->growth_days;
  const double applied = s.hru_day.nauto_kg_ha - w->applied_before;
  const std::string day = " on day " + std::to_string(s.simulation_clock.day_of_year);
  const ::testing::AssertionResult closes = testing::budget_closes(Budget{
      .balance = "mineral and plant nitrogen",
      .entity = "HRU",
      .number = j,
      .day = s.simulation_clock.day_of_year,
      .year = s.simulation_clock.calendar_year,
      .terms = {{"automatic_fertilizer_n_kg_ha", applied, BudgetSide::in},
                {"fixation_kg_ha", s.hru_day.nfix_kg_ha, BudgetSide::in},
                {"before_kg_ha", w->nitrogen_before, BudgetSide::storage_before},
                {"after_kg_ha", mineral_and_plant_nitrogen(s, j), BudgetSide::storage_after}},
      .absolute_tolerance = 1e-9,
      .relative_tolerance = 1e-12,
  });
  if (!closes) fail(*w, closes.message());
  if (applied <= 0) return;
  ++w->applications;
  w->applied_kg_ha += applied;
  // Urea's N is all mineral: the N applied is the amount A itself,
  // min(10, (1 - heat-unit fraction) x 10), or what the yearly limit leaves.
  const double by_heat_units =
      std::min(most_per_application, (1 - h.phuacc(j)) * most_per_application);
  const double expected = std::min(by_heat_units, most_per_year - w->year_total_before);
  if (std::abs(applied - expected) > 1e-9) {
    fail(*w, "applied " + std::to_string(applied) + " kg/ha, expected " + std::to_string(expected) +
                 day);
  }
  if (!(h.n_stress_factor(j) < 0.99)) fail(*w, "applied without nitrogen stress" + day);
}

TEST(AutomaticFertilization, NitrogenClosesAndTheYearReachesItsLimit) {
  testing::ScratchDir dir;
  testing::copy_fixture("minimal", dir.path());
  const std::vector<std::string> mgt = testing::read_lines(dir / "hru1.mgt");
  ASSERT_GE(mgt.size(), 31u);
  ASSERT_EQ(mgt[30].substr(0, 6), "  4 10");
  testing::apply(dir, {"hru1.mgt", 31,
                       testing::operation_line(3, 1, 11, 1, 1, 0, 0.99, most_per_application,
                                               most_per_year, 0, 0) +
                           "\n" + mgt[30]});
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  FertilizationWatch w;
  w.s = s.get();
  testing::run_model_traced(*s, {&watch, &w});
  for (const std::string& message : w.failure_messages) ADD_FAILURE() << message;
  EXPECT_GT(w.growth_days, 200);
  // At most 10 kg/ha each: at least four applications reach the 35 kg/ha.
  EXPECT_GE(w.applications, 4);
  EXPECT_NEAR(w.applied_kg_ha, most_per_year, 1e-9);
  EXPECT_NEAR(s->hru_state.auto_fert_n_applied_year_kg_ha(1), most_per_year, 1e-12);
}

}  // namespace
}  // namespace velk
