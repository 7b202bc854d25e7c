// The storm-water fixture: two months of hourly steps over three subbasins,
// two of them with urban HRUs and storm-water devices of every kind, reaches
// on a chain through a reservoir, a staged structure in reach 1 and a
// trapezoidal one in reach 3. Every reach-day and reservoir-day closes its
// water and sediment, every step of both structures closes its water, and the
// result files hold no NaN.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "core/land_phase_trace.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "model/state/reach_substep.h"
#include "routing/reach_routing.h"
#include "routing/reservoir_routing.h"
#include "routing/storage_structures.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/reach_budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
namespace v = routed_vars;
using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t staged_reach = 1;
constexpr std::int32_t trapezoid_reach = 3;
constexpr long simulated_days = 212 - 152 + 1;

struct StructureTotals {
  long steps = 0;
  double inflow_m3 = 0;
  double outflow_m3 = 0;
  double evaporation_m3 = 0;
  double seepage_m3 = 0;
  double largest_volume_m3 = 0;
};

struct Watch {
  ModelState* s = nullptr;
  long reach_days = 0;
  long reservoir_days = 0;
  double outlet_water_m3 = 0;
  StructureTotals staged;
  StructureTotals trapezoid;
  // The structure whose steps are being observed.
  const char* structure = nullptr;
  StructureTotals* totals = nullptr;
  testing::BudgetFailures failures;
};

void report(Watch& w, const ::testing::AssertionResult& closes) {
  w.failures.report(closes);
}

void route_and_check_reach(Watch& w) {
  const std::int32_t r = w.s->current_command.inum1;
  const testing::SubdailyReachDay out =
      testing::route_and_check_subdaily_reach(*w.s, "reach", w.failures);
  ++w.reach_days;
  if (r == trapezoid_reach) w.outlet_water_m3 += out.water_out_m3;
}

void route_and_check_reservoir(Watch& w) {
  testing::route_and_check_reservoir_day(*w.s, w.failures);
  ++w.reservoir_days;
}

// One step of the structure being observed.
void check_structure_step(void* context, const StructureStep& k) {
  Watch& w = *static_cast<Watch*>(context);
  const ModelState& s = *w.s;
  StructureTotals& t = *w.totals;
  ++t.steps;
  t.inflow_m3 += k.inflow_m3;
  t.outflow_m3 += k.outflow_m3;
  t.evaporation_m3 += k.evaporation_m3;
  t.seepage_m3 += k.seepage_m3;
  t.largest_volume_m3 = std::max(t.largest_volume_m3, k.volume_after_m3);
  const std::string balance = std::string(w.structure) + " water, step " + std::to_string(k.step);
  report(w, testing::budget_closes(Budget{
                .balance = balance,
                .entity = "reach",
                .number = s.current_command.inum1,
                .day = s.simulation_clock.day_of_year,
                .year = s.simulation_clock.calendar_year,
                .terms = {{"inflow_m3", k.inflow_m3, BudgetSide::in},
                          {"precipitation_m3", k.precip_m3, BudgetSide::in},
                          {"outflow_m3", k.outflow_m3, BudgetSide::out},
                          {"evaporation_m3", k.evaporation_m3, BudgetSide::out},
                          {"seepage_m3", k.seepage_m3, BudgetSide::out},
                          {"volume_before_m3", k.volume_before_m3, BudgetSide::storage_before},
                          {"volume_after_m3", k.volume_after_m3, BudgetSide::storage_after}},
                .absolute_tolerance = 1e-6,
                .relative_tolerance = 1e-11}));
  // What the structure holds or releases is never negative.
  if (k.outflow_m3 < 0 || k.volume_after_m3 < 0 || k.sediment_out_t < 0 ||
      k.sediment_after_t < -1e-12) {
    report(w, ::testing::AssertionFailure()
                  << balance << ", day " << s.simulation_clock.day_of_year << ": outflow "
                  << k.outflow_m3 << " m3, volume " << k.volume_after_m3 << " m3, sediment out "
                  << k.sediment_out_t << " t, held " << k.sediment_after_t << " t");
  }
  const std::string sediment =
      std::string(w.structure) + " sediment, step " + std::to_string(k.step);
  Budget sediment_budget{
      .balance = sediment,
      .entity = "reach",
      .number = s.current_command.inum1,
      .day = s.simulation_clock.day_of_year,
      .year = s.simulation_clock.calendar_year,
      .terms = {{"inflow_t", k.inflow_sediment_t, BudgetSide::in},
                {"outflow_t", k.sediment_out_t, BudgetSide::out},
                {"held_before_t", k.sediment_before_t, BudgetSide::storage_before},
                {"held_after_t", k.sediment_after_t, BudgetSide::storage_after}},
      .absolute_tolerance = 1e-9,
      .relative_tolerance = 1e-11};
  // The pool lets nothing settle: its sediment closes exactly. The basin
  // settles sediment out of its water but keeps at least its minimum
  // concentration, so its sediment has no budget that must close.
  if (w.totals == &w.staged) report(w, testing::budget_closes(sediment_budget));
}

void run_structure(Watch& w, const char* name, StructureTotals& totals,
                   void (*simulate)(ModelState&, const StructureObserver*)) {
  w.structure = name;
  w.totals = &totals;
  const StructureObserver observer{.step = &check_structure_step, .context = &w};
  simulate(*w.s, &observer);
}

void record(void*, std::string_view) {}

bool replaces(void* context, std::string_view process) {
  Watch& w = *static_cast<Watch*>(context);
  if (process == "route_reach") {
    route_and_check_reach(w);
    return true;
  }
  if (process == "route_reservoir") {
    route_and_check_reservoir(w);
    return true;
  }
  if (process == "simulate_reach_storage_structure") {
    run_structure(w, "staged structure", w.staged, &simulate_reach_storage_structure);
    return true;
  }
  if (process == "simulate_reach_trapezoid_storage_structure") {
    run_structure(w, "trapezoidal structure", w.trapezoid,
                  &simulate_reach_trapezoid_storage_structure);
    return true;
  }
  return false;
}

using testing::read_file;

TEST(StormWaterFixture, ReachesReservoirAndBothStructuresCloseTheirBudgets) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "tests" / "fixtures" / "stormwater", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  Watch w;
  w.s = s.get();
  testing::run_model_traced(*s, {&record, &w, &replaces});
  w.failures.add_failures();

  // The device files of the pond files of subbasins 1 and 3 were read.
  EXPECT_EQ(s->reach_storage_structure.enabled(staged_reach), 1);
  EXPECT_EQ(s->reach_trapezoid_structure.enabled(trapezoid_reach), 1);
  EXPECT_EQ(s->subbasin_state.ri_count(1), 1);
  EXPECT_EQ(s->subbasin_state.ri_count(3), 2);
  EXPECT_EQ(s->subbasin_state.ri_excluded_land_use_count(3), 3);
  EXPECT_EQ(s->subbasin_state.sedfil_count(3), 2);
  for (std::int32_t sub : {1, 3}) {
    ASSERT_EQ(s->subbasin_state.urban_bmp_land_use_count(sub), 1) << sub;
    const subbasin_urban_bmp& u = s->subbasin_urban_bmp;
    EXPECT_EQ(u.land_use(sub, 1).view(), "RESM ");
    EXPECT_EQ(u.kind1_on(sub, 1) + u.kind2_on(sub, 1) + u.kind3_on(sub, 1) + u.kind4_on(sub, 1), 4);
    EXPECT_EQ(u.any_on(sub, 1), 1) << "the defaults marked the slot";
  }
  EXPECT_EQ(s->subbasin_state.urban_bmp_land_use_count(2), 0);
  // The basins are sized from the urban area that drains to them.
  for (std::int32_t sub : {1, 3}) {
    EXPECT_GT(s->subbasin_state.bmp_urban_area_ha(sub), 0) << sub;
    EXPECT_GT(s->subbasin_state.bmp_impervious_area_ha(sub), 0) << sub;
  }

  EXPECT_EQ(w.reach_days, 3 * simulated_days);
  EXPECT_EQ(w.reservoir_days, simulated_days);
  EXPECT_GT(w.outlet_water_m3, 0);
  // Both structures run every hour of the two months, take water in, let it
  // out, and lose some to the air and the ground.
  for (const auto& [name, t] :
       {std::pair{"staged", w.staged}, std::pair{"trapezoid", w.trapezoid}}) {
    EXPECT_EQ(t.steps, 24 * simulated_days) << name;
    EXPECT_GT(t.inflow_m3, 0) << name;
    EXPECT_GT(t.outflow_m3, 0) << name;
    EXPECT_GT(t.evaporation_m3, 0) << name;
    EXPECT_GT(t.seepage_m3, 0) << name;
    EXPECT_GT(t.largest_volume_m3, 0) << name;
  }
  for (const char* name : {"output.rch", "output.std", "output.sed", "output.sub", "output.rsv",
                           "output.hru", "hyd.out", "bmp-sedfil.out", "bmp-ri.out"}) {
    if (!fs::exists(dir / name)) continue;
    std::string text = read_file(dir / name);
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text.find("nan"), std::string::npos) << name;
  }
}

// The fixture runs on its own through the program, as a user runs it.
TEST(StormWaterFixture, TheProgramRunsItToTheEnd) {
  testing::ScratchDir dir;
  testing::copy_fixture("stormwater", dir.path());
  const testing::RunResult run = testing::run_velk_in(dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.read("fin.fin"), " Execution successful\n");
}

}  // namespace
}  // namespace velk
