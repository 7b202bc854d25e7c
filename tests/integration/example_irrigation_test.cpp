// Irrigation in the bundled example with its maize HRU irrigated from the
// aquifers of its own subbasin, triggered by a soil-water deficit or by the
// plant's water stress: on every HRU-day the aquifers of the source HRUs lose
// what the HRU receives divided by the efficiency, the irrigation that runs
// off joins the day's surface runoff, and the automatic irrigation comes on
// exactly the days its trigger fires.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "integration/irrigated_example.h"
#include "model/state/model_state.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t irrigated_hru = 1;
constexpr std::int32_t source_subbasin = 1;
constexpr double efficiency = 0.8;

struct IrrigationWatch {
  const ModelState* s = nullptr;
  testing::IrrigationTrigger trigger;
  double source_before_m3 = 0;
  double soil_before_mm = 0;
  // Read by the automatic irrigation before it runs.
  bool automatic_in_force = false;
  bool fires = false;
  double capacity_mm = 0;
  double source_depth_mm = 0;  // the source's water as a depth over the HRU
  double soil_before_automatic_mm = 0;
  long automatic_days = 0;
  long irrigated_days = 0;
  long scheduled_days = 0;
  long days_with_runoff = 0;
  int failures = 0;
  std::vector<std::string> failure_messages;
};

double source_m3(const ModelState& s) {
  const hru_state& h = s.hru_state;
  double total = 0;
  for (std::int32_t i = 1; i <= s.model_dimensions.hru_count; ++i) {
    if (h.subbasin(i) == source_subbasin) total += 10 * h.area_ha(i) * (h.SA_ST(i) + h.DA_ST(i));
  }
  return total;
}

void watch(void* context, std::string_view process) {
  auto* w = static_cast<IrrigationWatch*>(context);
  const ModelState& s = *w->s;
  if (s.current_objects.hru != irrigated_hru) return;
  const hru_state& h = s.hru_state;
  // Before the day's operations and automatic irrigation; the surface step
  // touches neither the aquifers nor the soil's irrigation.
  if (process == "simulate_hru_surface_hydrology") {
    w->source_before_m3 = source_m3(s);
    w->soil_before_mm = h.IRR(irrigated_hru);
    return;
  }
  if (process == "auto_irrigate_hru") {
    // Yesterday's plant water stress, or today's deficit of the profile.
    w->automatic_in_force = h.auto_irrigation_trigger(irrigated_hru) == w->trigger.type;
    w->fires = w->trigger.type == 1
                   ? h.water_stress_factor(irrigated_hru) < w->trigger.threshold
                   : h.ProfileAWC(irrigated_hru) - h.sol_sw(irrigated_hru) > w->trigger.threshold;
    w->capacity_mm = h.ProfileAWC(irrigated_hru);
    // The source in force: the shallow aquifers (3) or, after the scheduled
    // irrigation from the deep aquifer has set it, the deep ones (4).
    const bool deep = h.irrsc(irrigated_hru) == 4;
    double source_m3 = 0;
    for (std::int32_t i = 1; i <= s.model_dimensions.hru_count; ++i) {
      if (h.subbasin(i) == source_subbasin)
        source_m3 += 10 * h.area_ha(i) * (deep ? h.DA_ST(i) : h.SA_ST(i));
    }
    w->source_depth_mm = source_m3 / (10 * h.area_ha(irrigated_hru));
    w->soil_before_automatic_mm = h.IRR(irrigated_hru);
    return;
  }
  if (process != "percolate_soil_water") return;
  if (w->automatic_in_force) {
    // Every day its trigger fires (interval 1) the HRU gets the profile's
    // capacity, at most 25 mm and at most what the source's aquifers hold
    // times the efficiency 0.8 (so that they lose the water over the efficiency), of which a tenth
    // runs off: 0.9 x 25 = 22.5 mm into the soil of a profile holding 25 mm or more from a source
    // holding as much; never on another day.
    const double automatic_mm = h.IRR(irrigated_hru) - w->soil_before_automatic_mm;
    const double expected_mm =
        w->fires ? 0.9 * std::min({w->capacity_mm, 25.0, efficiency * w->source_depth_mm}) : 0.0;
    if (std::abs(automatic_mm - expected_mm) > 1e-9 && w->failures < 5) {
      ++w->failures;
      w->failure_messages.emplace_back(
          "automatic irrigation of HRU 1 on day " + std::to_string(s.simulation_clock.day_of_year) +
          " of " + std::to_string(s.simulation_clock.calendar_year) + ": " +
          std::to_string(automatic_mm) + " mm, expected " + std::to_string(expected_mm));
    }
    if (automatic_mm > 0) ++w->automatic_days;
    w->automatic_in_force = false;
  }
  const double joined_mm = s.hru_day.irrigation_runoff_joined_mm;
  const double soil_mm = h.IRR(irrigated_hru) - w->soil_before_mm;
  const double applied_m3 = 10 * h.area_ha(irrigated_hru) * (soil_mm + joined_mm);
  if (applied_m3 > 0) ++w->irrigated_days;
  if (joined_mm > 0) ++w->days_with_runoff;
  if (h.irrigation_type_today(irrigated_hru) == 1 && applied_m3 > 0) ++w->scheduled_days;
  const ::testing::AssertionResult closes = testing::budget_closes(Budget{
      .balance = "irrigation water",
      .entity = "HRU",
      .number = irrigated_hru,
      .day = s.simulation_clock.day_of_year,
      .year = s.simulation_clock.calendar_year,
      .terms = {{"source_before_m3", w->source_before_m3, BudgetSide::storage_before},
                {"source_after_m3", source_m3(s), BudgetSide::storage_after},
                {"soil_m3", 10 * h.area_ha(irrigated_hru) * soil_mm, BudgetSide::out},
                {"runoff_m3", 10 * h.area_ha(irrigated_hru) * joined_mm, BudgetSide::out},
                {"efficiency_loss_m3", applied_m3 * (1 / efficiency - 1), BudgetSide::out}},
      // An aquifer store below 1e-6 mm counts as empty.
      .absolute_tolerance = 1e-3,
      .relative_tolerance = 1e-9,
  });
  if (!closes && w->failures < 5) {
    ++w->failures;
    w->failure_messages.emplace_back(closes.message());
  }
}

struct TriggerCase {
  const char* name;
  testing::IrrigationTrigger trigger;
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
  *os << c.name;
}

class ExampleIrrigation : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(ExampleIrrigation, SourceAquifersLoseTheIrrigationOverItsEfficiency) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::irrigate_maize_hru(dir.path(), GetParam().trigger);
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  IrrigationWatch w;
  w.s = s.get();
  w.trigger = GetParam().trigger;
  testing::run_model_traced(*s, {&watch, &w});
  for (const std::string& message : w.failure_messages) ADD_FAILURE() << message;
  // Automatic irrigation on many days, the scheduled one in each maize year.
  EXPECT_GT(w.automatic_days, 0);
  EXPECT_GT(w.irrigated_days, w.scheduled_days);
  EXPECT_GT(w.scheduled_days, 0);
  EXPECT_GT(w.days_with_runoff, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, ExampleIrrigation,
    ::testing::Values(TriggerCase{"deficit_above_30_mm", {.type = 2, .threshold = 30}},
                      TriggerCase{"water_stress_below_0_9", {.type = 1, .threshold = 0.9}}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velk
