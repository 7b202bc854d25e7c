// Irrigation of HRUs from a reach and from a reservoir: the water the source
// loses is what the HRU receives divided by the efficiency, the sediment and
// the steps of the day follow the outflow, and each event writes its
// " AUTOIRR" line.
#include "routing/source_irrigation.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/budget.h"
#include "crop/management_operations.h"
#include "fileio/unit_numbers.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"
#include "model/state/operation_code.h"
#include "routing_test_support.h"

namespace velk {
namespace {

using testing::BudgetSide;

constexpr int reach_code = code_value(IrrigationSource::reach);
constexpr int reservoir_code = code_value(IrrigationSource::reservoir);

// A 10 ha HRU (100 m3 per mm) whose scheduled irrigation of 10 mm is due
// today from source code, number 1, with no runoff share.
void scheduled_from(ModelState& s, std::int32_t j, int code) {
  hru_state& h = s.hru_state;
  h.area_ha(j) = 10;
  h.area_km2(j) = 0.1;
  h.irrigation_type_today(j) = 1;
  h.irrigation_source_code(j) = code;
  h.irrigation_source_number(j) = 1;
  h.irrsc(j) = code;
  h.irrno(j) = 1;
  h.irrigation_amount_mm(j) = 10;
  h.auto_irrigation_efficiency(j) = 1;
  h.irrigation_max_diversion_mm(j) = 1000;
  h.irrigation_flow_fraction(j) = 1;
}

class ReachIrrigation : public testing::RoutingTest {
 protected:
  explicit ReachIrrigation(testing::SmallDimensions d = {.hrus = 2, .command_lines = 8})
      : RoutingTest(d) {
    current(command(2, 3, 1, 2));
    s.hru_state.irrsc(2) = 5;  // HRU 2 irrigates from outside the watershed
  }
  void irrigate(double outflow_m3, double storage_m3) {
    s.reach_day.outflow_m3 = outflow_m3;
    s.reach_state.storage_m3(1) = storage_m3;
    auto_irrigate_from_reach(s);
  }
};

TEST_F(ReachIrrigation, ReachLosesWhatTheHruReceivesOverTheEfficiency) {
  struct Case {
    const char* what;
    void (*setup)(hru_state&);
    double outflow_m3, storage_m3;
    double applied_mm;  // depth given to the HRU
    double soil_mm;     // of it, to the soil (IRR)
    double outflow_after_m3, storage_after_m3;
  };
  const Case cases[] = {
      // 1000 m3 at 0.5 ask 2000 m3: the 500 stored, then 1500 of the outflow.
      {"efficiency 0.5", [](hru_state& h) { h.auto_irrigation_efficiency(1) = 0.5; }, 10000, 500,
       10, 10, 8500, 0},
      // An efficiency never given lets the water through whole; the storage suffices.
      {"no efficiency", [](hru_state& h) { h.auto_irrigation_efficiency(1) = 0; }, 10000, 5000, 10,
       10, 10000, 4000},
      // Above 0.01 m3/s (864 m3) half may go: 168 m3, 84 m3 = 0.84 mm arrive at 0.5.
      {"allowance",
       [](hru_state& h) {
         h.auto_irrigation_efficiency(1) = 0.5;
         h.irrigation_min_stream_flow_m3_s(1) = 0.01;
         h.irrigation_flow_fraction(1) = 0.5;
       },
       1200, 0, 0.84, 0.84, 1032, 0},
      // A scheduled depth of 0 is the profile's available water capacity.
      {"depth of the capacity",
       [](hru_state& h) {
         h.irrigation_amount_mm(1) = 0;
         h.ProfileAWC(1) = 7;
       },
       10000, 0, 7, 7, 9300, 0},
      // A negative largest diversion is a volume: 0.02 x 10^4 m3 = 2 mm.
      {"diversion volume", [](hru_state& h) { h.irrigation_max_diversion_mm(1) = -0.02; }, 10000, 0,
       2, 2, 9800, 0},
      // Water stress below the threshold makes the day automatic: its
      // source, its largest depth (6 mm) and its runoff share (half).
      {"automatic",
       [](hru_state& h) {
         h.irrigation_type_today(1) = 0;
         h.auto_irrigation_trigger(1) = 1;
         h.auto_irrigation_threshold(1) = 0.9;
         h.water_stress_factor(1) = 0.5;
         h.irrigation_source_code(1) = 5;
         h.auto_irrigation_source_code(1) = reach_code;
         h.auto_irrigation_source_number(1) = 1;
         h.auto_irrigation_max_mm(1) = 6;
         h.auto_irrigation_runoff_fraction(1) = 0.5;
       },
       10000, 0, 6, 3, 9400, 0},
      // Flow not above the minimum (864 m3) gives nothing.
      {"low flow", [](hru_state& h) { h.irrigation_min_stream_flow_m3_s(1) = 0.01; }, 864, 100, 0,
       0, 864, 100},
  };
  std::int32_t day = 0;
  for (const Case& c : cases) {
    ++day;
    SCOPED_TRACE(c.what);
    s.hru_state.IRR.fill(0);
    s.hru_state.irrigation_runoff_mm.fill(0);
    s.hru_state.irrigation_min_stream_flow_m3_s.fill(0);
    s.hru_state.auto_irrigation_threshold.fill(0);
    s.hru_state.auto_irrigation_count_year.fill(0);
    scheduled_from(s, 1, reach_code);
    c.setup(s.hru_state);
    const double eff = s.hru_state.auto_irrigation_efficiency(1) > 0
                           ? s.hru_state.auto_irrigation_efficiency(1)
                           : 1;
    irrigate(c.outflow_m3, c.storage_m3);
    EXPECT_NEAR(s.hru_state.IRR(1), c.soil_mm, 1e-5);
    EXPECT_NEAR(s.reach_day.outflow_m3, c.outflow_after_m3, 1e-3);
    EXPECT_NEAR(s.reach_state.storage_m3(1), c.storage_after_m3, 1e-3);
    testing::expect_budget_closes(
        {.balance = "reach water and irrigation",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"outflow_before_m3", c.outflow_m3, BudgetSide::storage_before},
                   {"storage_before_m3", c.storage_m3, BudgetSide::storage_before},
                   {"applied_over_efficiency_m3", c.applied_mm * 100 / eff, BudgetSide::out},
                   {"outflow_after_m3", s.reach_day.outflow_m3, BudgetSide::storage_after},
                   {"storage_after_m3", s.reach_state.storage_m3(1), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-3});
    EXPECT_EQ(s.hru_state.irrsc(2), 5);
  }
}

TEST_F(ReachIrrigation, SedimentLeavingFollowsTheOutflow) {
  scheduled_from(s, 1, reach_code);
  s.hru_state.auto_irrigation_efficiency(1) = 0.5;
  s.reach_day.sediment_out_t = 10;
  s.reach_day.sand_out_t = 4;
  s.reach_day.silt_out_t = 6;
  irrigate(10000, 500);
  // 8500 of 10000 m3 leave.
  EXPECT_NEAR(s.reach_day.sediment_out_t, 8.5, 1e-9);
  EXPECT_NEAR(s.reach_day.sand_out_t, 3.4, 1e-9);
  EXPECT_NEAR(s.reach_day.silt_out_t, 5.1, 1e-9);
  EXPECT_EQ(s.hru_state.auto_irrigation_count_year(1), 1);

  // Taken from the storage alone, the sediment leaving stays.
  s.reach_day.sediment_out_t = 10;
  s.hru_state.IRR(1) = 0;
  irrigate(10000, 5000);
  EXPECT_DOUBLE_EQ(s.reach_day.sediment_out_t, 10);
}

TEST_F(ReachIrrigation, AutoIrrigationLineOfEveryHruOfTheReach) {
  s.run_control.management_output = 1;
  s.units.open_output(management_output_unit, path("output.mgt"));
  scheduled_from(s, 1, reach_code);
  s.hru_state.gis_label_subbasin(1) = FixedText<5>("00001");
  s.hru_state.gis_label_hru(1) = FixedText<4>("0001");
  s.simulation_clock.calendar_year = 2001;
  s.simulation_clock.month = 2;
  s.simulation_clock.day_of_year = 40;
  s.hru_state.sol_sw(1) = 123.456;
  irrigate(10000, 0);
  // A second day whose flow gives a depth of 0 still writes its line.
  s.hru_state.irrigation_flow_fraction(1) = 1e-12;
  irrigate(10000, 0);
  s.units.close(management_output_unit);
  const std::string log = read_file("output.mgt");
  const std::size_t end = log.find('\n');
  ASSERT_NE(end, std::string::npos);
  const std::string line = log.substr(0, end);
  ASSERT_EQ(line.size(), 260u);
  EXPECT_EQ(line.substr(0, 10), "00001 0001");
  EXPECT_EQ(line.substr(10, 18), "  2001     2    40");
  EXPECT_EQ(line.substr(28, 12), " .10000E+00 ");
  EXPECT_EQ(line.substr(40, 30), std::string(15, ' ') + std::string(8, ' ') + "AUTOIRR");
  EXPECT_EQ(line.substr(90, 10), "    123.46");
  EXPECT_EQ(line.substr(140, 20), std::string(10, ' ') + "     10.00");
  EXPECT_EQ(line.substr(160, 70), std::string(70, ' '));
  EXPECT_EQ(line.substr(230, 30), "         1" + std::string(10, ' ') + "         1");
  const std::string second = log.substr(end + 1, log.find('\n', end + 1) - end - 1);
  EXPECT_EQ(second.substr(150, 10), "      0.00");
}

// The search before the day's routing finds no HRU that names a reach; an
// irrigation operation of the same day that names reach 1 must still be
// served by the reach (and not only from the next day on).
TEST_F(ReachIrrigation, OperationNamingTheReachAfterTheDaysSearchIsServedThatDay) {
  scheduled_from(s, 1, reach_code);
  s.hru_state.irrigation_source_code(1) = 0;  // names nothing yet
  s.hru_state.irrsc(1) = 0;
  find_reach_irrigation_sources(s);
  EXPECT_TRUE(s.no_reach_irrigation_source);
  irrigate(10000, 500);
  EXPECT_EQ(s.reach_day.outflow_m3, 10000);  // nothing to supply

  // Slot 1: irrigate 10 mm from source code 1 (a reach), object 1.
  hru_operation& o = s.hru_operation;
  o.op_code(1, 1) = code_value(OperationCode::irrigate);
  o.int_2(1, 1) = reach_code;
  o.int_4(1, 1) = 1;
  o.real_1(1, 1) = 10;
  s.hru_state.next_operation(1) = 1;
  dispatch_management_operation(s, 1);
  EXPECT_FALSE(s.no_reach_irrigation_source);
  // 10 mm on 10 ha at efficiency 1: 1000 m3, the 500 m3 of storage first.
  irrigate(10000, 500);
  EXPECT_DOUBLE_EQ(s.reach_state.storage_m3(1), 0);
  EXPECT_DOUBLE_EQ(s.reach_day.outflow_m3, 9500);

  // A search that finds the HRU's source keeps the reach serving it.
  find_reach_irrigation_sources(s);
  EXPECT_FALSE(s.no_reach_irrigation_source);
}

class SubdailyReachIrrigation : public ReachIrrigation {
 protected:
  SubdailyReachIrrigation() : ReachIrrigation({.hrus = 2, .steps_per_day = 2, .command_lines = 8}) {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
  }
};

TEST_F(SubdailyReachIrrigation, StepsLoseWhatTheDayLoses) {
  scheduled_from(s, 1, reach_code);
  s.hru_state.auto_irrigation_efficiency(1) = 0.5;
  s.reach_substep.outflow_m3(1) = 6000;
  s.reach_substep.outflow_m3(2) = 4000;
  s.reach_substep.sediment_out_t(1) = 3;
  s.reach_substep.sediment_out_t(2) = 2;
  irrigate(10000, 0);
  // 2000 m3 leave the day's outflow: a fifth of each step.
  EXPECT_NEAR(s.reach_day.outflow_m3, 8000, 1e-6);
  EXPECT_NEAR(s.reach_substep.outflow_m3(1), 4800, 1e-6);
  EXPECT_NEAR(s.reach_substep.outflow_m3(2), 3200, 1e-6);
  EXPECT_NEAR(s.reach_substep.sediment_out_t(1), 2.4, 1e-9);
  EXPECT_NEAR(s.reach_substep.sediment_out_t(2), 1.6, 1e-9);
}

class ReservoirIrrigation : public testing::RoutingTest {
 protected:
  ReservoirIrrigation() : RoutingTest({.hrus = 2, .command_lines = 8}) {
    current(command(3, 3, 1, 2));
    s.hru_state.irrsc(2) = reach_code;  // HRU 2 draws on reach 1
    s.hru_state.irrno(2) = 1;
  }
};

TEST_F(ReservoirIrrigation, ReservoirLosesWhatTheHruReceivesOverTheEfficiency) {
  struct Case {
    const char* what;
    void (*setup)(hru_state&);
    double volume_m3;
    double applied_mm;
  };
  const Case cases[] = {
      {"scheduled", [](hru_state&) {}, 50000, 10},
      // Only the volume and the largest depth limit an automatic irrigation.
      {"automatic",
       [](hru_state& h) {
         h.irrigation_type_today(1) = 0;
         h.auto_irrigation_trigger(1) = 2;
         h.auto_irrigation_threshold(1) = 20;
         h.ProfileAWC(1) = 100;
         h.sol_sw(1) = 40;
         h.auto_irrigation_source_code(1) = reservoir_code;
         h.auto_irrigation_source_number(1) = 1;
         h.auto_irrigation_max_mm(1) = 30;
       },
       50000, 30},
      // 1000 m3 at 0.5 deliver 500 m3 = 5 mm, and the reservoir is empty.
      {"small reservoir", [](hru_state&) {}, 1000, 5},
      // No irrigation due today.
      {"nothing due", [](hru_state& h) { h.irrigation_type_today(1) = 0; }, 50000, 0},
  };
  std::int32_t day = 0;
  for (const Case& c : cases) {
    ++day;
    SCOPED_TRACE(c.what);
    s.hru_state.IRR.fill(0);
    s.hru_state.auto_irrigation_threshold.fill(0);
    scheduled_from(s, 1, reservoir_code);
    s.hru_state.auto_irrigation_efficiency(1) = 0.5;
    c.setup(s.hru_state);
    s.reservoir_state.volume_m3(1) = c.volume_m3;
    auto_irrigate_from_reservoir(s);
    EXPECT_NEAR(s.hru_state.IRR(1), c.applied_mm, 1e-9);
    if (c.applied_mm > 0) {
      EXPECT_NEAR(s.hru_state.irrigation_amount_mm(1), c.applied_mm, 1e-9);
    }
    testing::expect_budget_closes(
        {.balance = "reservoir water and irrigation",
         .entity = "reservoir",
         .number = 1,
         .day = day,
         .terms = {{"volume_before_m3", c.volume_m3, BudgetSide::storage_before},
                   {"applied_over_efficiency_m3", c.applied_mm * 100 / 0.5, BudgetSide::out},
                   {"volume_after_m3", s.reservoir_state.volume_m3(1), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-6});
    // The reach's HRU is not served here.
    EXPECT_EQ(s.hru_state.IRR(2), 0);
  }
}

}  // namespace
}  // namespace velk
