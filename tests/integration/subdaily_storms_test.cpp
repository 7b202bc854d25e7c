// The sub-daily storms fixture (one HRU, one reach, hourly steps over the
// first half of June 2001, runoff on 10 June) with the parts of a sub-daily
// run no other input set reaches: erosion by raindrops and overland flow, a
// unit hydrograph of four days of steps, and die-off of the reach's bacteria
// step by step. The routing network closes its water and sediment every day
// in each case, and each part gives a value worked from its rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "run/main_program.h"
#include "run/routing_commands.h"
#include "support/budget.h"
#include "support/line_edits.h"
#include "support/network_budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::LineEdit;

// Lines of the basin file.
LineEdit basin_line(int line, const std::string& value, const std::string& name) {
  std::string text = value;
  text.insert(0, 16 - std::min<std::size_t>(16, value.size()), ' ');
  return {"basin.bsn", line, text + "    | " + name};
}

// Sub-daily erosion on: splash coefficient, rill multiplier and overland
// exponent 1, and the cover scaling given.
std::vector<LineEdit> erosion_on(const std::string& rill, const std::string& cover_scaling) {
  return {basin_line(111, "1.0", "splash_erosion_coef"),
          basin_line(112, rill, "rill_erodibility_multiplier"),
          basin_line(113, "1.0", "overland_erosion_exponent"),
          basin_line(115, cover_scaling, "cover_factor_scaling")};
}

struct NetworkRun {
  testing::NetworkTotals totals;
  std::unique_ptr<ModelState> state;
};

// Runs the fixture with the edits under the network's budget watch.
NetworkRun run_watched(const std::vector<LineEdit>& edits) {
  testing::ScratchDir dir;
  testing::copy_fixture("subdaily_storms", dir.path());
  for (const LineEdit& e : edits) testing::apply(dir, e);
  testing::WorkingDirectory cwd(dir.path());
  NetworkRun run{.totals = {}, .state = std::make_unique<ModelState>()};
  testing::NetworkBudgetWatch watch;
  watch.run(*run.state);
  run.totals = watch.totals();
  EXPECT_GT(run.totals.network_days, 0);
  EXPECT_GT(run.totals.channel_step_days, 0);
  EXPECT_GT(run.totals.land_m3, 0) << "the storm of 10 June runs off";
  return run;
}

// A step's sediment is (raindrop detachment + flow detachment) x the
// subbasin's factor, and the flow detachment is proportional to the rill
// multiplier: with the rill multiplier 0, 1 and 2 the HRU's sediment is
// R, R + F and R + 2F, so the runs with 0 and 2 add up to twice the run
// with 1; the lag leaves the sum linear. Raindrops detach soil only under
// a runoff between 0.001 mm and 0.564 x intensity^0.182 mm a step; every
// step of the storm of 10 June runs off more than that, so R is 0 here.
TEST(SubdailyStorms, ErosionByRaindropsAndFlowClosesThroughTheNetwork) {
  const NetworkRun none = run_watched({});
  EXPECT_EQ(none.totals.land_sediment_t, 0) << "no detachment with the erosion terms at 0";
  const NetworkRun raindrops = run_watched(erosion_on("0.0", "1.0"));
  const NetworkRun once = run_watched(erosion_on("1.0", "1.0"));
  const NetworkRun twice = run_watched(erosion_on("2.0", "1.0"));
  EXPECT_EQ(raindrops.totals.land_sediment_t, 0) << "no step runs off inside the raindrop window";
  EXPECT_GT(once.totals.land_sediment_t, 0) << "flow detaches soil";
  EXPECT_GT(once.totals.outlet_sediment_t, 0) << "sediment leaves at the outlet";
  EXPECT_GT(once.totals.subbasin_class_days, 0);
  EXPECT_NEAR(raindrops.totals.land_sediment_t + twice.totals.land_sediment_t,
              2 * once.totals.land_sediment_t, 1e-9 * once.totals.land_sediment_t);
}

// A time base adjusted by 100 h is capped at 96 h: 96 hourly ordinates
// with the peak at int(96 x 22.5 / 60) = 36. The triangle u_k = k / 36 up to
// the peak and (96 - k) / 60 after it gives ordinates (u_(k-1) + u_k) / 2
// summing to 17.5 + 30.5 = 48 before they are scaled to 1: the first is
// (1/36) / 2 / 48 = 1/3456, the one at the peak (35/36 + 1) / 2 / 48, the
// last (1/60) / 2 / 48 = 1/5760. What falls past midnight is carried over up
// to four days, and the network's budget follows it day by day.
TEST(SubdailyStorms, AUnitHydrographOfFourDaysCarriesTheStormOver) {
  const NetworkRun run = run_watched({basin_line(80, "100.0", "subdaily_uh_time_base_adjust"),
                                      basin_line(106, "1", "unit_hydrograph_type (1 triangular)")});
  const ModelState& s = *run.state;
  ASSERT_EQ(s.subbasin_state.unit_hydrograph_steps(1), 96);
  const auto& uh = s.subbasin_substep.unit_hydrograph;
  EXPECT_NEAR(uh(1, 1), 1.0 / 3456, 1e-9);
  EXPECT_NEAR(uh(1, 36), (35.0 / 36 + 1) / 2 / 48, 1e-9);
  EXPECT_NEAR(uh(1, 96), 1.0 / 5760, 1e-9);
  double sum = 0;
  for (int k = 1; k <= 96; ++k) sum += uh(1, k);
  EXPECT_NEAR(sum, 1, 1e-12);
  EXPECT_GT(run.totals.outlet_m3, 0);
}

// The reach's bacteria, step by step: the bacteria held (concentration x
// the water stored at the step's start) and those brought in (the inflow's
// concentration x its water) die off at the day's rates per hour,
// rate / 24 x 1.07^(T - 20) at the day's water temperature T, over each
// step, and what is left is the step's concentration x the step's water.
struct BacteriaWatch {
  ModelState* s = nullptr;
  long steps_with_bacteria = 0;
  long route_days = 0;
  int failures = 0;
  std::vector<std::string> failure_messages;
};

constexpr double reach_p_dieoff = 1.2;   // per day
constexpr double reach_lp_dieoff = 2.4;  // per day
constexpr double temperature_factor = 1.07;

void check_bacteria_steps(BacteriaWatch& w, double held_p, double held_lp) {
  ModelState& s = *w.s;
  const std::int32_t in = s.current_command.inum2;
  const double keep = 1 - s.current_command.real_value;
  const double t = s.reach_day.water_temperature;
  const double correction = std::pow(temperature_factor, t - 20);
  const double survive_p = std::exp(-reach_p_dieoff / 24 * correction);
  const double survive_lp = std::exp(-reach_lp_dieoff / 24 * correction);
  const Table<double, 3>& loads = s.hydrograph_store.step_loads;
  const reach_substep& st = s.reach_substep;
  ++w.route_days;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    const double stored = st.storage_start_m3(k);
    const double water_in = keep * loads(routed_vars::water_m3, in, k);
    const double volume = stored + water_in;
    if (volume < 1) {
      held_p = held_lp = 0;
      continue;
    }
    struct Kind {
      const char* name;
      double held, inflow, survive, after;
    };
    const Kind kinds[] = {
        {"persistent", held_p, loads(routed_vars::bact_p, in, k), survive_p, st.bact_p(k)},
        {"less persistent", held_lp, loads(routed_vars::bact_lp, in, k), survive_lp,
         st.bact_lp(k)}};
    for (const Kind& kind : kinds) {
      const double mixed = kind.held * stored + kind.inflow * water_in;
      if (mixed > 0) ++w.steps_with_bacteria;
      const ::testing::AssertionResult closes = testing::budget_closes(Budget{
          .balance = std::string_view(kind.name),
          .entity = "reach step",
          .number = k,
          .day = s.simulation_clock.day_of_year,
          .year = s.simulation_clock.calendar_year,
          .terms = {{"held_before", kind.held * stored, BudgetSide::storage_before},
                    {"inflow", kind.inflow * water_in, BudgetSide::in},
                    {"die_off", (1 - kind.survive) * mixed, BudgetSide::out},
                    {"held_after", kind.after * volume, BudgetSide::storage_after}},
          .absolute_tolerance = 1e-9,
          .relative_tolerance = 1e-12,
      });
      if (!closes && w.failures < 5) {
        ++w.failures;
        w.failure_messages.emplace_back(closes.message());
      }
    }
    held_p = st.bact_p(k);
    held_lp = st.bact_lp(k);
  }
}

bool run_command_watched(void* context, std::string_view process) {
  if (process != "execute_routing_command") return false;
  auto* w = static_cast<BacteriaWatch*>(context);
  ModelState& s = *w->s;
  const bool route = s.current_command.icode == command_code::route;
  const std::int32_t r = s.current_command.inum1;
  const double held_p = route ? s.reach_state.bacteria_p(r) : 0;
  const double held_lp = route ? s.reach_state.bacteria_lp(r) : 0;
  execute_routing_command(s);
  if (route) check_bacteria_steps(*w, held_p, held_lp);
  return true;
}

void record_nothing(void*, std::string_view) {}

TEST(SubdailyStorms, ReachBacteriaDieOffStepByStep) {
  // Dairy manure with its bacteria on 1 June instead of 10 April, and reach
  // die-off rates of 1.2 and 2.4 a day.
  const std::vector<LineEdit> edits = {
      {"hru1.mgt", 31, "  6  1           3    3          2000.00000   0.50"},
      basin_line(76, "2.4", "reach_bact_lp_dieoff"),
      basin_line(77, "1.2", "reach_bact_p_dieoff")};
  testing::ScratchDir dir;
  testing::copy_fixture("subdaily_storms", dir.path());
  ASSERT_EQ(testing::read_lines(dir / "hru1.mgt")[30].substr(0, 6), "  4 10");
  for (const LineEdit& e : edits) testing::apply(dir, e);
  {
    testing::WorkingDirectory cwd(dir.path());
    auto s = std::make_unique<ModelState>();
    BacteriaWatch w;
    w.s = s.get();
    testing::run_model_traced(*s, {&record_nothing, &w, &run_command_watched});
    for (const std::string& message : w.failure_messages) ADD_FAILURE() << message;
    EXPECT_EQ(w.route_days, 15);
    EXPECT_GT(w.steps_with_bacteria, 0) << "the manure's bacteria reach the reach";
  }
  // The same run closes the network's water and sediment.
  run_watched(edits);
}

}  // namespace
}  // namespace velk
