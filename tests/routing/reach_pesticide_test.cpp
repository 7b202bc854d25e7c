// Pesticide in a reach's water and active bed: each process worked by hand,
// the pesticide of water and bed closing day by day through the route
// command and step by step through a sub-daily day, and the bed of no depth.
#include "routing/reach_pesticide.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "../support/budget.h"
#include "reach_quality_fixture.h"
#include "routing/reach_routing.h"

namespace velk {
namespace {

namespace v = routed_vars;
using testing::BudgetSide;

// A reach holding 1000 m3 takes 1000 m3 and lets a day's flow of 1 m3/s
// out, 1 m deep, over a bed of 1500 m3 (10 m x 5 km x 0.03 m).
ReachPesticideInputs flowing_day() {
  return {.stored_m3 = 1000,
          .inflow_m3 = 1000,
          .outflow_m3 = 86400,
          .flowing = true,
          .depth_m = 1,
          .bed_m3 = 1500,
          .bed_depth_m = 0.03,
          .rates = {.solubility_mg_m3 = 1e9}};
}

TEST(ReachPesticideProcesses, EachProcessWorkedByHand) {
  struct Case {
    std::string name;
    ReachPesticideInputs in;
    double water_mg_m3, bed_mg_m3;
  };
  auto with = [](auto change) {
    ReachPesticideInputs in = flowing_day();
    change(in);
    return in;
  };
  const Case cases[] = {
      {"nothing anywhere", flowing_day(), 0, 0},
      {"still water puts everything in the bed: (2000 + 1000 + 1500) / 1500", with([](auto& in) {
         in.flowing = false;
         in.water_mg_m3 = 2;
         in.bed_mg_m3 = 1;
         in.inflow_dissolved_mg = 1000;
       }),
       0, 3},
      {"a day of reaction at 0.1: 1000 exp(-0.1) / 2000", with([](auto& in) {
         in.inflow_dissolved_mg = 1000;
         in.rates.reaction = 0.1;
       }),
       0.452418709, 0},
      {"volatilisation faster than the depth takes the dissolved 600 of 1000", with([](auto& in) {
         in.inflow_dissolved_mg = 600;
         in.inflow_sorbed_mg = 400;
         in.rates.volatilization = 5;
       }),
       0.2, 0},
      {"settling at 0.5 m/day takes half of the sorbed 400", with([](auto& in) {
         in.inflow_dissolved_mg = 600;
         in.inflow_sorbed_mg = 400;
         in.rates.settling = 0.5;
       }),
       0.4, 200.0 / 1500},
      {"diffusion empties the bed at most", with([](auto& in) {
         in.bed_mg_m3 = 1;
         in.rates.mixing = 1e6;
       }),
       0.75, 0},
      {"diffusion empties the water at most", with([](auto& in) {
         in.inflow_dissolved_mg = 1000;
         in.rates.mixing = 1e6;
       }),
       0, 1000.0 / 1500},
      {"dissolved above 0.1 mg/m3 of 2000 m3 goes to the bed", with([](auto& in) {
         in.inflow_dissolved_mg = 1000;
         in.rates.solubility_mg_m3 = 0.1;
       }),
       0.1, 800.0 / 1500},
      {"burial at 0.003 m/day of a 0.03 m bed takes a tenth", with([](auto& in) {
         in.bed_mg_m3 = 1;
         in.rates.burial = 0.003;
       }),
       0, 0.9},
      {"bed reaction at 0.05", with([](auto& in) {
         in.bed_mg_m3 = 1;
         in.rates.bed_reaction = 0.05;
       }),
       0, 0.95},
      {"a bed of no depth takes nothing from still water", with([](auto& in) {
         in.flowing = false;
         in.bed_m3 = 0;
         in.bed_depth_m = 0;
         in.inflow_dissolved_mg = 1000;
         in.rates.settling = 1;
         in.rates.burial = 1;
       }),
       0.5, 0},
      // A reach 0.05 m deep counts as 0.1 m deep: volatilisation at 0.01 m/day
      // takes 0.01 x 1000 / 0.1 = 100 mg of the dissolved 1000, and 900 mg stay
      // in the 2000 m3.
      {"volatilisation in a shallow reach acts over 0.1 m", with([](auto& in) {
         in.depth_m = 0.05;
         in.inflow_dissolved_mg = 1000;
         in.rates.volatilization = 0.01;
       }),
       0.45, 0},
      // Resuspension at 0.002 m/day over the floor of 0.1 m lifts 0.02 of the
      // bed's 1500 mg: 30 mg into the 2000 m3, 1470 mg stay in the 1500 m3.
      {"resuspension in a shallow reach acts over 0.1 m", with([](auto& in) {
         in.depth_m = 0.02;
         in.bed_mg_m3 = 1;
         in.rates.resuspension = 0.002;
       }),
       0.015, 0.98},
      {"step form: a reaction of 2.4 a day takes a tenth in an hour", with([](auto& in) {
         in.inflow_dissolved_mg = 1000;
         in.rates.reaction = 2.4;
         in.step_form = true;
         in.time_days = 1.0 / 24;
       }),
       0.45, 0},
      {"step form: volatilisation is capped at the whole water", with([](auto& in) {
         in.inflow_dissolved_mg = 600;
         in.inflow_sorbed_mg = 400;
         in.rates.volatilization = 1e6;
         in.step_form = true;
         in.time_days = 1.0 / 24;
       }),
       0, 0},
  };
  for (const Case& c : cases) {
    const ReachPesticideResult r = route_pesticide_through_reach(c.in);
    EXPECT_NEAR(r.water_mg_m3, c.water_mg_m3, 1e-9) << c.name;
    EXPECT_NEAR(r.bed_mg_m3, c.bed_mg_m3, 1e-9) << c.name;
    EXPECT_FALSE(std::isnan(r.water_mg_m3) || std::isnan(r.bed_mg_m3)) << c.name;
  }
}

// The dissolved share: by day from the sediment concentration of the
// outflow when the partition coefficient is set, per step from the
// coefficient alone, from the inflow's shares without it, and all dissolved
// without inflow.
TEST(ReachPesticideProcesses, DissolvedShare) {
  struct Case {
    std::string name;
    double partition, sediment_t, dissolved, sorbed;
    bool step_form;
    double expected;
  };
  // 0.5 t in 1000 m3 is 500 g/m3; 0.001 m3/g x 500 = 0.5.
  const Case cases[] = {
      {"daily, sediment concentration", 0.001, 0.5, 300, 700, false, 1 / 1.5},
      // 1 / (1 + 0.001) whatever the step's sediment.
      {"step, partition coefficient alone", 0.001, 0.5, 300, 700, true, 1 / 1.001},
      {"step without sediment", 0.25, 0, 300, 700, true, 0.8},
      {"step, no partition coefficient: the inflow's share", 0, 0.5, 300, 700, true, 0.3},
      {"no partition coefficient: the inflow's share", 0, 0.5, 300, 700, false, 0.3},
      {"no inflow: all dissolved", 0.001, 0.5, 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    ReachPesticideInputs in = flowing_day();
    in.water_mg_m3 = 1;
    in.outflow_m3 = 1000;
    in.sediment_out_t = c.sediment_t;
    in.inflow_dissolved_mg = c.dissolved;
    in.inflow_sorbed_mg = c.sorbed;
    in.rates.partition_m3_g = c.partition;
    in.step_form = c.step_form;
    in.time_days = c.step_form ? 1.0 / 24 : 1;
    EXPECT_NEAR(route_pesticide_through_reach(in).dissolved_fraction, c.expected, 1e-12) << c.name;
  }
}

class ReachPesticide : public testing::ReachQualityTest {
 protected:
  ReachPesticide() {
    reach_state& rs = s.reach_state;
    rs.pesticide_reaction_rate(1) = 0.05;
    rs.pesticide_volatilization_velocity(1) = 0.01;
    rs.pesticide_settling_velocity(1) = 1;
    rs.pesticide_resuspension_velocity(1) = 0.002;
    rs.pesticide_mixing_velocity(1) = 0.001;
    rs.pesticide_burial_velocity(1) = 0.002;
    rs.bed_pesticide_reaction_rate(1) = 0.05;
    rs.active_bed_depth_m(1) = 0.03;
    rs.bed_pesticide_mg_m3(1) = 2;
    s.basin_parameters.routed_pesticide_solubility = 50;
  }
  double bed_mg() const {
    const reach_state& rs = s.reach_state;
    return s.channel_geometry.width_m(2, 1) * 1000 * rs.main_channel_length_km(1) *
           rs.active_bed_depth_m(1) * rs.bed_pesticide_mg_m3(1);
  }
  double water_mg() const {
    return s.reach_state.pesticide_water_mg_m3(1) * s.reach_state.storage_m3(1);
  }
};

// in + water and bed before = out + water and bed after + reacted +
// volatilised + buried + reacted in the bed, every day of a wet spell and a
// dry tail whose flow falls below the gate, with a bed and without one.
TEST_F(ReachPesticide, WaterAndBedCloseThroughTheReachEveryDay) {
  current(command(command_code::route, 3, 1, 2, 0.1));
  const double water[] = {60000, 90000, 30000, 150000, 20000, 0, 0, 0, 0, 0};
  const double dissolved[] = {5e5, 2e5, 0, 8e5, 1e5, 0, 0, 0, 0, 0};
  const double sorbed[] = {2e5, 3e5, 0, 1e5, 4e5, 0, 0, 0, 0, 0};
  for (double bed_depth : {0.03, 0.0}) {
    s.reach_state.active_bed_depth_m(1) = bed_depth;
    s.reach_state.storage_m3(1) = 0;
    s.reach_state.pesticide_water_mg_m3(1) = 0;
    bool low_flow_seen = false;
    for (int day = 1; day <= 10; ++day) {
      s.simulation_clock.day = day;
      load(v::water_m3, 2) = water[day - 1];
      load(v::sol_pst_mg, 2) = dissolved[day - 1];
      load(v::sor_pst_mg, 2) = sorbed[day - 1];
      const double in = 0.9 * (dissolved[day - 1] + sorbed[day - 1]);
      const double water_before = water_mg();
      const double bed_before = bed_mg();
      route_reach(s);
      const reach_day& d = s.reach_day;
      low_flow_seen = low_flow_seen || d.outflow_m3 / 86400 <= single(0.002f);
      testing::expect_budget_closes(
          {.balance = bed_depth > 0 ? "reach pesticide" : "reach pesticide without a bed",
           .entity = "reach",
           .number = 1,
           .day = day,
           .terms = {{"in_mg", in, BudgetSide::in},
                     {"soluble_out_mg", load(v::sol_pst_mg, 3), BudgetSide::out},
                     {"sorbed_out_mg", load(v::sor_pst_mg, 3), BudgetSide::out},
                     {"reacted_mg", d.pesticide_reacted_mg, BudgetSide::out},
                     {"volatilized_mg", d.pesticide_volatilized_mg, BudgetSide::out},
                     {"buried_mg", d.pesticide_buried_mg, BudgetSide::out},
                     {"bed_reacted_mg", d.bed_pesticide_reacted_mg, BudgetSide::out},
                     {"water_before_mg", water_before, BudgetSide::storage_before},
                     {"bed_before_mg", bed_before, BudgetSide::storage_before},
                     {"water_after_mg", water_mg(), BudgetSide::storage_after},
                     {"bed_after_mg", bed_mg(), BudgetSide::storage_after}},
           .absolute_tolerance = 1e-6,
           .relative_tolerance = 1e-12});
      EXPECT_GE(s.reach_state.bed_pesticide_mg_m3(1), 0) << "day " << day;
    }
    EXPECT_TRUE(low_flow_seen);
  }
}

// The day's reach state and amounts are those of the plain routing of the
// same inputs with the reach's rates, on either side of the gate that finds
// no pesticide to route: nothing anywhere, amounts below and at the least
// one, a bed of no depth keeping its concentration, and NaN in the water.
TEST_F(ReachPesticide, DailyRoutingIsThePlainRoutingOnBothSidesOfTheEmptyGate) {
  struct Case {
    const char* what;
    double water_mg_m3, bed_mg_m3, bed_depth_m, dissolved_mg, sorbed_mg;
  };
  const double tiny = single(1e-6f);
  const Case cases[] = {
      {"nothing anywhere", 0, 0, 0.03, 0, 0},
      {"nothing, a bed of no depth keeps its concentration", 0, 2, 0, 0, 0},
      {"inflow just below the least amount", 0, 0, 0.03, tiny * 0.5, tiny * 0.25},
      {"inflow at the least amount", 0, 0, 0.03, tiny, 0},
      {"only the bed holds some", 0, 1e-3, 0.03, 0, 0},
      {"water and inflow", 2e-3, 0.5, 0.03, 300, 100},
      {"NaN in the water is routed", std::nan(""), 0, 0.03, 0, 0},
  };
  current(command(command_code::route, 3, 1, 2, 0.1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reach_state& rs = s.reach_state;
    reach_day& d = s.reach_day;
    rs.pesticide_water_mg_m3(1) = c.water_mg_m3;
    rs.bed_pesticide_mg_m3(1) = c.bed_mg_m3;
    rs.active_bed_depth_m(1) = c.bed_depth_m;
    load(v::water_m3, 2) = 2000;
    load(v::sol_pst_mg, 2) = c.dissolved_mg / 0.9;
    load(v::sor_pst_mg, 2) = c.sorbed_mg / 0.9;
    d.soluble_pesticide_mg_m3 = d.sorbed_pesticide_mg_m3 = d.pesticide_reacted_mg = 0;
    d.pesticide_volatilized_mg = d.pesticide_settled_mg = d.pesticide_resuspended_mg = 0;
    d.pesticide_diffused_mg = d.bed_pesticide_reacted_mg = d.pesticide_buried_mg = 0;
    d.storage_start_m3 = 1000;
    d.outflow_m3 = 86400;
    d.flow_depth_m = 1;
    d.sediment_out_t = 0.5;
    const ReachPesticideInputs in{
        .water_mg_m3 = c.water_mg_m3,
        .bed_mg_m3 = c.bed_mg_m3,
        .stored_m3 = 1000,
        .inflow_m3 = 0.9 * 2000,
        .inflow_dissolved_mg = 0.9 * load(v::sol_pst_mg, 2),
        .inflow_sorbed_mg = 0.9 * load(v::sor_pst_mg, 2),
        .outflow_m3 = 86400,
        .sediment_out_t = 0.5,
        .flowing = true,
        .depth_m = 1,
        .bed_m3 =
            s.channel_geometry.width_m(2, 1) * 1000 * rs.main_channel_length_km(1) * c.bed_depth_m,
        .bed_depth_m = c.bed_depth_m,
        .time_days = 1,
        .step_form = false,
        .rates = {.partition_m3_g = rs.pesticide_partition_coef(1),
                  .reaction = rs.pesticide_reaction_rate(1),
                  .volatilization = rs.pesticide_volatilization_velocity(1),
                  .settling = rs.pesticide_settling_velocity(1),
                  .resuspension = rs.pesticide_resuspension_velocity(1),
                  .mixing = rs.pesticide_mixing_velocity(1),
                  .burial = rs.pesticide_burial_velocity(1),
                  .bed_reaction = rs.bed_pesticide_reaction_rate(1),
                  .solubility_mg_m3 = s.basin_parameters.routed_pesticide_solubility}};
    const ReachPesticideResult plain = route_pesticide_through_reach(in);
    route_reach_pesticide_daily(s);
    auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    EXPECT_TRUE(same(rs.pesticide_water_mg_m3(1), plain.water_mg_m3));
    EXPECT_TRUE(same(rs.bed_pesticide_mg_m3(1), plain.bed_mg_m3));
    EXPECT_TRUE(same(d.pesticide_reacted_mg, plain.reacted));
    EXPECT_TRUE(same(d.pesticide_settled_mg, plain.settled));
    EXPECT_TRUE(same(d.pesticide_buried_mg, plain.buried));
    EXPECT_TRUE(same(d.bed_pesticide_reacted_mg, plain.bed_reacted));
    const double soluble = plain.routed ? plain.dissolved_fraction * plain.water_mg_m3 : 0;
    EXPECT_TRUE(same(d.soluble_pesticide_mg_m3, soluble));
  }
}

// A sub-daily day of four 6-hour steps, one of them too slow to flow, the
// second without pesticide.
struct StepDay {
  double water[4] = {4000, 0, 2000, 1000};
  double outflow[4] = {3000, 2000, 100, 3000};  // the third below 0.01 m3/s
  double sediment[4] = {0.5, 0.2, 0, 0.3};
  double depth[4] = {0.5, 0.4, 0.3, 0.5};
  double dissolved[4] = {8e4, 0, 3e4, 1e4};
  double sorbed[4] = {2e4, 0, 1e4, 0};
  double stored_before[4] = {5000, 6000, 4000, 5900};
};

std::unique_ptr<ModelState> step_day_reach() {
  auto state = testing::small_state({.steps_per_day = 4, .command_lines = 4});
  ModelState& s = *state;
  s.run_control.time_step_minutes = 360;
  s.run_control.time_step_hours = 6;
  s.current_command.inum1 = 1;
  s.current_command.inum2 = 2;
  reach_state& rs = s.reach_state;
  s.channel_geometry.width_m(2, 1) = 10;
  rs.main_channel_length_km(1) = 5;
  rs.active_bed_depth_m(1) = 0.03;
  rs.bed_pesticide_mg_m3(1) = 2;
  rs.pesticide_water_mg_m3(1) = 30;
  rs.pesticide_partition_coef(1) = 0.001;
  rs.pesticide_reaction_rate(1) = 0.5;
  rs.pesticide_volatilization_velocity(1) = 0.2;
  rs.pesticide_settling_velocity(1) = 1;
  rs.pesticide_resuspension_velocity(1) = 0.01;
  rs.pesticide_mixing_velocity(1) = 0.01;
  rs.pesticide_burial_velocity(1) = 0.002;
  rs.bed_pesticide_reaction_rate(1) = 0.05;
  s.basin_parameters.routed_pesticide_solubility = 1e6;
  return state;
}

// Puts step k (0-based) of the day into slot `slot` of the step tables.
void load_step(ModelState& s, const StepDay& day, int k, int slot) {
  reach_substep& st = s.reach_substep;
  st.storage_start_m3(slot) = day.stored_before[k];
  st.outflow_m3(slot) = day.outflow[k];
  st.sediment_out_t(slot) = day.sediment[k];
  st.depth_m(slot) = day.depth[k];
  s.hydrograph_store.step_loads(v::water_m3, 2, slot) = day.water[k];
  s.hydrograph_store.step_loads(v::sol_pst_mg, 2, slot) = day.dissolved[k];
  s.hydrograph_store.step_loads(v::sor_pst_mg, 2, slot) = day.sorbed[k];
}

std::array<double, 7> day_amounts(const reach_day& d) {
  return {d.pesticide_reacted_mg,     d.pesticide_volatilized_mg, d.pesticide_settled_mg,
          d.pesticide_resuspended_mg, d.pesticide_diffused_mg,    d.pesticide_buried_mg,
          d.bed_pesticide_reacted_mg};
}

// The steps routed one at a time give each step's own amounts, so in +
// before = out + after + processes closes over the day; the day routed at
// once ends with the same water and bed, its fields holding the last step
// that computed each amount (step 4, which flows over the bed).
TEST(SubdailyReachPesticide, WaterAndBedCloseOverTheSteps) {
  const StepDay day;
  auto by_step = step_day_reach();
  ModelState& s = *by_step;
  reach_state& rs = s.reach_state;
  const double before = rs.pesticide_water_mg_m3(1) * 5000 + rs.bed_pesticide_mg_m3(1) * 1500;
  s.model_dimensions.steps_per_day = 1;
  double in = 0, out = 0;
  std::array<double, 7> processes{};
  std::array<double, 7> last_step{};
  for (int k = 0; k < 4; ++k) {
    load_step(s, day, k, 1);
    in += day.dissolved[k] + day.sorbed[k];
    reach_day& d = s.reach_day;
    d.pesticide_reacted_mg = d.pesticide_volatilized_mg = d.pesticide_settled_mg = 0;
    d.pesticide_resuspended_mg = d.pesticide_diffused_mg = d.pesticide_buried_mg = 0;
    d.bed_pesticide_reacted_mg = 0;
    s.reach_substep.solpst_conc(1) = s.reach_substep.sorpst_conc(1) = 0;
    route_reach_pesticide_subdaily(s);
    out += (s.reach_substep.solpst_conc(1) + s.reach_substep.sorpst_conc(1)) * day.outflow[k];
    last_step = day_amounts(s.reach_day);
    for (std::size_t e = 0; e < 7; ++e) processes[e] += last_step[e];
  }
  const double stored_after = 5900 + 1000 - 3000;
  testing::expect_budget_closes(
      {.balance = "reach pesticide over the steps",
       .entity = "reach",
       .number = 1,
       .day = 1,
       .terms = {{"in_mg", in, BudgetSide::in},
                 {"out_mg", out, BudgetSide::out},
                 {"reacted_mg", processes[0], BudgetSide::out},
                 {"volatilized_mg", processes[1], BudgetSide::out},
                 {"buried_mg", processes[5], BudgetSide::out},
                 {"bed_reacted_mg", processes[6], BudgetSide::out},
                 {"before_mg", before, BudgetSide::storage_before},
                 {"water_after_mg", rs.pesticide_water_mg_m3(1) * stored_after,
                  BudgetSide::storage_after},
                 {"bed_after_mg", rs.bed_pesticide_mg_m3(1) * 1500, BudgetSide::storage_after}},
       .absolute_tolerance = 1e-6,
       .relative_tolerance = 1e-12});

  auto whole = step_day_reach();
  for (int k = 0; k < 4; ++k) load_step(*whole, day, k, k + 1);
  route_reach_pesticide_subdaily(*whole);
  EXPECT_DOUBLE_EQ(whole->reach_state.pesticide_water_mg_m3(1), rs.pesticide_water_mg_m3(1));
  EXPECT_DOUBLE_EQ(whole->reach_state.bed_pesticide_mg_m3(1), rs.bed_pesticide_mg_m3(1));
  const std::array<double, 7> fields = day_amounts(whole->reach_day);
  for (std::size_t e = 0; e < 7; ++e) {
    EXPECT_DOUBLE_EQ(fields[e], last_step[e]) << "amount " << e;
    EXPECT_NE(fields[e], 0) << "amount " << e;
  }
  EXPECT_GT(whole->reach_substep.solpst_conc(4), 0);
  EXPECT_EQ(whole->reach_substep.solpst_conc(3), 0);
}

// Two 6-hour steps from 1000 mg/m3 in 1000 m3 without inflow, at a reaction
// rate of 0.48 a day (0.02 a step) in the water and in a bed of 1500 m3 at
// 2 mg/m3, with no other process. Step 1 flows: 20000 mg react in the
// water, leaving 980 mg/m3, and 3000 x 0.02 = 60 mg in the bed, leaving
// 1.96. A flowing step 2 reacts 19600 and 58.8 mg; a still step 2 computes
// no water process and sends the 980000 mg to the bed, whose 982940 mg lose
// 19658.8. The day's fields hold the last step that computed each amount.
TEST(SubdailyReachPesticide, DayFieldsHoldTheLastStepThatComputedThem) {
  struct Case {
    const char* name;
    bool bed;
    double second_outflow_m3;
    double reacted, bed_reacted;
  };
  const Case cases[] = {
      {"two flowing steps without bed", false, 21600, 19600, 0},
      {"flowing, then still, without bed", false, 100, 20000, 0},
      {"two flowing steps over a bed", true, 21600, 19600, 58.8},
      {"flowing, then still, over a bed", true, 100, 20000, 19658.8},
  };
  for (const Case& c : cases) {
    auto state = testing::small_state({.steps_per_day = 2, .command_lines = 4});
    ModelState& s = *state;
    s.run_control.time_step_minutes = 360;
    s.run_control.time_step_hours = 6;
    s.current_command.inum1 = 1;
    s.current_command.inum2 = 2;
    reach_state& rs = s.reach_state;
    s.channel_geometry.width_m(2, 1) = 10;
    rs.main_channel_length_km(1) = 5;
    rs.active_bed_depth_m(1) = c.bed ? 0.03 : 0;
    rs.bed_pesticide_mg_m3(1) = c.bed ? 2 : 0;
    rs.pesticide_water_mg_m3(1) = 1000;
    rs.pesticide_reaction_rate(1) = 0.48;
    rs.bed_pesticide_reaction_rate(1) = 0.48;
    s.basin_parameters.routed_pesticide_solubility = 1e6;
    for (int k = 1; k <= 2; ++k) {
      s.reach_substep.storage_start_m3(k) = 1000;
      s.reach_substep.outflow_m3(k) = k == 1 ? 21600 : c.second_outflow_m3;
      s.reach_substep.depth_m(k) = 0.5;
    }
    route_reach_pesticide_subdaily(s);
    EXPECT_NEAR(s.reach_day.pesticide_reacted_mg, c.reacted, 1e-9) << c.name;
    EXPECT_NEAR(s.reach_day.bed_pesticide_reacted_mg, c.bed_reacted, 1e-9) << c.name;
  }
}

// A twenty-fourth of the daily reaction rate acts once in each step, here
// four 6-hour steps of flowing water without a bed: each keeps 1 - 0.48 / 24
// = 0.98 of the pesticide, so 1000 mg/m3 becomes 980 after the first step
// and 1000 x 0.98^4 = 922.36816 after the day.
TEST(SubdailyReachPesticide, DailyRatesActOneTwentyFourthPerStep) {
  auto state = testing::small_state({.steps_per_day = 4, .command_lines = 4});
  ModelState& s = *state;
  s.run_control.time_step_minutes = 360;
  s.run_control.time_step_hours = 6;
  s.current_command.inum1 = 1;
  s.current_command.inum2 = 2;
  reach_state& rs = s.reach_state;
  s.channel_geometry.width_m(2, 1) = 10;
  rs.main_channel_length_km(1) = 5;
  rs.active_bed_depth_m(1) = 0;
  rs.pesticide_water_mg_m3(1) = 1000;
  rs.pesticide_reaction_rate(1) = 0.48;
  s.basin_parameters.routed_pesticide_solubility = 1e6;
  for (int k = 1; k <= 4; ++k) {
    s.reach_substep.storage_start_m3(k) = 1000;
    s.reach_substep.outflow_m3(k) = 21600;  // 1 m3/s
    s.reach_substep.depth_m(k) = 0.5;
  }
  route_reach_pesticide_subdaily(s);
  EXPECT_NEAR(s.reach_substep.solpst_conc(1), 980, 1e-9);
  EXPECT_NEAR(rs.pesticide_water_mg_m3(1), 922.36816, 1e-9);
}

}  // namespace
}  // namespace velk
