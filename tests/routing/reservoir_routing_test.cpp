// The reservoir day: release by every outflow method over a wet and a dry
// spell with the volume identity, the flood season, the spillway and the
// near-empty reservoir.
#include "routing/reservoir_routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/budget.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing_test_support.h"

namespace velk {
namespace {

using testing::BudgetSide;

// Base case shared by the day and step tests, each of which changes only what it needs. The 8e5 m3
// start lies below the principal volume of 1e6 and the emergency volume of 1.5e6, so a release
// needs either inflow or a method that ignores those levels. Month 6 falls inside the 4 to 9 flood
// season. The maximum outflow of 0 does not act as a cap, since the tests expect positive releases
// with it. Changing a number here shifts the worked figures in the tests below.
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

// Each method runs its own 20-day chain from the same start, with the day's result fed back as the
// next day's state, so an error on one day would carry on into the later ones.
TEST(ReservoirRelease, EveryOutflowMethodKeepsTheVolumeIdentityOverWetAndDrySpells) {
  // A wet spell of large inflows (the emergency spillway runs), then a dry one.
  const double inflows[] = {6e5, 9e5, 9e5, 4e5, 1e5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::int32_t method = 0; method <= 6; ++method) {
    ReservoirDayInputs in = reservoir(method);
    // Sediment is tracked here in tonnes, while the reservoir keeps a concentration: 8e5 m3 x 1e-4
    // t/m3 starts the chain at 80 t.
    double sediment_stored = in.volume_m3 * in.sediment_t_m3;
    int day = 0;
    for (double inflow : inflows) {
      ++day;
      in.inflow_m3 = inflow;
      // The inflow carries 2e-4 t/m3, twice the starting concentration, and a day without inflow
      // brings no sediment.
      in.sediment_in_t = inflow * 2e-4;
      // Rain falls on every third day, in the dry spell too, so the precipitation term is also
      // tested when nothing flows in.
      in.precip_mm = day % 3 == 0 ? 12 : 0;
      const ReservoirDay d = release_reservoir_day(in);
      SCOPED_TRACE("method " + std::to_string(method) + " day " + std::to_string(day));
      // Rain, evaporation and seepage volumes are taken from the result because they are worked
      // out inside the release. Only the part of the water use that does not return is a loss: of
      // 500 m3 used, 500 x (1 - 0.2) = 400 m3.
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
      // The stored mass is rebuilt as concentration x volume, so a reservoir that ends the day
      // empty must have passed on or deposited all of its sediment to close this budget.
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
      // Volume and concentration must be carried over together: the stored mass is their product,
      // and a new volume with an old concentration would create or lose sediment between days.
      in.volume_m3 = d.volume_m3;
      in.sediment_t_m3 = d.sediment_t_m3;
      // This is the same product as the stored-after term above, so one day's closing mass is
      // exactly the next day's opening mass.
      sediment_stored = d.sediment_t_m3 * d.volume_m3;
    }
  }
}

TEST(ReservoirRelease, ReleasesByMethodWorkedByHand) {
  // No evaporation, seepage, precipitation or use: the volume is 8e5 m3 + inflow.
  auto still = [](std::int32_t method, double inflow) {
    // With the losses set to zero and no rain in the base case, the inflow alone sets the volume
    // each method sees. An inflow of 3e5 gives 1.1e6 m3, which is 1e5 above the principal volume.
    ReservoirDayInputs in = reservoir(method);
    in.pet_mm = 0;
    in.bottom_conductivity = 0;
    in.water_use_m3_day = 0;
    in.inflow_m3 = inflow;
    return release_reservoir_day(in);
  };
  // The inflow is added before the release is decided: 8e5 + 1e5 = 9e5 m3, still under the
  // principal volume of 1e6.
  EXPECT_DOUBLE_EQ(still(0, 1e5).outflow_m3, 0);    // at or below the principal volume
  EXPECT_DOUBLE_EQ(still(0, 3e5).outflow_m3, 2e4);  // min(1.1e6 - 1e6, 2e4)
  EXPECT_DOUBLE_EQ(still(1, 0).outflow_m3, 3e4);    // measured monthly
  // June is in the flood season, so the target is the emergency volume. The 1e5 m3 above it counts
  // twice, once as the method's release and once as the spill, each spread over 5 target days: 2e4
  // + 2e4 = 4e4 m3.
  EXPECT_DOUBLE_EQ(still(2, 8e5).outflow_m3, (1.6e6 - 1.5e6) / 5 + (1.6e6 - 1.5e6) / 5);
  EXPECT_DOUBLE_EQ(still(3, 0).outflow_m3, 0.2 * 86400);  // measured daily
  // The 8e5 m3 stored is below the target volume of 9e5, so the drawdown towards the target asks
  // for nothing and the minimum release of 1000 m3 applies.
  EXPECT_DOUBLE_EQ(still(4, 0).outflow_m3, 1000);         // at least the minimum
  // Now 1e6 m3 is stored, 1e5 above the target, and a fifth of that, 2e4 m3, is more than the
  // minimum release.
  EXPECT_DOUBLE_EQ(still(4, 2e5).outflow_m3, (1e6 - 9e5) / 5);
  // Method 6 adds no release of its own, so the 2e4 m3 is the emergency spill by itself, and the
  // volume checked next is 1.58e6 m3.
  EXPECT_DOUBLE_EQ(still(6, 8e5).outflow_m3, (1.6e6 - 1.5e6) / 5);  // only the spill
  EXPECT_DOUBLE_EQ(still(6, 8e5).volume_m3, 1.6e6 - (1.6e6 - 1.5e6) / 5);
}

// The flood season lies strictly between its first and last months: 4 to 9
// is May to August; 10 to 3 is November to February; 6 to 6 is every month
// but June.
TEST(ReservoirRelease, TheFloodSeasonLiesBetweenItsFirstAndLastMonths) {
  struct Case {
    std::int32_t first, last;
    std::vector<std::int32_t> months;
  };
  // The last two rows do not have their first month before their last, so the season runs over the
  // year's end: a month counts if it is after the first or before the last. For 10 to 3 that gives
  // 11 and 12, then 1 and 2; for 6 to 6 it gives 7 to 12 and 1 to 5.
  const Case cases[] = {
      {4, 9, {5, 6, 7, 8}}, {10, 3, {1, 2, 11, 12}}, {6, 6, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}}};
  for (const Case& c : cases) {
    // All twelve months are asked, so a month wrongly counted in fails just like one wrongly left
    // out.
    for (std::int32_t m = 1; m <= 12; ++m) {
      const bool in = std::find(c.months.begin(), c.months.end(), m) != c.months.end();
      EXPECT_EQ(in_flood_season(m, c.first, c.last), in)
          << "season " << c.first << " to " << c.last << ", month " << m;
    }
  }
}

// The weir release (method 5) leaves the storage with its emergency spill.
TEST(ReservoirRelease, TheEmergencySpillLeavesTheStorage) {
  ReservoirDayInputs in = reservoir(5);
  // The volume starts 5e5 m3 above the emergency volume. A fifth of that, 1e5 m3, spills and must
  // also come off the storage, leaving 1.9e6 m3.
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
  // The measured rates would ask for 3e4 m3 (method 1) and 0.2 x 86400 = 17280 m3 (method 3), far
  // more than the 100 m3 stored.
  for (std::int32_t method : {1, 3}) {
    ReservoirDayInputs in = reservoir(method);
    in.volume_m3 = 100;
    in.water_use_m3_day = 0;
    in.pet_mm = 0;
    in.bottom_conductivity = 0;
    ReservoirDay d = release_reservoir_day(in);
    EXPECT_DOUBLE_EQ(d.outflow_m3, 100);
    EXPECT_EQ(d.volume_m3, 0);
    // From zero volume both results must be exactly 0. A concentration formed by dividing by the
    // volume would give a NaN here, and that would fail these checks.
    in.volume_m3 = 0;
    d = release_reservoir_day(in);
    EXPECT_EQ(d.outflow_m3, 0);
    EXPECT_EQ(d.sediment_out_t, 0);
  }
}

// Unlike the tests above, which call the release functions directly, these run route_reservoir on
// the model state, with inflow at hydrograph location 2 and outflow at location 3.
class ReservoirCommand : public testing::RoutingTest {};

TEST_F(ReservoirCommand, BeforeItsStartTheReservoirPassesItsInflow) {
  namespace v = routed_vars;
  reservoir_state& rs = s.reservoir_state;
  rs.start_year(1) = 2000;
  rs.start_month(1) = 3;
  rs.subbasin(1) = 1;
  rs.volume_m3(1) = 5e5;
  current(command(command_code::reservoir, 3, 1, 2));
  // Each constituent gets its own index as its load, so a value passed on under the wrong
  // constituent would show.
  for (int c = 1; c <= v::count; ++c) load(c, 2) = c;
  s.hydrograph_store.carryover_loads(v::no3_kg, 1) = 10;
  s.simulation_clock.month = 2;
  route_reservoir(s);
  // Both locations are read after the call, and nitrate must match too, so the pending 10 kg has
  // to be added to the inflow location itself and not just to the outflow.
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
  // The reservoir stands at its principal volume and well below the emergency volume, so no spill
  // is added to the measured release.
  rs.volume_m3(1) = 1e6;
  rs.principal_volume_m3(1) = 1e6;
  rs.emergency_volume_m3(1) = 2e6;
  rs.target_days(1) = 1;
  // The second value has no decimal point and is read with two implied decimals, so 250 means 2.50
  // m3/s. The leading blanks belong to the 8-character field and must be kept.
  write_file("res1.day", "title\n    1.50\n     250\n");
  // The command reads from a unit that is already open, so the title line has to be skipped here
  // or it would be taken as the first day's flow.
  s.units.open_input(reservoir_daily_outflow_unit(1), path("res1.day")).skip_lines(1);
  current(command(command_code::reservoir, 3, 1, 2));
  route_reservoir(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 1.5 * 86400);
  // The second call stands for the next operating day and must go on from the next line: 2.5 x
  // 86400 = 216000 m3.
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
  // This is a release of 86400 m3 a day, or 1 m3/s, chosen so that the flow printed in the row is
  // a round number.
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
  // The units are closed before the file is read back, so that buffered output has reached it.
  s.units.close_all();
  const std::string text = read_file("output.rsv");
  // "RES   ", the reservoir in 8, a blank, the day in 4, then 41 values of 12.
  EXPECT_EQ(text.substr(0, 19), "RES          1    7");
  EXPECT_EQ(text.substr(19, 12), "  0.9136E+06");           // 1e6 - 86400
  EXPECT_EQ(text.substr(19 + 2 * 12, 12), "  0.1000E+01");  // 1 m3/s out
  // The row has 19 characters of labels, 41 x 12 = 492 of values, 5 for the year and the newline:
  // 517 in all.
  EXPECT_EQ(text.size(), 19 + 41 * 12 + 5 + 1);
  EXPECT_EQ(text.substr(19 + 41 * 12), " 2000\n");
}

// Sub-daily steps: every step closes water and sediment for every method over
// wet and dry steps down to an empty reservoir.
TEST(ReservoirSteps, EveryStepClosesWaterAndSedimentForEveryMethod) {
  for (std::int32_t method = 0; method <= 5; ++method) {
    ReservoirDayInputs in = reservoir(method);
    // Over 4 steps a day this asks for 1e5 m3 a step. The 8 wet steps bring 4.8e5 m3 on top of the
    // 1.2e6 stored, while the 32 dry steps ask for 3.2e6 m3, so the reservoir must run dry before
    // the end.
    in.water_use_m3_day = 4e5;  // empties the reservoir within the dry steps
    ReservoirStepInputs st{.steps = 4, .volume_m3 = 1.2e6, .suspended_t = 120, .soil_wetness = 0.5};
    for (int k = 1; k <= 40; ++k) {
      const bool wet = k <= 8;
      st.inflow_m3 = wet ? 6e4 : 0;
      st.sediment_in_t = wet ? 3 : 0;
      st.precip_mm = wet ? 2 : 0;
      // The first argument holds the reservoir's properties and daily rates, the second the state
      // and inputs of this one step.
      const ReservoirStep r = release_reservoir_step(in, st);
      // The name is kept in a local string because the budgets below take its c_str() pointer,
      // which is valid only while the string lives.
      const std::string entity = "reservoir step, method " + std::to_string(method);
      // Storage before and after are entered as plain in and out terms, which gives the same
      // identity. The factor 0.8 is 1 minus the return fraction of 0.2 and must change with it.
      testing::expect_budget_closes({.balance = "water",
                                     .entity = entity.c_str(),
                                     .number = method,
                                     .day = k,
                                     .terms = {{"before", st.volume_m3, BudgetSide::in},
                                               {"inflow", st.inflow_m3, BudgetSide::in},
                                               {"precip", r.precip_m3, BudgetSide::in},
                                               {"outflow", r.outflow_m3, BudgetSide::out},
                                               {"evap", r.evaporation_m3, BudgetSide::out},
                                               {"seep", r.seepage_m3, BudgetSide::out},
                                               {"use kept", r.water_use_m3 * 0.8, BudgetSide::out},
                                               {"after", r.volume_m3, BudgetSide::out}}});
      testing::expect_budget_closes(
          {.balance = "sediment",
           .entity = entity.c_str(),
           .number = method,
           .day = k,
           .terms = {{"suspended before", st.suspended_t, BudgetSide::in},
                     {"in", st.sediment_in_t, BudgetSide::in},
                     {"out", r.sediment_out_t, BudgetSide::out},
                     {"deposited", r.sediment_deposited_t, BudgetSide::out},
                     {"suspended after", r.suspended_t, BudgetSide::out}}});
      EXPECT_GE(r.volume_m3, 0);
      EXPECT_GE(r.outflow_m3, 0);
      st.volume_m3 = r.volume_m3;
      st.suspended_t = r.suspended_t;
    }
    // Both must reach exactly zero: no remnant of water may linger, and the last suspended
    // sediment has to leave or settle once the water is gone.
    EXPECT_EQ(st.volume_m3, 0) << method;
    EXPECT_EQ(st.suspended_t, 0) << method;
  }
}

TEST(ReservoirSteps, StepReleasesByMethodWorkedByHand) {
  struct Case {
    std::int32_t method;
    std::int32_t month;
    double min_outflow_m3_day;
    double release_m3;
  };
  // 1.2e6 m3 between the spillways (1e6 and 1.5e6), four steps, no losses:
  // 0: min(2e4, 2e5) / 4; 1: 3e4 / 4; 2 outside the flood season at half
  // wetness: target 1e6 + 5e5 x 0.25, (1.2e6 - 1.125e6) / (5 x 4); in it:
  // the emergency volume is above the water; 3: 0.2 x 86400 / 4; 4 and 5:
  // nothing but the minimum outflow.
  const Case cases[] = {{0, 6, 0, 5000}, {1, 6, 0, 7500},    {2, 12, 0, 3750}, {2, 6, 0, 0},
                        {3, 6, 0, 4320}, {4, 6, 8000, 2000}, {5, 6, 0, 0}};
  for (const Case& c : cases) {
    ReservoirDayInputs in = reservoir(c.method);
    in.month = c.month;
    in.pet_mm = 0;
    in.bottom_conductivity = 0;
    in.water_use_m3_day = 0;
    // The minimum outflow is a daily amount, so a step gets its share: 8000 / 4 = 2000 m3 in the
    // method 4 row.
    in.min_outflow_m3_day = c.min_outflow_m3_day;
    const ReservoirStep r = release_reservoir_step(
        in, {.steps = 4, .volume_m3 = 1.2e6, .suspended_t = 0, .soil_wetness = 0.5});
    EXPECT_DOUBLE_EQ(r.outflow_m3, c.release_m3) << c.method << " month " << c.month;
    // At 1.2e6 m3 the water is below the emergency volume, so there is no spill and the method's
    // release is the only change in volume.
    EXPECT_DOUBLE_EQ(r.volume_m3, 1.2e6 - c.release_m3) << c.method;
  }
}

TEST(ReservoirSteps, SedimentMixesSettlesAndLeavesWithTheRelease) {
  // 8e5 m3 holding 80 t takes 1e4 m3 and 1 t and releases 3e4 / 4 m3:
  // c = 81 / 810000 = 1e-4 t/m3, settled to (1e-4 - 1e-5) x 0.3 + 1e-5 = 3.7e-5.
  ReservoirDayInputs in = reservoir(1);
  in.pet_mm = 0;
  in.bottom_conductivity = 0;
  in.water_use_m3_day = 0;
  // The state passed in holds tonnes, not a concentration. The inflow is mixed in first, then the
  // water settles, and the release leaves at the settled concentration.
  const ReservoirStep r = release_reservoir_step(
      in, {.steps = 4, .volume_m3 = 8e5, .suspended_t = 80, .inflow_m3 = 1e4, .sediment_in_t = 1});
  EXPECT_DOUBLE_EQ(r.volume_m3, 802500);
  EXPECT_NEAR(r.sediment_t_m3, 3.7e-5, 1e-18);
  EXPECT_NEAR(r.sediment_out_t, 7500 * 3.7e-5, 1e-12);
  EXPECT_NEAR(r.suspended_t, 802500 * 3.7e-5, 1e-9);
  // The three parts add up to the 81 t at hand: 0.2775 t leaves, 29.6925 t stays suspended and
  // 51.03 t is deposited.
  EXPECT_NEAR(r.sediment_deposited_t, 81 - 810000 * 3.7e-5, 1e-9);
}

// Here route_reservoir runs with four steps a day. The volume starts below the principal volume,
// so the outflow in these tests comes from the measured releases alone.
class SubdailyReservoir : public testing::RoutingTest {
 protected:
  SubdailyReservoir() : RoutingTest({.steps_per_day = 4, .command_lines = 8}) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    reservoir_state& rs = s.reservoir_state;
    rs.start_year(1) = 1990;
    rs.subbasin(1) = 1;
    rs.volume_m3(1) = 8e5;
    rs.principal_volume_m3(1) = 1e6;
    rs.emergency_volume_m3(1) = 1.5e6;
    rs.target_days(1) = 1;
  }
};

TEST_F(SubdailyReservoir, TheOutputStepsCarryTheStepReleasesAndTheDaySharesOfTheLoads) {
  namespace v = routed_vars;
  s.reservoir_state.outflow_method(1) = 1;
  s.reservoir_state.measured_monthly_outflow(1, 1, 1) = 86400;
  current(command(command_code::reservoir, 3, 1, 2));
  for (int k = 1; k <= 4; ++k) {
    // The step inflows rise from 1000 to 4000 m3 and add up to the 10000 m3 given as the day's
    // load below; the two must agree.
    s.hydrograph_store.step_loads(v::water_m3, 2, k) = 1000 * k;
    s.hydrograph_store.step_loads(v::bact_p, 2, k) = k;
  }
  load(v::water_m3, 2) = 10000;
  load(v::cmetal1_kg, 2) = 8;
  load(v::sand_t, 2) = 4;
  route_reservoir(s);
  const reservoir_day& d = s.reservoir_day;
  EXPECT_DOUBLE_EQ(d.inflow_m3, 10000);  // the sum of the steps
  EXPECT_DOUBLE_EQ(d.outflow_m3, 86400);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 86400);
  EXPECT_DOUBLE_EQ(s.reservoir_state.volume_m3(1), 8e5 + 10000 - 86400);
  for (int k = 1; k <= 4; ++k) {
    const auto step = [&](int c) { return s.hydrograph_store.step_loads(c, 3, k); };
    // The release is the same in every step, 86400 / 4 = 21600 m3, although the inflow grows from
    // step to step.
    EXPECT_DOUBLE_EQ(step(v::water_m3), 21600) << k;
    // Bacteria keep the pattern of their step inflow, k in step k, whereas the metal and sand
    // given only as day loads are split evenly: 8 / 4 = 2 and 4 / 4 = 1.
    EXPECT_DOUBLE_EQ(step(v::bact_p), k) << k;
    EXPECT_DOUBLE_EQ(step(v::cmetal1_kg), 2) << k;
    EXPECT_DOUBLE_EQ(step(v::sand_t), 1) << k;
    EXPECT_EQ(step(v::cbod_kg), 0) << k;
  }
}

// Reading a line in every step would use up the two values within the first day, so the second
// day's 2.5 m3/s shows that one line serves all four steps.
TEST_F(SubdailyReservoir, MeasuredDailyOutflowIsReadOncePerDay) {
  namespace v = routed_vars;
  s.reservoir_state.outflow_method(1) = 3;
  write_file("res1.day", "title\n    1.50\n     250\n");
  s.units.open_input(reservoir_daily_outflow_unit(1), path("res1.day")).skip_lines(1);
  current(command(command_code::reservoir, 3, 1, 2));
  route_reservoir(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 1.5 * 86400);
  route_reservoir(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 3), 2.5 * 86400);
  // The last step still carries an even quarter of the second day's flow, 216000 / 4 = 54000 m3.
  EXPECT_DOUBLE_EQ(s.hydrograph_store.step_loads(v::water_m3, 3, 4), 2.5 * 86400 / 4);
}

}  // namespace
}  // namespace velk
