// The reservoir day: release by every outflow method over a wet and a dry
// spell with the volume identity, the flood season, the spillway and the
// near-empty reservoir.
#include "routing/reservoir_routing.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/budget.h"
#include "fileio/unit_numbers.h"
#include "model/model_state.h"
#include "model/output_vars.h"
#include "routing_test_support.h"

namespace velk {
namespace {

using testing::BudgetSide;

ReservoirDayInputs reservoir(std::int32_t method) {
  return {.outflow_method = method,
          .month = 6,
          .volume_m3 = 8e5,
          .sediment_t_m3 = 1e-4,
          .pet_mm = 5,
          .precip_mm = 0,
          .principal_volume_m3 = 1e6,
          .emergency_volume_m3 = 1.5e6,
          .principal_area_ha = 20,
          .area_coef = 0.002,
          .area_exp = 0.9,
          .evaporation_coef = 0.6,
          .bottom_conductivity = 0.1,
          .avg_release_m3_day = 2e4,
          .measured_monthly_m3_day = 3e4,
          .target_storage_m3 = 0,
          .flood_season_first_month = 4,
          .flood_season_last_month = 9,
          .target_days = 5,
          .measured_daily_cms = 0.2,
          .target_volume_m3 = 9e5,
          .min_release_m3_day = 1000,
          .stage_volume_quadratic = 1,
          .stage_volume_linear = 1,
          .stage_area_coef = 0.5,
          .weir_factor = 2000,
          .release_steps = 4,
          .min_outflow_m3_day = 0,
          .max_outflow_m3_day = 0,
          .water_use_m3_day = 500,
          .water_use_return_fraction = 0.2,
          .equilibrium_sediment_t_m3 = 1e-5,
          .settling_decay = 0.3,
          .settling_velocity_m_day = 0.5};
}

TEST(ReservoirRelease, EveryOutflowMethodKeepsTheVolumeIdentityOverWetAndDrySpells) {
  // A wet spell of large inflows (the emergency spillway runs), then a dry one.
  const double inflows[] = {6e5, 9e5, 9e5, 4e5, 1e5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::int32_t method = 0; method <= 6; ++method) {
    ReservoirDayInputs in = reservoir(method);
    double sediment_stored = in.volume_m3 * in.sediment_t_m3;
    int day = 0;
    for (double inflow : inflows) {
      ++day;
      in.inflow_m3 = inflow;
      in.sediment_in_t = inflow * 2e-4;
      in.precip_mm = day % 3 == 0 ? 12 : 0;
      const ReservoirDay d = release_reservoir_day(in);
      SCOPED_TRACE("method " + std::to_string(method) + " day " + std::to_string(day));
      testing::expect_budget_closes(
          {.balance = "reservoir water",
           .entity = "reservoir",
           .number = method,
           .day = day,
           .terms = {{"inflow_m3", inflow, BudgetSide::in},
                     {"precip_m3", d.precip_m3, BudgetSide::in},
                     {"outflow_m3", d.outflow_m3, BudgetSide::out},
                     {"evaporation_m3", d.evaporation_m3, BudgetSide::out},
                     {"seepage_m3", d.seepage_m3, BudgetSide::out},
                     {"water_use_kept_m3", d.water_use_m3 * (1 - in.water_use_return_fraction),
                      BudgetSide::out},
                     {"volume_before_m3", in.volume_m3, BudgetSide::storage_before},
                     {"volume_after_m3", d.volume_m3, BudgetSide::storage_after}},
           .absolute_tolerance = 1e-6,
           .relative_tolerance = 1e-12});
      testing::expect_budget_closes(
          {.balance = "reservoir sediment",
           .entity = "reservoir",
           .number = method,
           .day = day,
           .terms = {{"sediment_in_t", d.sediment_in_t, BudgetSide::in},
                     {"sediment_out_t", d.sediment_out_t, BudgetSide::out},
                     {"deposited_t", d.sediment_deposited_t, BudgetSide::out},
                     {"stored_before_t", sediment_stored, BudgetSide::storage_before},
                     {"stored_after_t", d.sediment_t_m3 * d.volume_m3, BudgetSide::storage_after}},
           .absolute_tolerance = 1e-9,
           .relative_tolerance = 1e-12});
      EXPECT_GE(d.volume_m3, 0);
      EXPECT_GE(d.outflow_m3, 0);
      in.volume_m3 = d.volume_m3;
      in.sediment_t_m3 = d.sediment_t_m3;
      sediment_stored = d.sediment_t_m3 * d.volume_m3;
    }
  }
}

TEST(ReservoirRelease, ReleasesByMethodWorkedByHand) {
  // No evaporation, seepage, precipitation or use: the volume is 8e5 m3 + inflow.
  auto still = [](std::int32_t method, double inflow) {
    ReservoirDayInputs in = reservoir(method);
    in.pet_mm = 0;
    in.bottom_conductivity = 0;
    in.water_use_m3_day = 0;
    in.inflow_m3 = inflow;
    return release_reservoir_day(in);
  };
  EXPECT_DOUBLE_EQ(still(0, 1e5).outflow_m3, 0);    // at or below the principal volume
  EXPECT_DOUBLE_EQ(still(0, 3e5).outflow_m3, 2e4);  // min(1.1e6 - 1e6, 2e4)
  EXPECT_DOUBLE_EQ(still(1, 0).outflow_m3, 3e4);    // measured monthly
  EXPECT_DOUBLE_EQ(still(2, 8e5).outflow_m3, (1.6e6 - 1.5e6) / 5 + (1.6e6 - 1.5e6) / 5);
  EXPECT_DOUBLE_EQ(still(3, 0).outflow_m3, 0.2 * 86400);  // measured daily
  EXPECT_DOUBLE_EQ(still(4, 0).outflow_m3, 1000);         // at least the minimum
  EXPECT_DOUBLE_EQ(still(4, 2e5).outflow_m3, (1e6 - 9e5) / 5);
  EXPECT_DOUBLE_EQ(still(6, 8e5).outflow_m3, (1.6e6 - 1.5e6) / 5);  // only the spill
  EXPECT_DOUBLE_EQ(still(6, 8e5).volume_m3, 1.6e6 - (1.6e6 - 1.5e6) / 5);
}

// The flood season includes its first and last months.
TEST(ReservoirRelease, TheFloodSeasonIncludesItsFirstAndLastMonths) {
  for (std::int32_t m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(in_flood_season(m, 4, 9), m >= 4 && m <= 9);
    EXPECT_EQ(in_flood_season(m, 10, 3), m >= 10 || m <= 3);
  }
}

// The weir release (method 5) leaves the storage with its emergency spill.
TEST(ReservoirRelease, TheEmergencySpillLeavesTheStorage) {
  ReservoirDayInputs in = reservoir(5);
  in.volume_m3 = 2e6;
  in.pet_mm = 0;
  in.bottom_conductivity = 0;
  in.water_use_m3_day = 0;
  in.weir_factor = 0;  // no weir flow: only the spill
  const ReservoirDay d = release_reservoir_day(in);
  EXPECT_DOUBLE_EQ(d.outflow_m3, (2e6 - 1.5e6) / 5);
  EXPECT_DOUBLE_EQ(d.volume_m3, 2e6 - (2e6 - 1.5e6) / 5);
}

// A measured release from an (almost) empty reservoir gives only what is there.
TEST(ReservoirRelease, AReleaseNeverExceedsTheWaterStored) {
  for (std::int32_t method : {1, 3}) {
    ReservoirDayInputs in = reservoir(method);
    in.volume_m3 = 100;
    in.water_use_m3_day = 0;
    in.pet_mm = 0;
    in.bottom_conductivity = 0;
    ReservoirDay d = release_reservoir_day(in);
    EXPECT_DOUBLE_EQ(d.outflow_m3, 100);
    EXPECT_EQ(d.volume_m3, 0);
    in.volume_m3 = 0;
    d = release_reservoir_day(in);
    EXPECT_EQ(d.outflow_m3, 0);
    EXPECT_EQ(d.sediment_out_t, 0);
  }
}

class ReservoirCommand : public testing::RoutingTest {};

TEST_F(ReservoirCommand, BeforeItsStartTheReservoirPassesItsInflow) {
  namespace v = routed_vars;
  reservoir_state& rs = s.reservoir_state;
  rs.start_year(1) = 2000;
  rs.start_month(1) = 3;
  rs.subbasin(1) = 1;
  rs.volume_m3(1) = 5e5;
  current(command(command_code::reservoir, 3, 1, 2));
  for (int c = 1; c <= v::count; ++c) load(c, 2) = c;
  s.hydrograph_store.carryover_loads(v::no3_kg, 1) = 10;
  s.simulation_clock.month = 2;
  route_reservoir(s);
  for (int c = 1; c <= v::count; ++c) EXPECT_EQ(load(c, 3), load(c, 2));
  EXPECT_EQ(load(v::no3_kg, 3), v::no3_kg + 10);
  EXPECT_EQ(rs.volume_m3(1), 5e5);
}

TEST_F(ReservoirCommand, MeasuredDailyOutflowIsReadOneLinePerOperatingDay) {
  namespace v = routed_vars;
  reservoir_state& rs = s.reservoir_state;
  rs.start_year(1) = 1990;
  rs.subbasin(1) = 1;
  rs.outflow_method(1) = 3;
  rs.volume_m3(1) = 1e6;
  rs.principal_volume_m3(1) = 1e6;
  rs.emergency_volume_m3(1) = 2e6;
  rs.target_days(1) = 1;
  write_file("res1.day", "title\n    1.50\n     250\n");
  s.units.open_input(reservoir_daily_outflow_unit(1), path("res1.day")).skip_lines(1);
  current(command(command_code::reservoir, 3, 1, 2));
  route_reservoir(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 1.5 * 86400);
  route_reservoir(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 2.5 * 86400);  // implied decimals
}

TEST_F(ReservoirCommand, ADailyRowGoesToTheReservoirFileInDailyPrintMode) {
  reservoir_state& rs = s.reservoir_state;
  rs.start_year(1) = 1990;
  rs.subbasin(1) = 1;
  rs.outflow_method(1) = 1;
  rs.volume_m3(1) = 1e6;
  rs.principal_volume_m3(1) = 2e6;
  rs.emergency_volume_m3(1) = 3e6;
  rs.target_days(1) = 1;
  rs.measured_monthly_outflow(1, 1, 1) = 86400;
  s.run_control.print_frequency = 1;
  s.current_objects.run_index = 1;
  s.simulation_clock.day_of_year = 7;
  s.units.open_output(reservoir_output_unit, path("output.rsv"));
  current(command(command_code::reservoir, 3, 1, 2));
  route_reservoir(s);
  // Nothing flowed in: the watershed's reservoir net inflow is minus the release.
  EXPECT_DOUBLE_EQ(s.watershed_sums.daily(watershed_vars::res_net_in), -86400);
  EXPECT_EQ(s.watershed_sums.daily(watershed_vars::res_sed_deposit), 0);
  s.units.close_all();
  const std::string text = read_file("output.rsv");
  // "RES   ", the reservoir in 8, a blank, the day in 4, then 41 values of 12.
  EXPECT_EQ(text.substr(0, 19), "RES          1    7");
  EXPECT_EQ(text.substr(19, 12), "  0.9136E+06");           // 1e6 - 86400
  EXPECT_EQ(text.substr(19 + 2 * 12, 12), "  0.1000E+01");  // 1 m3/s out
  EXPECT_EQ(text.size(), 19 + 41 * 12 + 5 + 1);
  EXPECT_EQ(text.substr(19 + 41 * 12), " 2000\n");
}

}  // namespace
}  // namespace velk
