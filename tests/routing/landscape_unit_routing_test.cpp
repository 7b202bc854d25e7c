// Landscape units of a two-unit subbasin: the aggregation of each unit's HRUs
// by their shares, and the routing of run-on, lateral flow and groundwater
// across a receiving unit with every volume conserved.
#include "routing/landscape_unit_routing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../support/budget.h"
#include "../support/small_state.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/routing_command.h"
#include "run/routing_commands.h"
#include "support/two_unit_subbasin.h"

namespace velk {
namespace {

using testing::BudgetSide;

// The two-unit subbasin of two_unit_subbasin.h.
class LandscapeRoutingTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t subbasin = 2;
  std::unique_ptr<ModelState> state = testing::small_state(
      {.hrus = 4, .subbasins = 2, .command_lines = 6, .landscape_units = 2, .layers = 2});
  ModelState& s = *state;

  LandscapeRoutingTest() {
    testing::lay_out_two_unit_subbasin(s);
    s.hru_state.subbasin_fraction(3) = 0.7;
    s.hru_state.subbasin_fraction(4) = 0.3;
  }
  double& load(int column, std::int32_t location) {
    return s.hydrograph_store.loads(column, location);
  }
  void routing_line(std::int32_t ic, std::int32_t unit, std::int32_t from, double share) {
    current_command& c = s.current_command;
    c.window_slot = 0;
    c.flag_1 = 0;
    c.flag_2 = 0;
    c.ic = ic;
    c.inum1 = unit;
    c.inum2 = from;
    c.inum3 = subbasin;
    c.real_value = share;
    c.flag_3 = 1;
  }
};

TEST_F(LandscapeRoutingTest, AggregationSumsTheUnitsOwnHrusByTheirShares) {
  hru_state& h = s.hru_state;
  h.WYLD(3) = 2;
  h.WYLD(4) = 4;
  h.sediment_yield_t(3) = 6;
  h.sediment_yield_t(4) = 3;
  h.ORGN(3) = 1;
  h.ORGN(4) = 2;
  h.NO3GW(3) = 0.1;
  h.NSURQ(4) = 0.4;
  h.SOLP(3) = 0.02;
  h.surface_runoff_contributed_mm(3) = 1;
  h.LATQGEN(4) = 2;
  h.GW_Q(3) = 0.5;
  h.usle_c_factor(3) = 0.2;
  h.usle_c_factor(4) = 0.4;
  h.TMP_AV(3) = 4;
  h.TMP_AV(4) = 10;
  // HRUs 1 and 2 of the other subbasin carry values that must not count.
  h.WYLD(1) = 100;
  h.sediment_yield_t(1) = 100;
  s.current_command.ic = 1;
  s.current_command.inum1 = 1;
  s.current_command.inum2 = subbasin;
  aggregate_landscape_unit(s);
  // Unit 1 of 0.6 km2: HRU 3 holds 45 ha of it, HRU 4 15 ha.
  EXPECT_NEAR(load(routed_vars::water_m3, 1), 2 * 10 * 45 + 4 * 10 * 15, 1e-6);
  // Sediment by the part of each HRU in the unit: 45 of 60 ha, 15 of 30 ha.
  EXPECT_NEAR(load(routed_vars::sediment_t, 1), 6 * 0.75 + 3 * 0.5, 1e-9);
  EXPECT_NEAR(load(routed_vars::org_n_kg, 1), 1 * 45 + 2 * 15, 1e-9);
  EXPECT_NEAR(load(routed_vars::no3_kg, 1), 0.1 * 45 + 0.4 * 15, 1e-9);
  EXPECT_NEAR(load(routed_vars::min_p_kg, 1), 0.02 * 45, 1e-9);
  EXPECT_NEAR(load(routed_vars::surq_m3, 1), 1 * 10 * 45, 1e-9);
  EXPECT_NEAR(load(routed_vars::latq_m3, 1), 2 * 10 * 15, 1e-9);
  EXPECT_NEAR(load(routed_vars::gw_m3, 1), 0.5 * 10 * 45, 1e-9);
  EXPECT_NEAR(s.landscape_unit.cover_factor(subbasin, 1), 0.75 * 0.2 + 0.25 * 0.4, 1e-7);
  // The last contributing HRU sets the temperature.
  EXPECT_EQ(load(routed_vars::water_temp_degc, 1), 5 + 0.75 * 10);
}

TEST_F(LandscapeRoutingTest, AggregationOfAnEmptyUnitIsEmpty) {
  load(routed_vars::water_m3, 1) = 9;
  s.landscape_unit.area_km2(subbasin, 1) = 0;
  s.landscape_unit.cover_factor(subbasin, 1) = 0.3;
  s.hru_state.WYLD(3) = 2;
  s.current_command.ic = 1;
  s.current_command.inum1 = 1;
  s.current_command.inum2 = subbasin;
  aggregate_landscape_unit(s);
  EXPECT_EQ(load(routed_vars::water_m3, 1), 0);
  EXPECT_EQ(s.landscape_unit.cover_factor(subbasin, 1), 0);
}

// Run-on into potholes, lateral inflow into the soil layers and groundwater
// into the recharge: each HRU of the receiving unit takes its share, so the
// volumes handed to the HRUs add up to the inflow.
TEST_F(LandscapeRoutingTest, EveryInflowIsSharedAmongTheReceivingHrus) {
  struct Case {
    const char* name;
    std::int32_t mode;
    double area_km2;  // of the HRUs' shares
    double share_3;
    double share_4;
  };
  const Case cases[] = {{"over the unit", 2, 0.5, 0.6, 0.4}, {"over the subbasin", 0, 1, 0.7, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hru_state& h = s.hru_state;
    hru_layer_state& ly = s.hru_layer_state;
    for (int j : {3, 4}) {
      h.pothole_max_volume_mm(j) = 100;
      h.pothole_volume_mm(j) = 0;
      h.landscape_recharge_in_mm(j) = 0;
      ly.sol_st(1, j) = 20;
      ly.sol_st(2, j) = 40;
    }
    // HRU 4's bottom layer is full: its share of lateral flow there runs on.
    ly.sol_st(2, 4) = 100;
    load(routed_vars::water_m3, 1) = 4000;
    load(routed_vars::surq_m3, 1) = 2000;
    load(routed_vars::latq_m3, 1) = 300;
    load(routed_vars::gw_m3, 1) = 500;
    routing_line(2, 2, 1, 1);
    route_landscape_unit(s, c.mode);

    const double a3 = c.area_km2 * c.share_3 * 1000;  // m3 per mm
    const double a4 = c.area_km2 * c.share_4 * 1000;
    const double pothole_m3 = h.pothole_volume_mm(3) * a3 + h.pothole_volume_mm(4) * a4;
    const double soil_m3 = (ly.sol_st(1, 3) - 20 + ly.sol_st(2, 3) - 40) * a3 +
                           (ly.sol_st(1, 4) - 20 + ly.sol_st(2, 4) - 100) * a4;
    const double recharge_m3 =
        h.landscape_recharge_in_mm(3) * a3 + h.landscape_recharge_in_mm(4) * a4;
    testing::expect_budget_closes({.balance = std::string("run-on water, ") + c.name,
                                   .entity = "landscape unit",
                                   .number = 2,
                                   .day = 1,
                                   .terms = {{"run_on_m3", 2000, BudgetSide::in},
                                             {"pothole_m3", pothole_m3, BudgetSide::out}},
                                   .absolute_tolerance = 1e-3});
    testing::expect_budget_closes(
        {.balance = std::string("lateral water, ") + c.name,
         .entity = "landscape unit",
         .number = 2,
         .day = 1,
         .terms = {{"lateral_in_m3", 300, BudgetSide::in},
                   {"soil_m3", soil_m3, BudgetSide::out},
                   {"lateral_out_m3", load(routed_vars::latq_m3, 2), BudgetSide::out}},
         .absolute_tolerance = 1e-3});
    testing::expect_budget_closes({.balance = std::string("groundwater, ") + c.name,
                                   .entity = "landscape unit",
                                   .number = 2,
                                   .day = 1,
                                   .terms = {{"groundwater_in_m3", 500, BudgetSide::in},
                                             {"recharge_m3", recharge_m3, BudgetSide::out}},
                                   .absolute_tolerance = 1e-3});
    // The same depth on both HRUs: 2000 m3 over the area the shares refer to.
    EXPECT_NEAR(h.pothole_volume_mm(3), 2000 / (1000 * c.area_km2), 1e-4);
    EXPECT_NEAR(h.pothole_volume_mm(4), 2000 / (1000 * c.area_km2), 1e-4);
    // HRU 4's full bottom layer passes on its two thirds of the lateral depth.
    EXPECT_NEAR(load(routed_vars::latq_m3, 2), 300 / (1000 * c.area_km2) * 2.0 / 3.0 * a4, 1e-3);
    // The 1200 m3 of the inflow outside the three components (its tile and
    // deep-aquifer flow) pass on with the lateral overflow.
    EXPECT_NEAR(load(routed_vars::water_m3, 2), load(routed_vars::latq_m3, 2) + 1200, 1e-9);
    // The inflow's flow components are used up.
    EXPECT_EQ(load(routed_vars::surq_m3, 1), 0);
    EXPECT_EQ(load(routed_vars::gw_m3, 1), 0);
    EXPECT_EQ(load(routed_vars::water_m3, 1), 4000);
  }
}

TEST_F(LandscapeRoutingTest, SedimentAboveCapacityIsCutWithItsOrganicNutrients) {
  landscape_unit& lu = s.landscape_unit;
  lu.capacity_coefficient(subbasin, 2) = 50;
  lu.cover_factor(subbasin, 2) = 0.25;
  lu.erodibility(subbasin, 2) = 0.2;
  lu.area_per_slope_length(subbasin, 2) = 1;
  lu.mean_slope(subbasin, 2) = 1;
  for (int j : {3, 4}) s.hru_state.pothole_max_volume_mm(j) = 100;
  struct Case {
    double sediment_t;
    double water_m3;
    double organic_share;
  };
  // Run-on 2000 m3 on 0.5 km2 is 4 mm: capacity 100 x 0.5 x 50 x 4 x 0.25 x 0.2 = 500 t.
  const double er = static_cast<float>(0.78 * std::pow(static_cast<double>(0.2f), -0.2468));
  const Case cases[] = {
      {800, 4000, er * 500.0 / 800.0},  // concentration 0.2 t/m3
      {800, 1e6, 1},                    // 0.0008 t/m3: ER 3, capped share 1
      {100, 4000, 1},                   // below capacity: all passes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sediment_t);
    load(routed_vars::surq_m3, 1) = 2000;
    load(routed_vars::water_m3, 1) = c.water_m3;
    load(routed_vars::sediment_t, 1) = c.sediment_t;
    load(routed_vars::org_n_kg, 1) = 10;
    load(routed_vars::org_p_kg, 1) = 2;
    routing_line(2, 2, 1, 1);
    route_landscape_unit(s, 2);
    EXPECT_NEAR(load(routed_vars::sediment_t, 2), std::min(c.sediment_t, 500.0), 1e-3);
    EXPECT_NEAR(load(routed_vars::org_n_kg, 2), 10 * std::min(1.0, c.organic_share), 1e-5);
    EXPECT_NEAR(load(routed_vars::org_p_kg, 2), 2 * std::min(1.0, c.organic_share), 1e-5);
  }
}

TEST_F(LandscapeRoutingTest, WithoutSurfaceRoutingTheRunoffAndItsSedimentPassOn) {
  for (int j : {3, 4}) s.hru_state.pothole_max_volume_mm(j) = 100;
  load(routed_vars::water_m3, 1) = 2000;
  load(routed_vars::surq_m3, 1) = 2000;
  load(routed_vars::sediment_t, 1) = 50;
  load(routed_vars::org_n_kg, 1) = 10;
  routing_line(2, 2, 1, 1);
  s.current_command.window_slot = 1;
  route_landscape_unit(s, 2);
  EXPECT_EQ(s.hru_state.pothole_volume_mm(3), 0);
  EXPECT_EQ(load(routed_vars::water_m3, 2), 2000);
  EXPECT_EQ(load(routed_vars::surq_m3, 2), 2000);
  EXPECT_EQ(load(routed_vars::sediment_t, 2), 50);
  EXPECT_EQ(load(routed_vars::org_n_kg, 2), 10);
  EXPECT_EQ(load(routed_vars::surq_m3, 1), 0);
}

// Whatever the unit does not take leaves it unchanged: the water outside the
// flow components, each component the line does not route or that lies at
// its threshold, and the dissolved loads, in the share the line takes.
TEST_F(LandscapeRoutingTest, WhatTheUnitDoesNotTakePassesOnToTheOutput) {
  struct Case {
    const char* name;
    std::int32_t window_slot, flag_1, flag_2, flag_3;
    double share;
    double surq_m3, latq_m3, flow3_m3, gw_m3;
    double out_water_m3;  // all of it unrouted: potholes take the run-on
    double out_surq_m3, out_latq_m3, out_flow3_m3, out_gw_m3;
  };
  // The inflow holds 4000 m3; the components not listed are its tile and
  // deep-aquifer flow.
  const Case cases[] = {
      {"tile and deep flow only", 0, 0, 0, 1, 1, 0, 0, 0, 0, 4000, 0, 0, 0, 0},
      {"all routed: the rest passes", 0, 0, 0, 1, 1, 2000, 0, 0, 500, 1500, 0, 0, 0, 0},
      {"surface not routed", 1, 0, 0, 1, 1, 2000, 0, 0, 500, 3500, 2000, 0, 0, 0},
      {"third component on a routing line", 0, 0, 0, 1, 1, 2000, 0, 700, 0, 2000, 0, 0, 700, 0},
      {"lateral and groundwater not routed", 0, 1, 1, 1, 1, 2000, 300, 0, 500, 2000, 0, 300, 0,
       500},
      {"half the inflow taken", 1, 0, 0, 1, 0.5, 2000, 0, 0, 500, 1750, 1000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int j : {3, 4}) {
      s.hru_state.pothole_max_volume_mm(j) = 100;
      s.hru_state.pothole_volume_mm(j) = 0;
    }
    for (int v = 1; v <= routed_vars::count; ++v) load(v, 1) = 0;
    load(routed_vars::water_m3, 1) = 4000;
    load(routed_vars::surq_m3, 1) = c.surq_m3;
    load(routed_vars::latq_m3, 1) = c.latq_m3;
    load(routed_vars::flow3_m3, 1) = c.flow3_m3;
    load(routed_vars::gw_m3, 1) = c.gw_m3;
    load(routed_vars::no3_kg, 1) = 8;
    load(routed_vars::min_p_kg, 1) = 2;
    load(routed_vars::sol_pst_mg, 1) = 30;
    load(routed_vars::salt3, 1) = 40;
    routing_line(2, 2, 1, c.share);
    s.current_command.window_slot = c.window_slot;
    s.current_command.flag_1 = c.flag_1;
    s.current_command.flag_2 = c.flag_2;
    s.current_command.flag_3 = c.flag_3;
    route_landscape_unit(s, 2);
    EXPECT_NEAR(load(routed_vars::water_m3, 2), c.out_water_m3, 1e-9);
    EXPECT_NEAR(load(routed_vars::surq_m3, 2), c.out_surq_m3, 1e-9);
    EXPECT_NEAR(load(routed_vars::latq_m3, 2), c.out_latq_m3, 1e-9);
    EXPECT_NEAR(load(routed_vars::flow3_m3, 2), c.out_flow3_m3, 1e-9);
    EXPECT_NEAR(load(routed_vars::gw_m3, 2), c.out_gw_m3, 1e-9);
    EXPECT_NEAR(load(routed_vars::no3_kg, 2), 8 * c.share, 1e-12);
    EXPECT_NEAR(load(routed_vars::min_p_kg, 2), 2 * c.share, 1e-12);
    EXPECT_NEAR(load(routed_vars::sol_pst_mg, 2), 30 * c.share, 1e-12);
    EXPECT_NEAR(load(routed_vars::salt3, 2), 40 * c.share, 1e-12);
  }
}

TEST_F(LandscapeRoutingTest, ARoutingLineNeverAddsTheThirdFlowComponent) {
  for (int j : {3, 4}) s.hru_state.pothole_max_volume_mm(j) = 100;
  routing_command& rc = s.routing_command;
  rc.icode(1) = command_code::landscape_unit_routing;
  rc.ic(1) = 2;
  rc.inum1(1) = 2;
  rc.inum2(1) = 1;
  rc.inum3(1) = subbasin;
  rc.real_value(1) = 1;
  rc.flag_3(1) = 0;
  rc.icode(2) = command_code::end;
  s.model_dimensions.command_line_count = 2;
  load(routed_vars::flow3_m3, 1) = 1000;
  run_routing_commands(s);
  EXPECT_EQ(s.hru_state.pothole_volume_mm(3), 0);
  EXPECT_EQ(rc.flag_3(1), 0);
  // Called directly with the switch at 0, the third component is run-on.
  load(routed_vars::flow3_m3, 1) = 1000;
  routing_line(2, 2, 1, 1);
  s.current_command.flag_3 = 0;
  route_landscape_unit(s, 2);
  EXPECT_NEAR(s.hru_state.pothole_volume_mm(3), 1000 / (1000 * 0.5), 1e-4);
}

TEST_F(LandscapeRoutingTest, AnAggregationLineAddsItsLocationToTheRunningTotals) {
  s.hru_state.WYLD(3) = 2;
  routing_command& rc = s.routing_command;
  rc.icode(1) = command_code::landscape_unit;
  rc.ic(1) = 3;
  rc.inum1(1) = 1;
  rc.inum2(1) = subbasin;
  rc.icode(2) = command_code::end;
  s.model_dimensions.command_line_count = 2;
  run_routing_commands(s);
  // HRU 3 holds 45 ha of unit 1: 2 mm on it is 900 m3.
  EXPECT_NEAR(load(routed_vars::water_m3, 3), 900, 1e-9);
  EXPECT_NEAR(s.hydrograph_store.run_totals(1, 3), 900, 1e-9);
}

TEST_F(LandscapeRoutingTest, AUnitWithoutAreaSpreadsNothingAndDividesByNothing) {
  s.landscape_unit.area_km2(subbasin, 2) = 0;
  load(routed_vars::surq_m3, 1) = 2000;
  load(routed_vars::latq_m3, 1) = 300;
  load(routed_vars::gw_m3, 1) = 500;
  load(routed_vars::sediment_t, 1) = 5;
  routing_line(2, 2, 1, 1);
  route_landscape_unit(s, 2);
  for (int v = 1; v <= routed_vars::count; ++v) {
    EXPECT_FALSE(std::isnan(load(v, 2))) << v;
  }
  EXPECT_EQ(s.hru_state.landscape_recharge_in_mm(3), 0);
  EXPECT_EQ(s.hru_layer_state.sol_st(1, 3), 20);
}

}  // namespace
}  // namespace velk
