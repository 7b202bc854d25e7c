// The surface water of every HRU-day of the bundled example watershed
// closes: the day's precipitation (and the irrigation runoff) ends on
// the canopy, in the snow, as runoff, as infiltration or evaporated from the
// canopy and the snow.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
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

struct SurfaceWatch {
  const ModelState* s = nullptr;
  double canopy_before = 0;
  double snow_before = 0;
  double irrigation_runoff = 0;
  long checked = 0;
  long snowy = 0;
  long with_runoff = 0;
  long with_canopy_water = 0;
  int failures = 0;
  // Kept until the run's output is no longer captured.
  std::vector<std::string> failure_messages;
};

void watch(void* context, std::string_view process) {
  auto* w = static_cast<SurfaceWatch*>(context);
  const ModelState& s = *w->s;
  const std::int32_t j = s.current_objects.hru;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  // The first process after the driver's snowfall test: the snow before it
  // is the snow now less the day's snowfall so far.
  if (process == "apply_scheduled_conservation_practices") {
    w->canopy_before = h.canopy_storage_mm(j);
    w->snow_before = h.SNO(j) - day.snofall_mm;
    w->irrigation_runoff = h.irrigation_runoff_mm(j);
  }
  // The first process after the surface step and the day's infiltration.
  if (process != "percolate_soil_water") return;
  ++w->checked;
  if (h.SNO(j) > 0) ++w->snowy;
  if (h.SURQ_GEN(j) > 0) ++w->with_runoff;
  if (h.canopy_storage_mm(j) > 0) ++w->with_canopy_water;
  const ::testing::AssertionResult closes = testing::budget_closes(Budget{
      .balance = "surface water",
      .entity = "HRU",
      .number = j,
      .day = s.simulation_clock.day_of_year,
      .year = s.simulation_clock.calendar_year,
      .terms = {{"precipitation_mm", h.PRECIP(j), BudgetSide::in},
                {"irrigation_runoff_mm", w->irrigation_runoff, BudgetSide::in},
                {"irrigation_runoff_today_mm", day.irrigation_runoff_joined_mm, BudgetSide::in},
                {"canopy_before_mm", w->canopy_before, BudgetSide::storage_before},
                {"canopy_after_mm", h.canopy_storage_mm(j), BudgetSide::storage_after},
                {"snow_before_mm", w->snow_before, BudgetSide::storage_before},
                {"snow_after_mm", h.SNO(j), BudgetSide::storage_after},
                {"canopy_evaporation_mm", day.canopy_evap_mm, BudgetSide::out},
                {"sublimation_mm", day.sublimation_mm, BudgetSide::out},
                {"surface_runoff_mm", h.SURQ_GEN(j), BudgetSide::out},
                {"infiltration_mm", day.infiltration_mm, BudgetSide::out}},
      .absolute_tolerance = 1e-9,
      .relative_tolerance = 1e-12,
  });
  const bool finite = std::isfinite(day.surq_cnt_mm) && std::isfinite(day.pet_mm) &&
                      std::isfinite(day.peak_runoff_rate) && std::isfinite(h.DAILYCN(j));
  if ((!closes || !finite) && w->failures < 5) {
    ++w->failures;
    w->failure_messages.push_back(std::string(closes.message()) +
                                  (finite ? "" : " (a value is not finite)"));
  }
}

TEST(ExampleSurfaceBalance, EveryHruDayClosesItsSurfaceWater) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  SurfaceWatch w;
  w.s = s.get();
  testing::run_model_traced(*s, {&watch, &w});
  for (const std::string& message : w.failure_messages) ADD_FAILURE() << message;

  // 9 HRUs over 2001-2010.
  EXPECT_EQ(w.checked, 9L * (10 * 365 + 2));
  // The example has snowy days, runoff days and days with water on the canopy.
  EXPECT_GT(w.snowy, 0);
  EXPECT_GT(w.with_runoff, 0);
  EXPECT_GT(w.with_canopy_water, 0);
}

}  // namespace
}  // namespace velk
