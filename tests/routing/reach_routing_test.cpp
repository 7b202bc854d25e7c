// The route command: reach-day set-up, bank storage, hold flag, water use and
// the output location, with the reach's water budget day by day.
#include "routing/reach_routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "../support/budget.h"
#include "core/single.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing_test_support.h"

namespace velk {
namespace {

namespace v = routed_vars;
using testing::BudgetSide;

class RouteCommand : public testing::RoutingTest {
 protected:
  explicit RouteCommand(testing::SmallDimensions d = {.steps_per_day = 0, .command_lines = 4})
      : RoutingTest(d) {
    reach_state& rs = s.reach_state;
    channel_geometry& g = s.channel_geometry;
    rs.main_channel_depth_m(1) = 1;
    g.width_m(2, 1) = 10;
    rs.main_channel_side_slope(1) = 2;
    rs.hydraulic_table(6, 1) = 6;
    rs.hydraulic_table(1, 1) = 8;
    g.manning_n(2, 1) = 0.05;
    g.slope(2, 1) = 0.001;
    rs.main_channel_length_km(1) = 5;
    g.conductivity_mm_hr(2, 1) = 2;
    rs.bank_revap_coef(1) = 0.02;
    rs.bank_recession_factor(1) = 0.9;
    rs.salt_passthrough(1) = 1;
    rs.sediment_equation(1) = -1;  // no channel sediment routing in these tests
    s.basin_parameters.reach_evaporation_adjust = single(0.6f);
    s.basin_parameters.transmission_loss_to_deep_fraction = 0.25;
    s.subbasin_state.pet_mm(1) = 4;
    s.watershed_constants.area_ha = 1000;
    s.subbasin_state.watershed_fraction(1) = 0.5;
    s.subbasin_state.first_hru(1) = 1;
    s.subbasin_state.hru_count(1) = 2;
    current(command(command_code::route, 3, 1, 2));
  }
  double deep_aquifer_m3() const {
    // 1 mm on the subbasin's 500 ha is 5000 m3.
    return s.hru_state.DA_ST(1) * 1000 * 10 * 0.5;
  }
};

// Inflow + reach and bank storage before = outflow + channel evaporation +
// bank evaporation + deep percolation + storages after, every day of a wet
// spell and a dry tail; the dry tail empties the channel.
TEST_F(RouteCommand, WaterClosesThroughTheReachEveryDay) {
  const double inflows[] = {120000, 60000, 250000, 5000, 0, 0, 0, 0, 0, 0, 0, 0};
  s.reach_state.storage_m3(1) = 2000;
  s.reach_state.bank_storage_m3(1) = 500;
  current(command(command_code::route, 3, 1, 2, 0.1));
  int day = 0;
  for (double inflow : inflows) {
    s.simulation_clock.day = ++day;
    load(v::water_m3, 2) = inflow;
    const double channel_before = s.reach_state.storage_m3(1);
    const double bank_before = s.reach_state.bank_storage_m3(1);
    const double deep_before = deep_aquifer_m3();
    route_reach(s);
    testing::expect_budget_closes(
        {.balance = "reach water",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"inflow_taken_m3", inflow * 0.9, BudgetSide::in},
                   {"outflow_m3", load(v::water_m3, 3), BudgetSide::out},
                   {"channel_evaporation_m3", s.reach_day.evaporation_m3, BudgetSide::out},
                   {"bank_evaporation_m3", s.hru_day.revap_mm, BudgetSide::out},
                   {"deep_aquifer_m3", deep_aquifer_m3() - deep_before, BudgetSide::out},
                   {"channel_before_m3", channel_before, BudgetSide::storage_before},
                   {"bank_before_m3", bank_before, BudgetSide::storage_before},
                   {"channel_after_m3", s.reach_state.storage_m3(1), BudgetSide::storage_after},
                   {"bank_after_m3", s.reach_state.bank_storage_m3(1), BudgetSide::storage_after}},
         .relative_tolerance = 1e-12});
    EXPECT_DOUBLE_EQ(s.reach_output_sums.daily(reach_output_vars::flow_out_cms, 1),
                     load(v::water_m3, 3) / 86400);
    EXPECT_DOUBLE_EQ(s.reach_output_sums.daily(reach_output_vars::flow_in_cms, 1),
                     inflow / 86400 * 0.9);
  }
  EXPECT_EQ(s.reach_state.storage_m3(1), 0);
  EXPECT_GT(s.hru_state.DA_ST(1), 0);
  EXPECT_EQ(s.hru_state.DA_ST(1), s.hru_state.DA_ST(2));
}

// Each routed day joins the reach's month sums in the period layout: flow in
// and out in slots 1-2, evaporation and transmission loss in 10-11; the
// slots past the used ones stay empty.
TEST_F(RouteCommand, EachDayJoinsTheMonthSumsInThePeriodLayout) {
  namespace o = reach_output_vars;
  const double inflows[] = {120000, 60000, 250000};
  double in_cms = 0, out_cms = 0, evap_cms = 0, tloss_cms = 0;
  int day = 0;
  for (double inflow : inflows) {
    s.simulation_clock.day = ++day;
    load(v::water_m3, 2) = inflow;
    route_reach(s);
    const auto& e = s.reach_output_sums.daily;
    in_cms += e(o::flow_in_cms, 1);
    out_cms += e(o::flow_out_cms, 1);
    evap_cms += e(o::evap_cms, 1);
    tloss_cms += e(o::tloss_cms, 1);
  }
  const auto& m = s.reach_output_sums.monthly;
  EXPECT_GT(in_cms, 0);
  EXPECT_DOUBLE_EQ(m(1, 1), in_cms);
  EXPECT_DOUBLE_EQ(m(2, 1), out_cms);
  EXPECT_DOUBLE_EQ(m(10, 1), evap_cms);
  EXPECT_DOUBLE_EQ(m(11, 1), tloss_cms);
  for (int slot = 69; slot <= 74; ++slot) EXPECT_EQ(m(slot, 1), 0) << "slot " << slot;
}

// Every summed daily element, added day by day in the plain way, is its
// period slot's month sum, bit for bit; the slots that sum nothing stay 0.
TEST_F(RouteCommand, EverySummedElementJoinsItsMonthSlot) {
  namespace o = reach_output_vars;
  const double inflows[] = {120000, 60000, 250000, 5000};
  std::array<double, reach_period_used_count + 1> sums{};
  int day = 0;
  for (double inflow : inflows) {
    s.simulation_clock.day = ++day;
    load(v::water_m3, 2) = inflow;
    for (int c = v::sediment_t; c <= v::count; ++c) {
      if (c != v::water_temp_degc) load(c, 2) = 0.5 * c + day;
    }
    route_reach(s);
    const auto& e = s.reach_output_sums.daily;
    for (int el = 1; el <= o::count; ++el) {
      const int slot = reach_period_position[static_cast<std::size_t>(el)];
      if (slot != 0) sums[static_cast<std::size_t>(slot)] += e(el, 1);
    }
  }
  const auto& m = s.reach_output_sums.monthly;
  for (int slot = 1; slot <= reach_period_used_count; ++slot) {
    EXPECT_EQ(m(slot, 1), sums[static_cast<std::size_t>(slot)]) << "slot " << slot;
  }
  EXPECT_NE(sums[1], 0);
  for (int slot = reach_period_used_count + 1; slot <= 74; ++slot) {
    EXPECT_EQ(m(slot, 1), 0) << "slot " << slot;
  }
}

// The die-off runs at 0.1 deg C for water at 0 deg C or below, while the
// outflow and the reach's day carry the day's water temperature as it is.
TEST_F(RouteCommand, OutflowKeepsTheWaterTemperatureTheDieOffRaises) {
  namespace o = reach_output_vars;
  struct Case {
    const char* what;
    double water_c, dieoff_c;
  };
  const Case cases[] = {
      {"below 0", -3, single(0.1f)}, {"at 0", 0, single(0.1f)}, {"above 0", 12, 12}};
  s.basin_parameters.reach_bact_p_dieoff = 0.5;
  s.basin_parameters.bact_temp_factor = 1.07;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.reach_state.water_temp_winter_intercept(1) = c.water_c;
    s.reach_state.storage_m3(1) = 0;
    s.reach_state.bacteria_p(1) = 0;
    load(v::water_m3, 2) = 120000;
    load(v::bact_p, 2) = 1000;
    route_reach(s);
    EXPECT_EQ(load(v::water_temp_degc, 3), c.water_c);
    EXPECT_EQ(s.reach_output_sums.daily(o::wtmp_degc, 1), c.water_c);
    const double days = std::min(1.0, s.reach_day.travel_time_h / 24);
    const double k = std::pow(1.07, c.dieoff_c - 20) * 0.5;
    EXPECT_NEAR(s.reach_state.bacteria_p(1), 1000 * std::exp(-k * days), 1e-9);
  }
}

TEST_F(RouteCommand, HeldOutflowStaysInTheReachButBankReturnFlowLeaves) {
  s.reach_state.hold_outflow_flag(1) = 1;
  s.reach_state.bank_storage_m3(1) = 1000;
  s.channel_geometry.conductivity_mm_hr(2, 1) = 0;
  s.subbasin_state.pet_mm(1) = 0;
  load(v::water_m3, 2) = 50000;
  route_reach(s);
  // Bank: no evaporation, (1 - 0.9) x 1000 returns.
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 100);
  EXPECT_DOUBLE_EQ(s.reach_state.storage_m3(1), 50000);
  EXPECT_DOUBLE_EQ(s.reach_state.bank_storage_m3(1), 900);
}

TEST_F(RouteCommand, WaterUseAboveTheOutflowLeavesNothingAndNoSediment) {
  s.reach_state.sediment_equation(1) = 0;
  s.run_control.own_inflow_sediment_routing = 0;
  current(command(command_code::route, 3, 1, 1));  // own inflow: the sediment passes
  s.subbasin_month.reach_water_use(1, 1) = 1;      // 10^4 m3 a day
  load(v::water_m3, 1) = 8000;
  load(v::sediment_t, 1) = 2;
  load(v::silt_t, 1) = 2;
  route_reach(s);
  EXPECT_EQ(load(v::water_m3, 3), 0);
  EXPECT_EQ(load(v::sediment_t, 3), 0);
  EXPECT_EQ(load(v::silt_t, 3), 0);
}

TEST_F(RouteCommand, OwnInflowSedimentLeavesByClassAndPartialWaterUseScalesIt) {
  s.run_control.own_inflow_sediment_routing = 0;
  s.channel_geometry.conductivity_mm_hr(2, 1) = 0;
  s.subbasin_state.pet_mm(1) = 0;
  s.reach_state.main_channel_length_km(1) = 0;  // all water leaves today
  current(command(command_code::route, 3, 1, 1, 0.5));
  s.subbasin_month.reach_water_use(1, 1) = 0.5;  // 5000 m3
  load(v::water_m3, 1) = 40000;
  load(v::sediment_t, 1) = 4;
  load(v::sand_t, 1) = 1;
  load(v::clay_t, 1) = 3;
  route_reach(s);
  // 20000 m3 routed, 15000 left after use: the sediment keeps 3/4.
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 15000);
  EXPECT_DOUBLE_EQ(load(v::sediment_t, 3), 4 * 0.5 * 0.75);
  EXPECT_DOUBLE_EQ(load(v::sand_t, 3), 1 * 0.5 * 0.75);
  EXPECT_DOUBLE_EQ(load(v::clay_t, 3), 3 * 0.5 * 0.75);
  EXPECT_DOUBLE_EQ(load(v::sand_t, 3) + load(v::clay_t, 3), load(v::sediment_t, 3));
}

TEST_F(RouteCommand, AllInflowRemovedStillPassesTheSaltsButNoMetals) {
  current(command(command_code::route, 3, 1, 2, 1.0));
  s.reach_state.salt_passthrough(1) = 0.5;
  load(v::water_m3, 2) = 1000;
  load(v::cmetal2_kg, 2) = 3;
  load(v::salt4, 2) = 8;
  route_reach(s);
  EXPECT_EQ(load(v::water_m3, 3), 0);
  EXPECT_EQ(load(v::cmetal2_kg, 3), 0);
  EXPECT_EQ(load(v::salt4, 3), 4);
}

TEST_F(RouteCommand, PendingTransfersJoinTheInflowOnce) {
  s.channel_geometry.conductivity_mm_hr(2, 1) = 0;
  s.subbasin_state.pet_mm(1) = 0;
  s.reach_state.main_channel_length_km(1) = 0;
  s.hydrograph_store.carryover_loads(v::water_m3, 1) = 700;
  load(v::water_m3, 2) = 300;
  route_reach(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 1000);
  EXPECT_EQ(s.hydrograph_store.carryover_loads(v::water_m3, 1), 0);
}

class RouteCommandSubdaily : public RouteCommand {
 protected:
  RouteCommandSubdaily() : RouteCommand({.steps_per_day = 4, .command_lines = 4}) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_hours = 6;
  }
};

// The hold flag keeps the water of the steps as well as the day's; only the
// bank return flow leaves, spread evenly over the steps.
TEST_F(RouteCommandSubdaily, HeldOutflowLeavesNoStepWater) {
  s.reach_state.hold_outflow_flag(1) = 1;
  s.reach_state.bank_storage_m3(1) = 1000;
  s.subbasin_state.pet_mm(1) = 0;
  route_reach(s);
  for (std::int32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(s.hydrograph_store.step_loads(v::water_m3, 3, k), 25);
    EXPECT_DOUBLE_EQ(s.reach_substep.flow_rate_cms(k), 25.0 / (3600 * 6));
  }
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 100);
}

}  // namespace
}  // namespace velk
