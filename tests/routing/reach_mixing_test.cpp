// Mixing-only reach water quality: the inflow's concentrations mixed with the
// stored water, the flow gates, and the mass of every constituent kept.
#include "routing/reach_mixing.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/budget.h"
#include "reach_quality_fixture.h"
#include "routing/reach_routing.h"

namespace velk {
namespace {

namespace v = routed_vars;
using testing::BudgetSide;

class ReachMixing : public testing::ReachQualityTest {
 protected:
  ReachMixing() { s.basin_parameters.instream_water_quality = 0; }
};

// Nitrate of the stored and the inflowing water mixed by volume; the day
// flows at 1 m3/s.
TEST_F(ReachMixing, DailyMixingWeighsStoredAndInflowingWater) {
  struct Case {
    std::string name;
    double stored_m3, stored_mg_l, inflow_m3, inflow_mg_l, expected_mg_l;
  };
  const Case cases[] = {
      {"empty reach keeps the inflow concentration", 0, 7, 5000, 3, 3},
      {"equal concentrations stay", 20000, 2.5, 500, 2.5, 2.5},
      {"one part stored, three parts inflow", 1000, 2, 3000, 6, 5},
      {"clean inflow dilutes", 3000, 4, 1000, 0, 3},
  };
  for (const Case& c : cases) {
    s.reach_state.nitrate_mg_l(1) = c.stored_mg_l;
    s.reach_day.storage_start_m3 = c.stored_m3;
    s.reach_day.outflow_m3 = 86400;
    load(v::water_m3, 2) = c.inflow_m3;
    load(v::no3_kg, 2) = c.inflow_mg_l * c.inflow_m3 / 1000;
    mix_reach_quality_daily(s);
    EXPECT_NEAR(s.reach_state.nitrate_mg_l(1), c.expected_mg_l, 1e-12) << c.name;
  }
}

// Every constituent of an inflow into an empty reach keeps its concentration;
// the algae come from the chlorophyll-a (50 ug per mg of algae).
TEST_F(ReachMixing, InflowIntoAnEmptyReachKeepsEveryConcentration) {
  s.reach_day.outflow_m3 = 86400;
  load(v::water_m3, 2) = 2000;
  const int columns[] = {v::org_n_kg, v::nh4_kg,  v::no2_kg,   v::no3_kg, v::org_p_kg,
                         v::min_p_kg, v::cbod_kg, v::disox_kg, v::chla_kg};
  const double conc[] = {1.5, 0.4, 0.05, 2.2, 0.3, 0.12, 3, 8.5, 0.02};
  for (int i = 0; i < 9; ++i) load(columns[i], 2) = conc[i] * 2000 / 1000;
  mix_reach_quality_daily(s);
  const reach_state& rs = s.reach_state;
  EXPECT_NEAR(rs.organic_n_mg_l(1), 1.5, 1e-12);
  EXPECT_NEAR(rs.ammonium_mg_l(1), 0.4, 1e-12);
  EXPECT_NEAR(rs.nitrite_mg_l(1), 0.05, 1e-12);
  EXPECT_NEAR(rs.nitrate_mg_l(1), 2.2, 1e-12);
  EXPECT_NEAR(rs.organic_p_mg_l(1), 0.3, 1e-12);
  EXPECT_NEAR(rs.soluble_p_mg_l(1), 0.12, 1e-12);
  EXPECT_NEAR(rs.cbod_mg_l(1), 3, 1e-12);
  EXPECT_NEAR(rs.dissolved_oxygen_mg_l(1), 8.5, 1e-12);
  EXPECT_NEAR(rs.algae_mg_l(1), 0.4, 1e-12);
  EXPECT_NEAR(rs.chlorophyll_a(1), 0.02, 1e-12);
}

// 860 m3 in a day is just below 0.01 m3/s: the reach's concentrations are 0.
TEST_F(ReachMixing, TooLittleOutflowEmptiesTheReach) {
  s.reach_state.nitrate_mg_l(1) = 2;
  s.reach_state.algae_mg_l(1) = 1;
  s.reach_day.storage_start_m3 = 1000;
  s.reach_day.outflow_m3 = 860;
  load(v::water_m3, 2) = 1000;
  load(v::no3_kg, 2) = 2;
  mix_reach_quality_daily(s);
  EXPECT_EQ(s.reach_state.nitrate_mg_l(1), 0);
  EXPECT_EQ(s.reach_state.algae_mg_l(1), 0);
}

// Chlorophyll-a of 5e-7 kg in the inflow location is set to 0 there.
TEST_F(ReachMixing, TinyChlorophyllLoadIsClearedInTheLocation) {
  s.reach_day.outflow_m3 = 86400;
  load(v::water_m3, 2) = 1000;
  load(v::chla_kg, 2) = 5e-7;
  mix_reach_quality_daily(s);
  EXPECT_EQ(load(v::chla_kg, 2), 0);
}

// Through the route command every constituent closes day by day:
// in + stored before = out + stored after.
TEST_F(ReachMixing, EveryConstituentClosesThroughTheReachEveryDay) {
  const double water[] = {60000, 90000, 30000, 150000, 20000};
  struct Constituent {
    const char* name;
    int column;
    Real<1> reach_state::*conc;
  };
  const Constituent constituents[] = {
      {"organic N", v::org_n_kg, &reach_state::organic_n_mg_l},
      {"ammonium", v::nh4_kg, &reach_state::ammonium_mg_l},
      {"nitrite", v::no2_kg, &reach_state::nitrite_mg_l},
      {"nitrate", v::no3_kg, &reach_state::nitrate_mg_l},
      {"organic P", v::org_p_kg, &reach_state::organic_p_mg_l},
      {"soluble P", v::min_p_kg, &reach_state::soluble_p_mg_l},
      {"CBOD", v::cbod_kg, &reach_state::cbod_mg_l},
      {"oxygen", v::disox_kg, &reach_state::dissolved_oxygen_mg_l},
  };
  int day = 0;
  for (double w : water) {
    s.simulation_clock.day = ++day;
    load(v::water_m3, 2) = w;
    for (int i = 0; i < 8; ++i) {
      load(constituents[i].column, 2) = (0.5 + 0.3 * i + 0.2 * day) * w / 1000;
    }
    double before[8];
    for (int i = 0; i < 8; ++i) {
      before[i] = 0.001 * s.reach_state.storage_m3(1) * (s.reach_state.*constituents[i].conc)(1);
    }
    const double in[8] = {load(v::org_n_kg, 2), load(v::nh4_kg, 2),   load(v::no2_kg, 2),
                          load(v::no3_kg, 2),   load(v::org_p_kg, 2), load(v::min_p_kg, 2),
                          load(v::cbod_kg, 2),  load(v::disox_kg, 2)};
    route_reach(s);
    for (int i = 0; i < 8; ++i) {
      const Constituent& c = constituents[i];
      testing::expect_budget_closes(
          {.balance = c.name,
           .entity = "reach",
           .number = 1,
           .day = day,
           .terms = {{"in_kg", in[i], BudgetSide::in},
                     {"out_kg", load(c.column, 3), BudgetSide::out},
                     {"stored_before_kg", before[i], BudgetSide::storage_before},
                     {"stored_after_kg",
                      0.001 * s.reach_state.storage_m3(1) * (s.reach_state.*c.conc)(1),
                      BudgetSide::storage_after}},
           .relative_tolerance = 1e-12});
    }
  }
}

// Sub-daily: each flowing step mixes from the previous step's water; a step
// without flow zeroes its concentrations and the next starts from 0.
TEST(SubdailyMixing, StepsMixInTurnAndRestartAfterAStillStep) {
  auto state = testing::small_state({.steps_per_day = 4, .command_lines = 4});
  ModelState& s = *state;
  s.run_control.time_step_minutes = 360;
  s.run_control.time_step_hours = 6;
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  s.current_command.inum1 = 1;
  s.current_command.inum2 = 2;
  s.stream_quality_parameters.chla_to_algae_ratio = 50;
  s.reach_state.nitrate_mg_l(1) = 4;
  const double outflow[] = {21600, 21600, 100, 21600};  // 1, 1, 0.005, 1 m3/s
  for (int k = 1; k <= 4; ++k) {
    s.reach_substep.outflow_m3(k) = outflow[k - 1];
    s.reach_substep.storage_start_m3(k) = 1000;
    s.hydrograph_store.step_loads(v::water_m3, 2, k) = 1000;
    s.hydrograph_store.step_loads(v::no3_kg, 2, k) = 2;  // 2 mg/l
  }
  mix_reach_quality_subdaily(s);
  const reach_substep& st = s.reach_substep;
  EXPECT_DOUBLE_EQ(st.no3_conc(1), 3);    // (4 + 2) / 2
  EXPECT_DOUBLE_EQ(st.no3_conc(2), 2.5);  // (3 + 2) / 2
  EXPECT_EQ(st.no3_conc(3), 0);
  EXPECT_DOUBLE_EQ(st.no3_conc(4), 1);  // (0 + 2) / 2
  EXPECT_DOUBLE_EQ(s.reach_state.nitrate_mg_l(1), 1);
}

}  // namespace
}  // namespace velk
