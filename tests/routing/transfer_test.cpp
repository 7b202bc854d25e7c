// The transfer command: its month window, the amount of each rule, and the
// water and loads that leave a reservoir or a reach and wait for their
// destination, never more than the source holds.
#include "routing/transfer.h"

#include <gtest/gtest.h>

#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "routing_test_support.h"

namespace velk {
namespace {

namespace v = routed_vars;

TEST(TransferWindow, MonthsOfTheWindowWrapTheYear) {
  struct Case {
    std::int32_t first, last;
    const char* active;  // '1' for months 1..12 that act
  };
  const Case cases[] = {{11, 2, "110000000011"}, {5, 5, "111111111111"}, {3, 6, "001111000000"}};
  for (const Case& c : cases) {
    for (int m = 1; m <= 12; ++m) {
      EXPECT_EQ(in_transfer_window(m, c.first, c.last), c.active[m - 1] == '1')
          << c.first << "-" << c.last << " month " << m;
    }
  }
}

TEST(TransferAmount, EachRuleAndNeverMoreThanTheSource) {
  struct Case {
    std::int32_t rule;
    double volume, x, amount;
  };
  const Case cases[] = {
      {1, 1000, 0.25, 250},   {1, 1000, 1.5, 1000},  // a share above 1 takes it all
      {2, 200000, 1, 113600}, {2, 50000, 1, 0},      // all above 1 m3/s
      {3, 200000, 1, 86400},  {3, 50000, 1, 50000},  // at most 1 m3/s
      {4, 1000, 1, 0},        {0, 1000, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(transfer_amount_m3(c.rule, c.volume, c.x), c.amount)
        << "rule " << c.rule << " volume " << c.volume;
  }
}

class TransferCommand : public testing::RoutingTest {
 protected:
  TransferCommand() {
    transfer_window& w = s.transfer_window;
    w.first_month(1) = 1;
    w.last_month(1) = 12;
    w.source_location(1) = 2;
    s.simulation_clock.month = 6;
  }
  // A transfer of rule `rule` with value x from source `number` (ic 2: a
  // reservoir) to destination 1, window slot 1.
  void transfer(int ic, std::int32_t number, int rule, double x) {
    const std::int32_t k = command(command_code::transfer, ic, number, 0, x);
    s.routing_command.inum3(k) = 1;
    s.routing_command.code_field(k) = rule;
    s.routing_command.window_slot(k) = 1;
    current(k);
    s.current_command.code_field = rule;
    s.current_command.window_slot = 1;
    transfer_water(s);
  }
  double& carry(int column) { return s.hydrograph_store.carryover_loads(column, 1); }
};

TEST_F(TransferCommand, AShareOfAReservoirAndItsWaitingInflow) {
  // 1000 m3 stored and 200 m3 waiting, a quarter: 300 m3 leave; the reservoir
  // keeps 750, the inflow location 150.
  reservoir_state& rs = s.reservoir_state;
  rs.volume_m3(1) = 1000;
  rs.organic_n_kg(1) = 100;
  rs.ammonia_kg(1) = 8;
  rs.sediment_t_m3(1) = 0.001;
  load(v::water_m3, 2) = 200;
  load(v::org_n_kg, 2) = 20;
  load(v::sediment_t, 2) = 0.4;
  load(v::bact_p, 2) = 40;
  transfer(2, 1, 1, 0.25);
  EXPECT_DOUBLE_EQ(rs.volume_m3(1), 750);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 2), 150);
  EXPECT_DOUBLE_EQ(carry(v::water_m3), 300);
  EXPECT_DOUBLE_EQ(carry(v::org_n_kg), 30);  // a quarter of 100 + 20
  EXPECT_DOUBLE_EQ(rs.organic_n_kg(1), 75);
  EXPECT_DOUBLE_EQ(load(v::org_n_kg, 2), 15);
  EXPECT_DOUBLE_EQ(carry(v::nh4_kg), 2);  // ammonium passes on too
  EXPECT_DOUBLE_EQ(rs.ammonia_kg(1), 6);
  EXPECT_DOUBLE_EQ(carry(v::sediment_t), 0.25 * (0.001 * 1000 + 0.4));
  EXPECT_DOUBLE_EQ(carry(v::bact_p), 10);
  EXPECT_DOUBLE_EQ(load(v::bact_p, 2), 30);
}

TEST_F(TransferCommand, AReachGivesAShareOfItsOutflowAndEveryLoad) {
  // The reach let out 2 m3/s (172800 m3); at most 1 m3/s goes: half of it.
  reach_output_sums& sums = s.reach_output_sums;
  sums.daily(reach_output_vars::flow_out_cms, 1) = 2;
  sums.monthly(reach_period_position[reach_output_vars::flow_out_cms], 1) = 10;
  load(v::water_m3, 2) = 172800;
  load(v::no3_kg, 2) = 6;
  load(v::salt1, 2) = 4;
  transfer(1, 1, 3, 1);
  EXPECT_DOUBLE_EQ(carry(v::water_m3), 86400);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 2), 86400);
  EXPECT_DOUBLE_EQ(carry(v::no3_kg), 3);
  EXPECT_DOUBLE_EQ(carry(v::salt1), 2);
  EXPECT_DOUBLE_EQ(sums.daily(reach_output_vars::flow_out_cms, 1), 1);
  EXPECT_DOUBLE_EQ(sums.monthly(reach_period_position[reach_output_vars::flow_out_cms], 1), 9);
}

TEST_F(TransferCommand, NothingMovesOutsideTheWindowOrBelowTheMinimumFlow) {
  s.reservoir_state.volume_m3(1) = 1000;
  s.transfer_window.first_month(1) = 7;
  s.transfer_window.last_month(1) = 9;
  transfer(2, 1, 1, 0.5);
  EXPECT_EQ(carry(v::water_m3), 0);
  EXPECT_EQ(s.reservoir_state.volume_m3(1), 1000);
  s.transfer_window.first_month(1) = 1;
  s.reach_output_sums.daily(reach_output_vars::flow_out_cms, 1) = 0.5;
  load(v::water_m3, 2) = 43200;
  transfer(1, 1, 2, 1);  // all above 1 m3/s of a 0.5 m3/s outflow
  EXPECT_EQ(carry(v::water_m3), 0);
  EXPECT_EQ(load(v::water_m3, 2), 43200);
}

TEST_F(TransferCommand, NeverMoreThanTheSourceHoldsAndTransfersToOneDestinationAddUp) {
  // The location holds less than the reach's outflow: it gives what it holds.
  s.reach_output_sums.daily(reach_output_vars::flow_out_cms, 1) = 1;
  load(v::water_m3, 2) = 20000;
  transfer(1, 1, 3, 1);
  EXPECT_DOUBLE_EQ(carry(v::water_m3), 20000);
  EXPECT_EQ(load(v::water_m3, 2), 0);
  // A second transfer to the same destination adds to what waits.
  s.reservoir_state.volume_m3(1) = 4000;
  load(v::water_m3, 2) = 0;
  transfer(2, 1, 1, 2);
  EXPECT_DOUBLE_EQ(carry(v::water_m3), 24000);
  EXPECT_EQ(s.reservoir_state.volume_m3(1), 0);
}

}  // namespace
}  // namespace velk
