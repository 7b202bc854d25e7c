// Channel sediment of the simple transport-capacity routing: mass closes
// every day, deposits return before the channel erodes, and all outflow is silt.
#include "routing/channel_sediment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../support/budget.h"
#include "core/single.h"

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

TEST(SimpleBagnold, NoOutflowChangesNothingAndAnAlmostDryReachEmptiesItsStore) {
  SimpleBagnoldInputs in = reach_day(0, 5);
  in.storage_t = 2;
  in.channel_deposit_t = 1;
  EXPECT_FALSE(route_simple_bagnold_day(in).routed);
  in = reach_day(0.005, 5);
  in.storage_m3 = 0;
  in.storage_t = 2;
  const SimpleBagnoldDay d = route_simple_bagnold_day(in);
  EXPECT_TRUE(d.routed);
  EXPECT_EQ(d.storage_t, 0);
  EXPECT_EQ(d.out_t, 0);
}

}  // namespace
}  // namespace velk
