// The landscape fixture: one subbasin of 12 km2 whose upland HRU (60 %, unit
// 1 of 7.2 km2) drains across its lowland HRU (40 %, unit 2 of 4.8 km2)
// through the routing configuration's aggregation and landscape routing lines
// before the reach. The run ends cleanly with finite results, the upland's
// run-on reaches the lowland's soil, and every routing day closes its water:
// what leaves the upland location is what the lowland unit keeps plus what
// goes on towards the reach.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "core/land_phase_trace.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "routing/landscape_unit_commands.h"
#include "routing/landscape_unit_routing.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/reach_budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace v = routed_vars;
using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t subbasin = 1;
constexpr std::int32_t upland_hru = 1;
constexpr std::int32_t lowland_hru = 2;
constexpr std::int32_t upland_location = 2;
// Unit 1 of 7.2 km2 holds the whole upland HRU: 720 ha, so 1 mm of the HRU's
// day is 7200 m3 in the upland location.
constexpr double upland_m3_per_mm = 7200;
// Unit 2 of 4.8 km2 holds the whole lowland HRU: 1 mm over it is 4800 m3.
constexpr double lowland_m3_per_mm = 4800;

bool is_not_finite_token(std::string token) {
  for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) token.erase(0, 1);
  return token == "nan" || token == "inf" || token == "infinity" || token.find("nan(") == 0;
}

TEST(LandscapeFixture, TheRunEndsWithFinitePrintedResults) {
  testing::ScratchDir dir;
  testing::copy_fixture("landscape", dir.path());
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(dir.exists("fin.fin"));
  for (const char* name : {"output.std", "output.hru", "output.sub", "output.rch"}) {
    ASSERT_TRUE(dir.exists(name)) << name;
    std::istringstream in(dir.read(name));
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
      ++line_number;
      std::istringstream words(line);
      for (std::string word; words >> word;) {
        EXPECT_FALSE(is_not_finite_token(word)) << name << " line " << line_number << ": " << line;
      }
    }
  }
}

double soil_water_mm(const ModelState& s, std::int32_t j) {
  double sum = 0;
  for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l)
    sum += s.hru_layer_state.sol_st(l, j);
  return sum;
}

struct LandscapeWatch {
  ModelState* s = nullptr;
  long routing_days = 0;
  long run_on_days = 0;          // days the upland sent surface runoff
  long lowland_wetted_days = 0;  // of those, days the lowland's soil gained water
  double run_on_m3 = 0;
  double to_reach_m3 = 0;
  testing::BudgetFailures failures;
};

void route_and_check(LandscapeWatch& w) {
  ModelState& s = *w.s;
  const current_command& c = s.current_command;
  const hydrograph_store& h = s.hydrograph_store;
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t year = s.simulation_clock.calendar_year;
  ++w.routing_days;

  // The upland location holds the upland HRU's day over its 720 ha.
  const hru_state& hru = s.hru_state;
  w.failures.report(testing::budget_closes(Budget{
      .balance = "upland aggregation water",
      .entity = "landscape unit",
      .number = 1,
      .day = day,
      .year = year,
      .terms = {{"hru_water_yield_m3", hru.WYLD(upland_hru) * upland_m3_per_mm, BudgetSide::in},
                {"location_water_m3", h.loads(v::water_m3, upland_location), BudgetSide::out}},
      .relative_tolerance = 1e-6}));
  w.failures.report(testing::budget_closes(Budget{
      .balance = "upland aggregation surface runoff",
      .entity = "landscape unit",
      .number = 1,
      .day = day,
      .year = year,
      .terms = {{"hru_surface_runoff_m3",
                 hru.surface_runoff_contributed_mm(upland_hru) * upland_m3_per_mm, BudgetSide::in},
                {"location_surq_m3", h.loads(v::surq_m3, upland_location), BudgetSide::out}},
      .relative_tolerance = 1e-6}));

  const double surq_in = h.loads(v::surq_m3, c.inum2);
  const double water_in = h.loads(v::water_m3, c.inum2);
  const double soil_before = soil_water_mm(s, lowland_hru);
  const double pothole_before = hru.pothole_volume_mm(lowland_hru);
  const double recharge_before = hru.landscape_recharge_in_mm(lowland_hru);
  route_landscape_unit(s, c.inum1);
  const double soil_after = soil_water_mm(s, lowland_hru);
  const double out_m3 = h.loads(v::water_m3, c.ic);
  w.to_reach_m3 += out_m3;
  if (surq_in > 0) {
    ++w.run_on_days;
    w.run_on_m3 += surq_in;
    if (soil_after > soil_before || hru.pothole_volume_mm(lowland_hru) > pothole_before) {
      ++w.lowland_wetted_days;
    }
  }
  w.failures.report(testing::budget_closes(Budget{
      .balance = "landscape routing water",
      .entity = "landscape unit",
      .number = c.inum1,
      .day = day,
      .year = year,
      .terms =
          {{"upland_water_m3", water_in, BudgetSide::in},
           {"to_reach_m3", out_m3, BudgetSide::out},
           {"lowland_soil_before_m3", soil_before * lowland_m3_per_mm, BudgetSide::storage_before},
           {"lowland_soil_after_m3", soil_after * lowland_m3_per_mm, BudgetSide::storage_after},
           {"lowland_pothole_before_m3", pothole_before * lowland_m3_per_mm,
            BudgetSide::storage_before},
           {"lowland_pothole_after_m3", hru.pothole_volume_mm(lowland_hru) * lowland_m3_per_mm,
            BudgetSide::storage_after},
           {"lowland_recharge_before_m3", recharge_before * lowland_m3_per_mm,
            BudgetSide::storage_before},
           {"lowland_recharge_after_m3",
            hru.landscape_recharge_in_mm(lowland_hru) * lowland_m3_per_mm,
            BudgetSide::storage_after}},
      .absolute_tolerance = 1e-3,
      .relative_tolerance = 1e-6}));
  // Routing leaves no flow component behind in the upland location.
  EXPECT_EQ(h.loads(v::surq_m3, c.inum2), 0) << "day " << day;
  EXPECT_EQ(h.loads(v::gw_m3, c.inum2), 0) << "day " << day;
}

void record(void*, std::string_view) {}

bool replaces(void* context, std::string_view process) {
  if (process != "route_landscape_unit") return false;
  route_and_check(*static_cast<LandscapeWatch*>(context));
  return true;
}

TEST(LandscapeFixture, UplandRunOnReachesTheLowlandAndEveryRoutingDayCloses) {
  testing::ScratchDir dir;
  testing::copy_fixture("landscape", dir.path());
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  LandscapeWatch w;
  w.s = s.get();
  testing::run_model_traced(*s, {&record, &w, &replaces});
  w.failures.add_failures();

  // One routing line, every day of 2001.
  EXPECT_EQ(w.routing_days, 365);
  ASSERT_GT(w.run_on_days, 0) << "the upland HRU never ran off: the fixture shows nothing";
  EXPECT_GT(w.run_on_m3, 0);
  // All of the run-on infiltrates into the lowland's soil (the unit has no
  // pothole): every run-on day wets it.
  EXPECT_EQ(w.lowland_wetted_days, w.run_on_days);
  EXPECT_GE(w.to_reach_m3, 0);
}

// The same subbasin with the units formed by the land phase instead: the
// lowland HRU's line in the subbasin file carries the landscape flag, the
// routing configuration has only the subbasin and the reach. The upland unit 1
// is then every unflagged HRU, so its location must hold the upland HRU's day
// over 720 ha, and the subbasin's delivery is the routed upland plus the
// lowland's own.
struct LandPhaseWatch {
  ModelState* s = nullptr;
  long days = 0;
  testing::BudgetFailures failures;
};

bool replaces_unit_commands(void* context, std::string_view process) {
  if (process != "run_landscape_unit_commands") return false;
  auto& w = *static_cast<LandPhaseWatch*>(context);
  ModelState& s = *w.s;
  const std::int32_t delivery = s.current_command.ic;
  run_landscape_unit_commands(s, subbasin);
  ++w.days;
  const hydrograph_store& h = s.hydrograph_store;
  const std::int32_t l = s.model_dimensions.command_line_count;
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t year = s.simulation_clock.calendar_year;
  w.failures.report(testing::budget_closes(
      Budget{.balance = "land-phase upland aggregation water",
             .entity = "landscape unit",
             .number = 1,
             .day = day,
             .year = year,
             .terms = {{"hru_water_yield_m3", s.hru_state.WYLD(upland_hru) * upland_m3_per_mm,
                        BudgetSide::in},
                       {"location_water_m3", h.loads(v::water_m3, l), BudgetSide::out}},
             .absolute_tolerance = 1e-6,
             .relative_tolerance = 1e-6}));
  w.failures.report(testing::budget_closes(
      Budget{.balance = "land-phase subbasin delivery water",
             .entity = "subbasin",
             .number = subbasin,
             .day = day,
             .year = year,
             .terms = {{"routed_upland_m3", h.loads(v::water_m3, l + 2), BudgetSide::in},
                       {"lowland_m3", h.loads(v::water_m3, l + 1), BudgetSide::in},
                       {"delivery_m3", h.loads(v::water_m3, delivery), BudgetSide::out}},
             .absolute_tolerance = 1e-6,
             .relative_tolerance = 1e-9}));
  return true;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(LandscapeFixture, FlaggedLowlandHruMakesTheLandPhaseRouteTheUplandUnit) {
  testing::ScratchDir dir;
  testing::copy_fixture("landscape", dir.path());
  const std::string lowland_line = "hru2.hru     hru2.mgt     hru2.sol     hru2.chm     hru2.gw";
  std::string flagged = lowland_line;
  flagged.resize(104, ' ');
  dir.write("sub1.sub", replaced(dir.read("sub1.sub"), lowland_line, flagged + "     1"));
  dir.write("basin.bsn",
            replaced(dir.read("basin.bsn"), "               1    | routing_unit_option",
                     "               0    | routing_unit_option"));
  dir.write("fig.fig",
            "* One subbasin drained by one reach\n"
            " subbasin      1     1     1     0     0              1\n"
            "          sub1.sub\n"
            " route         2     2     1     1     0\n"
            "          rch1.rte     rch1.swq\n"
            " finish        0     0     0     0     0\n");
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  LandPhaseWatch w;
  w.s = s.get();
  testing::run_model_traced(*s, {&record, &w, &replaces_unit_commands});
  w.failures.add_failures();
  EXPECT_EQ(w.days, 365);
}

}  // namespace
}  // namespace velk
