// Channel sediment of the simple transport-capacity routing: mass closes
// every day, deposits return before the channel erodes, and all outflow is silt.
#include "routing/channel_sediment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "core/single.h"
#include "model/rules/reach_rules.h"
#include "model/state/model_state.h"

namespace velk {
namespace {

using testing::BudgetSide;

SimpleBagnoldInputs reach_day(double outflow, double inflow_t) {
  return {.outflow_m3 = outflow,
          .depth_m = 0.5,
          .flow_rate_cms = outflow / 86400,
          .area_m2 = 4,
          .storage_m3 = outflow * 0.2,
          .inflow_t = inflow_t,
          .peak_rate_factor = 1,
          .capacity_coef = 0.0001,
          .capacity_exp = 1.5,
          .erodibility = 0.5,
          .cover_factor = 0.8};
}

TEST(SimpleBagnold, SedimentClosesEveryDayOverAWetSpellAndAClearWaterTail) {
  const double outflows[] = {2e5, 5e5, 8e5, 3e5, 1e5, 8e4, 6e4, 4e4};
  const double inflows[] = {50, 200, 10, 0, 0, 0, 0, 0};
  double stored = 0, deposit = 3;
  for (int day = 1; day <= 8; ++day) {
    SimpleBagnoldInputs in = reach_day(outflows[day - 1], inflows[day - 1]);
    in.storage_t = stored;
    in.channel_deposit_t = deposit;
    const SimpleBagnoldDay d = route_simple_bagnold_day(in);
    testing::expect_budget_closes(
        {.balance = "reach sediment",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"inflow_t", in.inflow_t, BudgetSide::in},
                   {"degraded_t", d.degraded_t, BudgetSide::in},
                   {"out_t", d.out_t, BudgetSide::out},
                   {"suspended_before_t", stored, BudgetSide::storage_before},
                   {"deposit_before_t", deposit, BudgetSide::storage_before},
                   {"suspended_after_t", d.storage_t, BudgetSide::storage_after},
                   {"deposit_after_t", d.channel_deposit_t, BudgetSide::storage_after}},
         .absolute_tolerance = 3e-6,
         .relative_tolerance = 1e-12});
    stored = d.storage_t;
    deposit = d.channel_deposit_t;
  }
}

TEST(SimpleBagnold, CapacityWorkedByHand) {
  // V = 1.2e5 m3, v = 1e5 / 86400 / 4 m/s, capacity 1e-4 v^1.5 t/m3.
  SimpleBagnoldInputs in = reach_day(1e5, 0);
  in.channel_deposit_t = 1;
  const double v = 1e5 / 86400.0 / 4;
  const double x = 1e-4 * std::pow(v, 1.5) * 1.2e5;
  ASSERT_GT(x, 1);  // the capacity exceeds the deposit: the channel erodes
  const SimpleBagnoldDay d = route_simple_bagnold_day(in);
  EXPECT_DOUBLE_EQ(d.reentrained_t, 1);
  EXPECT_DOUBLE_EQ(d.degraded_t, (x - 1) * 0.5 * 0.8);
  EXPECT_EQ(d.channel_deposit_t, 0);
  EXPECT_DOUBLE_EQ(d.out_t, (1 + (x - 1) * 0.4) / 1.2);
  // A heavy load above capacity deposits the excess.
  in = reach_day(1e5, 100);
  const SimpleBagnoldDay heavy = route_simple_bagnold_day(in);
  EXPECT_DOUBLE_EQ(heavy.deposited_t, 100 - x);
  EXPECT_DOUBLE_EQ(heavy.channel_deposit_t, 100 - x);
}

// A day without outflow, and a reach with almost no water (0.005 m3), route
// nothing: the 5 t that came in wait in suspension with the 2 t already
// there, and the deposit stays.
TEST(SimpleBagnold, NoOutflowOrAnAlmostDryReachKeepsTheSedimentInSuspension) {
  SimpleBagnoldInputs in = reach_day(0, 5);
  in.storage_t = 2;
  in.channel_deposit_t = 1;
  const SimpleBagnoldDay none = route_simple_bagnold_day(in);
  EXPECT_FALSE(none.routed);
  EXPECT_EQ(none.storage_t, 7);
  EXPECT_EQ(none.channel_deposit_t, 1);
  EXPECT_EQ(none.out_t, 0);
  in = reach_day(0.005, 5);
  in.storage_m3 = 0;
  in.storage_t = 2;
  const SimpleBagnoldDay d = route_simple_bagnold_day(in);
  EXPECT_TRUE(d.routed);
  EXPECT_EQ(d.storage_t, 7);
  EXPECT_EQ(d.out_t, 0);
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

double sum(const std::array<double, 6>& a) {
  double t = 0;
  for (double x : a) t += x;
  return t;
}

ClassRoutingInputs class_day(int code, double outflow, double inflow_t, double depth) {
  ClassRoutingInputs in{.code = code,
                        .outflow_m3 = outflow,
                        .depth_m = depth,
                        .flow_rate_cms = outflow / 86400,
                        .area_m2 = (6 + 2 * depth) * depth,
                        .storage_m3 = outflow * 0.3,
                        .inflow_t = inflow_t,
                        .peak_rate_factor = 1,
                        .capacity_coef = 0.0001,
                        .capacity_exp = 1.5,
                        .side_slope = 2,
                        .bottom_width_m = 6,
                        .bankfull_area_m2 = 8,
                        .bankfull_depth_m = 1,
                        .width_m = 10,
                        .slope = 0.002,
                        .length_km = 3,
                        .bank_erodibility = 0.2,
                        .bed_erodibility = 0.1,
                        .bank_critical_shear = 0.5,
                        .bed_critical_shear = 0.5,
                        .bank_bulk_density = 1.4,
                        .bed_bulk_density = 1.5,
                        .bank_fractions = {0.4, 0.3, 0.2, 0.1},
                        .bed_fractions = {0.6, 0.2, 0.1, 0.1},
                        .bed_d50_um = code == 4 ? 300.0 : 60.0};
  // The inflow by class: 10 % sand, 40 % silt, 30 % clay, 10 % small and
  // 10 % large aggregates.
  const double shares[6] = {0.1, 0.4, 0.3, 0.1, 0.1, 0};
  for (int k = 0; k < 6; ++k) in.class_inflow_t[k] = inflow_t * shares[k];
  return in;
}

// For every transport equation the classes sum to the total leaving and
// staying, and the sediment closes day by day, overbank days included.
TEST(ClassSedimentRouting, ClassesSumToTheTotalAndSedimentClosesForEveryEquation) {
  const double outflows[] = {3e5, 9e5, 2e6, 6e5, 1e5, 5e4};
  const double inflows[] = {80, 300, 40, 5, 0, 0};
  const double depths[] = {0.6, 0.9, 1.3, 0.8, 0.4, 0.3};
  for (int code = 1; code <= 4; ++code) {
    ClassRoutingInputs state = class_day(code, 1, 0, 1);
    for (int day = 1; day <= 6; ++day) {
      ClassRoutingInputs in = class_day(code, outflows[day - 1], inflows[day - 1], depths[day - 1]);
      in.suspended_total_t = state.suspended_total_t;
      in.suspended = state.suspended;
      in.channel_deposit_t = state.channel_deposit_t;
      in.deposit = state.deposit;
      in.floodplain_deposit_t = state.floodplain_deposit_t;
      const ClassRoutingDay d = route_sediment_classes_day(in);
      SCOPED_TRACE("equation " + std::to_string(code) + " day " + std::to_string(day));
      EXPECT_NEAR(sum(d.class_out_t), d.out_t, 1e-6 + 1e-6 * d.out_t);
      EXPECT_NEAR(sum(d.suspended), d.suspended_total_t, 1e-6 + 1e-6 * d.suspended_total_t);
      EXPECT_NEAR(sum(d.deposit), d.channel_deposit_t, 1e-6 + 1e-6 * d.channel_deposit_t);
      testing::expect_budget_closes(
          {.balance = "reach sediment",
           .entity = "reach",
           .number = code,
           .day = day,
           .terms = {{"inflow_t", in.inflow_t, BudgetSide::in},
                     {"bank_t", d.bank_t, BudgetSide::in},
                     {"bed_t", d.bed_t, BudgetSide::in},
                     {"out_t", d.out_t, BudgetSide::out},
                     {"suspended_before_t", in.suspended_total_t, BudgetSide::storage_before},
                     {"deposit_before_t", in.channel_deposit_t, BudgetSide::storage_before},
                     {"floodplain_before_t", in.floodplain_deposit_t, BudgetSide::storage_before},
                     {"suspended_after_t", d.suspended_total_t, BudgetSide::storage_after},
                     {"deposit_after_t", d.channel_deposit_t, BudgetSide::storage_after},
                     {"floodplain_after_t", d.floodplain_deposit_t, BudgetSide::storage_after}},
           .absolute_tolerance = 1e-4,
           .relative_tolerance = 1e-6});
      EXPECT_FALSE(std::isnan(d.out_t));
      state.suspended_total_t = d.suspended_total_t;
      state.suspended = d.suspended;
      state.channel_deposit_t = d.channel_deposit_t;
      state.deposit = d.deposit;
      state.floodplain_deposit_t = d.floodplain_deposit_t;
    }
  }
}

// A day without outflow routes nothing: the 10 t that came in (by the
// inflow's class shares) wait in suspension with the 2 t of silt there.
TEST(ClassSedimentRouting, NoOutflowKeepsTheInflowInSuspension) {
  for (int code = 1; code <= 4; ++code) {
    ClassRoutingInputs in = class_day(code, 0, 10, 0.5);
    in.suspended_total_t = 2;
    in.suspended = {0, 2, 0, 0, 0, 0};
    const ClassRoutingDay d = route_sediment_classes_day(in);
    SCOPED_TRACE("equation " + std::to_string(code));
    EXPECT_FALSE(d.routed);
    EXPECT_EQ(d.suspended_total_t, 12);
    EXPECT_DOUBLE_EQ(d.suspended[1], 2 + 10 * 0.4);
    EXPECT_DOUBLE_EQ(sum(d.suspended), 12);
    EXPECT_EQ(d.out_t, 0);
  }
}

// Stores by class can hold more than the total (here 3 t of silt come in with
// a total of 1 t). A slow, shallow flow without capacity settles nearly all
// of each class (silt: 0.012 x 3 km / (0.01 m/s x 0.4 m) = 9 > 20 capped, so
// 1 - e^-9 of it), more than the total holds: no more than the 1 t in
// suspension settles, and nothing is left or leaves.
TEST(ClassSedimentRouting, NoMoreSettlesThanTheTotalHolds) {
  for (int code = 1; code <= 4; ++code) {
    ClassRoutingInputs in = class_day(code, 1000, 1, 0.4);
    in.capacity_coef = 0;
    in.area_m2 = 0.005;  // below 0.01 m2: the velocity floor of 0.01 m/s
    in.class_inflow_t = {0, 3, 0, 0, 0, 0};
    in.channel_deposit_t = 2;
    in.deposit = {0, 2, 0, 0, 0, 0};
    const ClassRoutingDay d = route_sediment_classes_day(in);
    SCOPED_TRACE("equation " + std::to_string(code));
    if (d.bank_t + d.bed_t > 0) continue;  // an equation whose capacity the floor leaves
    EXPECT_EQ(d.out_t, 0);
    EXPECT_EQ(d.suspended_total_t, 0);
    EXPECT_NEAR(sum(d.deposit), d.channel_deposit_t, 1e-9);
    testing::expect_budget_closes(
        {.balance = "reach sediment",
         .entity = "reach",
         .number = code,
         .terms = {{"inflow_t", 1, BudgetSide::in},
                   {"deposit_before_t", 2, BudgetSide::storage_before},
                   {"out_t", d.out_t, BudgetSide::out},
                   {"floodplain_t", d.floodplain_deposit_t, BudgetSide::out},
                   {"suspended_after_t", d.suspended_total_t, BudgetSide::storage_after},
                   {"deposit_after_t", d.channel_deposit_t, BudgetSide::storage_after}},
         .absolute_tolerance = 1e-9});
  }
}

// The same over the bank: 1 t in total but 3 t of silt, on 2 t of silt
// deposit, 1,000 m3 at 1.5 m over a 1 m bank in 26 m2 of cross-section.
// Flood-plain share (26 - (8 + 10 x 0.5)) / 26 = 0.5; velocity
// 1000 / 86400 / 26 = 4.45e-4 m/s, so silt settles fully (0.012 x 3 km /
// (4.45e-4 x 1.5) = 54, capped at 20). Only the 1 t there is settles: 0.5 t
// on the flood plain, 0.5 t in the channel, and the channel's silt deposit
// holds 2 + 0.5 t like its total, the flood plain's silt its 0.5 t.
TEST(ClassSedimentRouting, ClassDepositsSettleNoMoreThanTheTotal) {
  ClassRoutingInputs in = class_day(1, 1000, 1, 1.5);
  in.capacity_coef = 0;
  in.area_m2 = 26;
  in.class_inflow_t = {0, 3, 0, 0, 0, 0};
  in.channel_deposit_t = 2;
  in.deposit = {0, 2, 0, 0, 0, 0};
  const ClassRoutingDay d = route_sediment_classes_day(in);
  ASSERT_EQ(d.bank_t + d.bed_t, 0);
  EXPECT_EQ(d.out_t, 0);
  EXPECT_EQ(d.suspended_total_t, 0);
  EXPECT_NEAR(d.floodplain_deposit_t, 0.5, 1e-8);
  EXPECT_NEAR(d.floodplain_silt_t, 0.5, 1e-8);
  EXPECT_NEAR(d.channel_deposit_t, 2.5, 1e-8);
  EXPECT_NEAR(d.deposit[1], 2.5, 1e-8);
  // Class masses: the class deposits make up the channel deposit, the silt
  // and clay of the flood plain its deposit.
  EXPECT_NEAR(sum(d.deposit), d.channel_deposit_t, 1e-12);
  EXPECT_NEAR(d.floodplain_silt_t + d.floodplain_clay_t, d.floodplain_deposit_t, 1e-12);
  testing::expect_budget_closes(
      {.balance = "reach sediment",
       .entity = "reach",
       .number = 1,
       .terms = {{"inflow_t", 1, BudgetSide::in},
                 {"deposit_before_t", 2, BudgetSide::storage_before},
                 {"out_t", d.out_t, BudgetSide::out},
                 {"suspended_after_t", d.suspended_total_t, BudgetSide::storage_after},
                 {"deposit_after_t", d.channel_deposit_t, BudgetSide::storage_after},
                 {"floodplain_after_t", d.floodplain_deposit_t, BudgetSide::storage_after}},
       .absolute_tolerance = 1e-9});
}

// A bed without grain size gives no transport capacity, and no NaN.
TEST(ClassSedimentRouting, AZeroGrainSizeGivesNoCapacity) {
  for (int code : {3, 4}) {
    ClassRoutingInputs in = class_day(code, 3e5, 10, 0.6);
    in.bed_d50_um = 0;
    const ClassRoutingDay d = route_sediment_classes_day(in);
    EXPECT_FALSE(std::isnan(d.out_t)) << code;
    EXPECT_EQ(d.bank_t, 0) << code;
    EXPECT_LE(d.out_t, 10) << code;
  }
}

// A 2 m deep channel of slope 0.001 and 10 km (an initial fall of 10 m) on a
// day of 1.5 m flow depth and erodibility 0.5: the cut is
// 358.6 x 1.5 x 0.001 x 0.5 = 0.26895 m (in single precision).
ChannelDegradationInputs degrading_day() {
  return {.depth_m = 2,
          .slope = 0.001,
          .length_km = 10,
          .flow_depth_m = 1.5,
          .passed_m3 = 2e6,
          .erodibility = 0.5,
          .width_depth_ratio = 3.5,
          .initial_depth_m = 2,
          .initial_slope = 0.001,
          .initial_length_km = 10};
}

TEST(ChannelDegradation, CutsDeeperWiderAndFlatterWhileTheFallAndTheFlowAllow) {
  // 358.6 (single) = 358.6000061; x 0.00075 = 0.2689500046, to single precision:
  const double cut = 0.26895001530647278;
  struct Case {
    const char* name;
    ChannelDegradationInputs in;
    bool changed;
    double depth, width, slope;
  };
  ChannelDegradationInputs small_flow = degrading_day();
  small_flow.passed_m3 = 1.4e6;
  ChannelDegradationInputs cut_out = degrading_day();
  cut_out.depth_m = 12;  // the channel has cut down its whole initial fall
  ChannelDegradationInputs nearly_cut_out = degrading_day();
  nearly_cut_out.depth_m = 11.9;
  ChannelDegradationInputs flat = degrading_day();
  flat.slope = 0.0001;
  flat.erodibility = 5;  // the same cut on a flatter channel
  const Case cases[] = {
      {"wet day", degrading_day(), true, 2 + cut, (2 + cut) * 3.5, 0.001 - cut / 10000},
      {"1.4e6 m3 is not enough", small_flow, false, 0, 0, 0},
      {"fall used up", cut_out, false, 0, 0, 0},
      {"fall nearly used up", nearly_cut_out, true, 11.9 + cut, (11.9 + cut) * 3.5,
       0.001 - cut / 10000},
      {"slope floor", flat, true, 2 + cut, (2 + cut) * 3.5, 0.0001},
  };
  for (const Case& c : cases) {
    const ChannelDegradation d = degrade_channel(c.in);
    EXPECT_EQ(d.changed, c.changed) << c.name;
    if (!c.changed) continue;
    EXPECT_NEAR(d.depth_m, c.depth, 1e-12) << c.name;
    EXPECT_NEAR(d.width_m, c.width, 1e-12) << c.name;
    EXPECT_NEAR(d.slope, c.slope, 1e-15) << c.name;
  }
}

TEST(ChannelDegradation, TheReachTakesTheNewChannelAndItsRatingOnlyWhenTheBasinAllowsIt) {
  for (int option : {0, 1}) {
    auto state = testing::small_state({});
    ModelState& s = *state;
    const std::int32_t r = 1;
    s.basin_parameters.channel_degradation = option;
    s.reach_state.main_channel_depth_m(r) = 2;
    s.reach_state.initial_depth_m(r) = 2;
    s.reach_state.main_channel_length_km(r) = 10;
    s.reach_state.initial_length_km(r) = 10;
    s.reach_state.initial_slope(r) = 0.001;
    s.reach_state.width_depth_ratio(r) = 3.5;
    s.reach_state.channel_erodibility_factor(r) = 0.5;
    s.reach_state.main_channel_side_slope(r) = 2;
    s.channel_geometry.width_m(2, r) = 7;
    s.channel_geometry.slope(2, r) = 0.001;
    s.channel_geometry.manning_n(2, r) = 0.04;
    s.reach_state.storage_m3(r) = 5e5;
    s.reach_day.outflow_m3 = 1.5e6;
    s.reach_day.flow_depth_m = 1.5;
    compute_channel_rating(s, r);
    const double area_before = s.reach_state.hydraulic_table(1, r);
    apply_channel_degradation(s, r);
    const double depth = option == 1 ? 2 + 0.26895001530647278 : 2;
    EXPECT_NEAR(s.reach_state.main_channel_depth_m(r), depth, 1e-12) << option;
    EXPECT_NEAR(s.channel_geometry.width_m(2, r), option == 1 ? depth * 3.5 : 7, 1e-12) << option;
    // The rating follows the channel: its bankfull depth and a larger area.
    EXPECT_NEAR(s.reach_state.hydraulic_table(7, r), depth, 1e-12) << option;
    if (option == 1) {
      EXPECT_GT(s.reach_state.hydraulic_table(1, r), area_before);
    } else {
      EXPECT_EQ(s.reach_state.hydraulic_table(1, r), area_before);
    }
  }
}

}  // namespace
}  // namespace velk
