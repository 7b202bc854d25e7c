// Irrigation in the bundled example with its maize HRU irrigated from the
// aquifers of its own subbasin: on every HRU-day the aquifers of the source
// HRUs lose what the HRU receives divided by the efficiency, and the
// irrigation that runs off joins the day's surface runoff.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "integration/irrigated_example.h"
#include "model/model_state.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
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
  double source_before_m3 = 0;
  double soil_before_mm = 0;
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
  if (process != "percolate_soil_water") return;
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

TEST(ExampleIrrigation, SourceAquifersLoseTheIrrigationOverItsEfficiency) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::irrigate_maize_hru(dir.path());
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  IrrigationWatch w;
  w.s = s.get();
  land_phase_trace = {&watch, &w};
  ::testing::internal::CaptureStdout();
  main_program(*s);
  ::testing::internal::GetCapturedStdout();
  land_phase_trace = {};
  for (const std::string& message : w.failure_messages) ADD_FAILURE() << message;
  // Automatic irrigation on many days, the scheduled one in each maize year.
  EXPECT_GT(w.irrigated_days, w.scheduled_days);
  EXPECT_GT(w.scheduled_days, 0);
  EXPECT_GT(w.days_with_runoff, 0);
}

}  // namespace
}  // namespace velk
