// The water and sediment of the bundled example watershed reach its outlet
// through its three reaches and its reservoir, and every reach-day and
// reservoir-day closes its water and sediment: what a command takes from its
// inflow location leaves in its outflow location, is lost on the way or stays
// in its stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/reach_routing.h"
#include "routing/reservoir_routing.h"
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

// The reach at the watershed outlet and the location its outflow goes to.
constexpr std::int32_t outlet_reach = 3;

struct RoutingWatch {
  ModelState* s = nullptr;
  long reach_days = 0;
  long reservoir_days = 0;
  double outlet_water_m3 = 0;
  double outlet_sediment_t = 0;
  double reservoir_settled_t = 0;
  testing::BudgetFailures failures;
};

void report(RoutingWatch& w, const ::testing::AssertionResult& closes) {
  w.failures.report(closes);
}

void route_and_check_reach(RoutingWatch& w) {
  ModelState& s = *w.s;
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  const double keep = 1 - c.real_value;
  const hydrograph_store& h = s.hydrograph_store;
  const double water_in =
      (h.loads(v::water_m3, c.inum2) + h.carryover_loads(v::water_m3, r)) * keep;
  const double sediment_in =
      (h.loads(v::sediment_t, c.inum2) + h.carryover_loads(v::sediment_t, r)) * keep;
  const testing::ReachWaterBefore before = testing::reach_water_before(s, r);
  const double suspended_before = s.reach_state.sediment_storage_t(r);
  route_reach(s);
  ++w.reach_days;
  const double water_out = h.loads(v::water_m3, c.ic);
  const double sediment_out = h.loads(v::sediment_t, c.ic);
  if (r == outlet_reach) {
    w.outlet_water_m3 += water_out;
    w.outlet_sediment_t += sediment_out;
  }
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t year = s.simulation_clock.calendar_year;
  report(w, testing::budget_closes(testing::reach_water_budget(
                s, r, "reach water", "inflow_taken_m3", water_in, water_out, before)));
  // Transport capacity routing: the bed gives back deposits (and erodes), the
  // flow deposits the rest it cannot carry; quantities below 1e-6 t are dropped.
  const Table<double, 2>& e = s.reach_output_sums.daily;
  report(w, testing::budget_closes(Budget{
                .balance = "reach sediment",
                .entity = "reach",
                .number = r,
                .day = day,
                .year = year,
                .terms = {{"inflow_taken_t", sediment_in, BudgetSide::in},
                          {"bed_t", e(reach_output_vars::ch_bed_t, r), BudgetSide::in},
                          {"outflow_t", sediment_out, BudgetSide::out},
                          {"withdrawn_t", s.reach_day.withdrawn_sediment_t, BudgetSide::out},
                          {"deposited_t", e(reach_output_vars::ch_dep_t, r), BudgetSide::out},
                          {"suspended_before_t", suspended_before, BudgetSide::storage_before},
                          {"suspended_after_t", s.reach_state.sediment_storage_t(r),
                           BudgetSide::storage_after}},
                .absolute_tolerance = 1e-5,
                .relative_tolerance = 1e-11}));
}

void route_and_check_reservoir(RoutingWatch& w) {
  testing::route_and_check_reservoir_day(*w.s, w.failures);
  ++w.reservoir_days;
  w.reservoir_settled_t += w.s->reservoir_day.sediment_deposited_t;
}

void record(void*, std::string_view) {}

bool replaces(void* context, std::string_view process) {
  auto& w = *static_cast<RoutingWatch*>(context);
  if (process == "route_reach") {
    route_and_check_reach(w);
    return true;
  }
  if (process == "route_reservoir") {
    route_and_check_reservoir(w);
    return true;
  }
  return false;
}

TEST(ExampleRoutingBalance, WaterAndSedimentReachTheOutletThroughClosedReachesAndReservoir) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  RoutingWatch w;
  w.s = s.get();
  testing::run_model_traced(*s, {&record, &w, &replaces});
  w.failures.add_failures();

  // Three reaches and one reservoir over 2001-2010.
  const long days = 10L * 365 + 2;
  EXPECT_EQ(w.reach_days, 3 * days);
  EXPECT_EQ(w.reservoir_days, days);
  EXPECT_GT(w.outlet_water_m3, 0);
  EXPECT_GT(w.outlet_sediment_t, 0);
  EXPECT_GT(w.reservoir_settled_t, 0);
}

}  // namespace
}  // namespace velk
