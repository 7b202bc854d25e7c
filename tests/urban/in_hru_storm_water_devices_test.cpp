// The in-HRU urban storm-water devices: the Green & Ampt and outlet rules,
// one step of each device kind worked by hand, the water of every kind at
// every step of a wet and dry series, the chain (with kind 3 taking kind 1's
// outflow) and the water of an urban HRU's day through the land phase.
#include "urban/in_hru_storm_water_devices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/single.h"
#include "land/land_phase_driver.h"
#include "land/land_phase_fixture.h"
#include "land/surface_runoff.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// The device soil of the defaults: Ksat 7.5 mm/h, contents 0.5, 0.15 and 0.4.
constexpr DeviceSoil default_soil{
    .ksat_mm_h = 7.5, .saturated_wc = 0.5, .residual_wc = 0.15, .field_capacity = 0.4};
// Hourly steps, curve number 80, suction 100 mm, PET 4.8 mm.
constexpr DeviceStepConditions hourly{
    .dt_minutes = 60, .curve_number = 80, .suction_mm = 100, .pet_mm = 4.8};
// 56.82 x 7.5^0.286 / (1 + 0.051 x exp(0.062 x 80)) - 2, with the constants
// in single precision.
constexpr double conductivity_7_5 = 10.222031076539313;
// Kr at Se = (0.3 - 0.15) / (0.5 - 0.15) = 3/7: sqrt(3/7) x (1 - sqrt(4/7))^2.
constexpr double kr_three_sevenths = 0.03899816393031994;

TEST(DeviceSoilRules, FollowTheirRules) {
  EXPECT_NEAR(device_effective_conductivity(7.5, 80), conductivity_7_5, 1e-12);
  // A conductivity that the curve number drives below 0 is 0.001.
  EXPECT_EQ(device_effective_conductivity(0, 80), single(0.001f));

  struct DeficitCase {
    const char* what;
    DeviceSoil soil;
    double theta;
    double deficit;
  };
  const DeficitCase deficits[] = {
      {"below field capacity", default_soil, 0.3, single(0.95f) * 0.5 * (1 - 0.15 / 0.4)},
      {"past field capacity: the floor", default_soil, 0.56, single(0.00095f) * 0.5},
      {"no field-capacity range: the floor",
       {.ksat_mm_h = 7.5, .saturated_wc = 0.5, .residual_wc = 0.15},
       0.15,
       single(0.00095f) * 0.5},
  };
  for (const DeficitCase& c : deficits) {
    EXPECT_NEAR(device_moisture_deficit(c.soil, c.theta), c.deficit, 1e-15) << c.what;
  }

  struct KrCase {
    double se, kr;
  };
  for (const KrCase c :
       {KrCase{0, 0}, KrCase{1, 1}, KrCase{3.0 / 7, kr_three_sevenths}, KrCase{-0.2, 0}}) {
    EXPECT_NEAR(device_relative_conductivity(c.se), c.kr, 1e-15) << c.se;
  }
}

TEST(DeviceSoilRules, GreenAmptSolvesItsEquation) {
  struct Case {
    double before, suction, k;
  };
  for (const Case c : {Case{0, 29.6875, conductivity_7_5}, Case{12, 59.375, conductivity_7_5},
                       Case{0, 500, 0.001}}) {
    const DeviceInfiltration ga = device_green_ampt(c.before, c.suction, c.k, 1);
    const double right =
        c.before + c.k +
        c.suction * std::log((ga.cumulative_mm + c.suction) / (c.before + c.suction));
    // Successive values closer than 0.001 end the iteration.
    EXPECT_NEAR(ga.cumulative_mm, right, 0.001) << c.before << " " << c.suction;
    EXPECT_DOUBLE_EQ(ga.rate_mm_h, c.k * (1 + c.suction / ga.cumulative_mm));
  }
  // F1 = 31.8723 for the moist default soil: f = 10.2220 x (1 + 29.6875 / 31.8723).
  const DeviceInfiltration moist = device_green_ampt(0, 29.68749962747097, conductivity_7_5, 1);
  EXPECT_NEAR(moist.cumulative_mm, 31.872319715256186, 1e-9);
  EXPECT_NEAR(moist.rate_mm_h, 19.74335071966207, 1e-9);
  // Without a suction term the front moves by the conductivity alone.
  const DeviceInfiltration none = device_green_ampt(4, 0, 2.5, 2);
  EXPECT_EQ(none.cumulative_mm, 9);
  EXPECT_EQ(none.rate_mm_h, 2.5);
}

TEST(BasinOutlet, FlowOfEachFillingOfThePipe) {
  struct Case {
    const char* what;
    double head_m, diameter_m, flow_m3_s;
  };
  // Each flow worked from its regime's rule with the single-precision constants.
  const Case cases[] = {
      {"full, head equal to the diameter", 0.05, 0.05, 0.0012156886936411802},
      {"full, head twice the diameter", 0.2, 0.1, 0.01200350849058564},
      {"upper half", 0.075, 0.1, 0.001017135052338253},
      {"upper half, at half the diameter", 0.05, 0.1, 0.0005019434180949475},
      {"lower half, r 0.4", 0.04, 0.1, 0.011757204277722349},
      {"lower half, r 0.25", 0.025, 0.1, 0.004705089929786776},
      {"lower half, r 0.15", 0.015, 0.1, 0.0017230816113456922},
      {"lower half, r 0.05", 0.005, 0.1, 0.0001875893010354695},
      {"lower half, r 0.02", 0.002, 0.1, 2.791613607778446e-05},
      {"no head", 0, 0.1, 0},
      {"no pipe", 0.05, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(basin_outlet_flow_m3_s(c.head_m, c.diameter_m), c.flow_m3_s,
                1e-12 + 1e-12 * c.flow_m3_s)
        << c.what;
  }
}

SoilCellInputs default_cell(double inflow_mm, double theta) {
  return {.inflow_mm = inflow_mm,
          .soil = default_soil,
          .depth_m = 0.25,
          .evaporation_coef = 0.6,
          .drain_coef = 0.7,
          .water_content = theta};
}

TEST(SoilCell, OneStepWorkedByHand) {
  const SoilCellStep step = simulate_soil_cell_step(default_cell(30, 0.3), hourly);
  // Suction 0.95 x 0.5 x (1 - 0.15 / 0.4) x 100 = 29.6875 mm; capacity rate
  // 19.7434 mm/h is below 30 mm/h: 19.7434 mm infiltrate, the rest runs off.
  EXPECT_NEAR(step.infiltration_mm, 19.74335071966207, 1e-9);
  EXPECT_NEAR(step.excess_mm, 30 - 19.74335071966207, 1e-9);
  EXPECT_NEAR(step.drainage_mm, 0.7 * 7.5 * kr_three_sevenths, 1e-12);
  // 0.6 x 4.8 mm x 60 / 1440.
  EXPECT_NEAR(step.evaporation_mm, 0.12, 1e-12);
  // 0.3 + (19.7434 - 0.2047 - 0.12) / 250.
  EXPECT_NEAR(step.water_content, 0.37767444143611156, 1e-11);
  EXPECT_EQ(step.cumulative_inflow_mm, 30);
  EXPECT_NEAR(step.cumulative_infiltration_mm, 19.74335071966207, 1e-9);
  EXPECT_NEAR(step.cumulative_excess_mm, step.excess_mm, 1e-12);

  // A light rain below the capacity rate infiltrates whole.
  EXPECT_EQ(simulate_soil_cell_step(default_cell(10, 0.3), hourly).infiltration_mm, 10);

  // A dry step keeps the event; a dry last step of the day ends it.
  SoilCellInputs dry = default_cell(0, 0.3);
  dry.cumulative_inflow_mm = 30;
  dry.cumulative_infiltration_mm = 20;
  dry.cumulative_excess_mm = 10;
  const SoilCellStep kept = simulate_soil_cell_step(dry, hourly);
  EXPECT_EQ(kept.cumulative_inflow_mm, 30);
  EXPECT_EQ(kept.excess_mm, 0);
  EXPECT_EQ(kept.infiltration_mm, 0);
  DeviceStepConditions last = hourly;
  last.last_step = true;
  const SoilCellStep ended = simulate_soil_cell_step(dry, last);
  EXPECT_EQ(ended.cumulative_inflow_mm, 0);
  EXPECT_EQ(ended.cumulative_infiltration_mm, 0);
  EXPECT_EQ(ended.cumulative_excess_mm, 0);
}

TEST(SoilCell, ASaturatedSoilSendsTheRainOnAsExcess) {
  const SoilCellStep step = simulate_soil_cell_step(default_cell(30, 0.5), hourly);
  // The soil takes only what its drainage and evaporation make room for.
  EXPECT_NEAR(step.infiltration_mm, step.drainage_mm + step.evaporation_mm, 1e-12);
  EXPECT_DOUBLE_EQ(step.water_content, 0.5);
  EXPECT_NEAR(step.excess_mm, 30 - step.infiltration_mm, 1e-12);
}

BasinInputs default_basin(double inflow_m3, double stored_m3, double theta) {
  // Drained area 1000 m2; basin 100 m2 and 0.1 m deep; outlet of 5 cm at 5 cm.
  return {.inflow_m3 = inflow_m3,
          .basin_area_m2 = 100,
          .max_depth_m = 0.1,
          .outlet_on = 1,
          .outlet_height_m = 0.05,
          .outlet_diameter_m = 0.05,
          .soil = default_soil,
          .soil_depth_m = 0.25,
          .evaporation_coef = 0.6,
          .drain_coef = 0.1,
          .stored_m3 = stored_m3,
          .water_content = theta};
}

TEST(Basin, OneStepWorkedByHand) {
  // 30 mm over 1000 m2 is 30 m3: 10 m3 fit, 20 m3 overflow; the pond is 100 mm deep.
  const DeviceBasinStep step = simulate_basin_step(default_basin(30, 0, 0.3), hourly);
  EXPECT_DOUBLE_EQ(step.overflow_m3, 20);
  // Suction 0.296875 x (100 + 100) mm, a fresh event: 24.6858 mm infiltrate.
  EXPECT_NEAR(step.infiltration_mm, 24.685799850862693, 1e-9);
  EXPECT_NEAR(step.drainage_mm, 0.1 * 7.5 * kr_three_sevenths, 1e-12);
  // Head 0.05 m over a full 5 cm pipe: 0.00121569 m3/s for 3600 s, within
  // the 5 m3 above the crest.
  EXPECT_NEAR(step.outlet_m3, 3600 * 0.0012156886936411802, 1e-9);
  // Open water: 100 m2 x 4.8 mm / 1000 / 24; the soil under it does not evaporate.
  EXPECT_NEAR(step.open_water_evaporation_m3, 0.02, 1e-12);
  EXPECT_EQ(step.soil_evaporation_mm, 0);
  EXPECT_NEAR(step.stored_m3, 10 - 2.4685799850862693 - 0.02 - 3600 * 0.0012156886936411802, 1e-9);
  EXPECT_NEAR(step.water_content, 0.3 + (24.685799850862693 - 0.1 * 7.5 * kr_three_sevenths) / 250,
              1e-11);
}

TEST(Basin, TheOutletRunsOnlyWhenSwitchedOnAndAboveItsCrest) {
  struct Case {
    const char* what;
    double outlet_on, inflow_m3;
    bool flows;
  };
  const Case cases[] = {
      {"switch 1, pond of 100 mm", 1, 30, true},
      {"switch 0.5 is not 1", 0.5, 30, false},
      {"pond at the crest, 50 mm", 1, 5, false},
      {"pond below the crest, 30 mm", 1, 3, false},
  };
  for (const Case& c : cases) {
    BasinInputs in = default_basin(c.inflow_m3, 0, 0.3);
    in.outlet_on = c.outlet_on;
    in.soil.ksat_mm_h = 0;  // so that the pond stays for the outlet
    const DeviceBasinStep step = simulate_basin_step(in, hourly);
    EXPECT_EQ(step.outlet_m3 > 0, c.flows) << c.what;
    if (c.flows) {
      // The outlet never takes the pond below its crest (5 m3).
      EXPECT_LE(step.outlet_m3, 10 - 5) << c.what;
    }
  }
  // A wide pipe takes everything above the crest and no more.
  BasinInputs wide = default_basin(30, 0, 0.3);
  wide.outlet_diameter_m = 1;
  wide.soil.ksat_mm_h = 0;
  EXPECT_DOUBLE_EQ(simulate_basin_step(wide, hourly).outlet_m3, 5);
}

TEST(Tank, KeepsUpToItsCapacity) {
  struct Case {
    const char* what;
    double inflow, capacity, stored, kept, overflow;
  };
  const Case cases[] = {
      {"room for all", 5, 12.7, 2, 7, 0},
      {"fills and overflows", 20, 12.7, 0, 12.7, 7.3},
      {"a full tank passes its whole inflow", 6, 12.7, 12.7, 12.7, 6},
      {"no capacity", 3, 0, 0, 0, 3},
  };
  for (const Case& c : cases) {
    const TankStep step = simulate_tank_step(c.inflow, c.capacity, c.stored);
    EXPECT_NEAR(step.stored_m3, c.kept, 1e-12) << c.what;
    EXPECT_NEAR(step.overflow_m3, c.overflow, 1e-12) << c.what;
  }
}

MediumInputs default_medium(double inflow_mm, double theta) {
  return {.inflow_mm = inflow_mm,
          .media_depth_mm = 130,
          .porosity = 0.35,
          .soil = {.ksat_mm_h = 7.5, .residual_wc = 0.15, .field_capacity = 0.4},
          .drain_coef = 0.6,
          .drain_factor = 0.1,
          .water_content = theta};
}

TEST(Medium, OneStepWorkedByHand) {
  struct Case {
    const char* what;
    double inflow, overflow, infiltration, drainage, content;
  };
  const Case cases[] = {
      // 0.2 x 130 + 50 = 76 mm is more than 0.35 x 130 = 45.5 mm: 30.5 mm
      // overflow and the content is 0.35. Se 1 capped at 0.99; suction
      // 0.95 x 0.35 x (1 - 0.2 / 0.4) x (100 + 45.5) mm; f x 1 h = 18.5997 mm;
      // drainage 0.6 x 7.5 x 0.1 x Kr(0.99).
      {"more than its free capacity", 50, 30.5, 18.599729658447004, 0.3626729208253629,
       0.35 - (18.599729658447004 + 0.3626729208253629) / 130},
      // 0.2 + 5 / 130: 11.5 mm above the residual content, less than the
      // 20.5590 mm infiltration and 0.019189 mm drainage, which share it.
      {"losses beyond the water above the residual", 5, 0,
       11.5 * 20.559031248698314 / (20.559031248698314 + 0.019188602585268298),
       11.5 * 0.019188602585268298 / (20.559031248698314 + 0.019188602585268298), 0.15},
  };
  for (const Case& c : cases) {
    const MediumStep step = simulate_medium_step(default_medium(c.inflow, 0.2), hourly);
    EXPECT_NEAR(step.overflow_mm, c.overflow, 1e-12) << c.what;
    EXPECT_NEAR(step.infiltration_mm, c.infiltration, 1e-9) << c.what;
    EXPECT_NEAR(step.drainage_mm, c.drainage, 1e-9) << c.what;
    EXPECT_NEAR(step.water_content, c.content, 1e-11) << c.what;
  }
  // The infiltration total grows within the day and is cleared at its last step.
  MediumInputs in = default_medium(50, 0.2);
  in.cumulative_infiltration_mm = 3;
  EXPECT_GT(simulate_medium_step(in, hourly).cumulative_infiltration_mm, 3);
  DeviceStepConditions last = hourly;
  last.last_step = true;
  EXPECT_EQ(simulate_medium_step(in, last).cumulative_infiltration_mm, 0);
}

// Step inflows (mm over the drained area) of two hourly days: a storm, a dry
// spell, a short wet spell; steps 24 and 48 end the days.
std::vector<double> two_day_inflows() {
  std::vector<double> r(48, 0.0);
  const double storm[] = {2, 15, 40, 80, 25, 5};
  for (int i = 0; i < 6; ++i) r[2 + i] = storm[i];
  r[26] = 60;
  r[27] = 0.5;
  r[28] = 10;
  r[47] = 3;
  return r;
}

DeviceStepConditions at_step(int step) {
  DeviceStepConditions at = hourly;
  at.last_step = step % 24 == 0;
  return at;
}

Budget step_budget(const std::string& what, int step, std::vector<testing::BudgetTerm> terms) {
  return Budget{.balance = what,
                .entity = "device step",
                .number = step,
                .day = (step - 1) / 24 + 1,
                .terms = std::move(terms),
                .absolute_tolerance = 1e-9,
                .relative_tolerance = 1e-12};
}

struct SoilStart {
  const char* what;
  double theta, depth;
};

TEST(DeviceWater, SoilCellClosesAtEveryStep) {
  const SoilStart starts[] = {{"never wetted", 0, 0.25},
                              {"moist", 0.3, 0.25},
                              {"saturated and shallow", 0.5, 0.02},
                              {"no soil depth", 0, 0}};
  for (const SoilStart& c : starts) {
    SoilCellInputs in = default_cell(0, c.theta);
    in.depth_m = c.depth;
    const std::vector<double> inflows = two_day_inflows();
    for (int step = 1; step <= 48; ++step) {
      in.inflow_mm = inflows[step - 1];
      const SoilCellStep out = simulate_soil_cell_step(in, at_step(step));
      testing::expect_budget_closes(step_budget(
          std::string("soil cell water, ") + c.what, step,
          {{"inflow_mm", in.inflow_mm, BudgetSide::in},
           {"excess_mm", out.excess_mm, BudgetSide::out},
           {"drainage_mm", out.drainage_mm, BudgetSide::out},
           {"evaporation_mm", out.evaporation_mm, BudgetSide::out},
           {"soil_before_mm", in.water_content * 1000 * c.depth, BudgetSide::storage_before},
           {"soil_after_mm", out.water_content * 1000 * c.depth, BudgetSide::storage_after}}));
      EXPECT_LE(out.water_content, 0.5) << c.what << " step " << step;
      if (in.water_content >= 0.15) {
        EXPECT_GE(out.water_content, 0.15) << c.what << " step " << step;
      }
      in.water_content = out.water_content;
      in.cumulative_inflow_mm = out.cumulative_inflow_mm;
      in.cumulative_infiltration_mm = out.cumulative_infiltration_mm;
      in.cumulative_excess_mm = out.cumulative_excess_mm;
    }
  }
}

TEST(DeviceWater, BasinClosesAtEveryStep) {
  struct Start {
    const char* what;
    double outlet_on, stored, theta, area;
  };
  const Start starts[] = {{"with outlet, moist floor", 1, 0, 0.3, 100},
                          {"no outlet, never wetted", 0, 0, 0, 100},
                          {"with outlet, saturated floor, pond at its top", 1, 10, 0.5, 100},
                          {"no basin area", 1, 0, 0.3, 0}};
  for (const Start& c : starts) {
    BasinInputs in = default_basin(0, c.stored, c.theta);
    in.outlet_on = c.outlet_on;
    in.basin_area_m2 = c.area;
    const std::vector<double> inflows = two_day_inflows();
    for (int step = 1; step <= 48; ++step) {
      // Over the drained area of 1000 m2.
      in.inflow_m3 = inflows[step - 1];
      const DeviceBasinStep out = simulate_basin_step(in, at_step(step));
      const double soil_m3 = c.area * 0.25;
      testing::expect_budget_closes(step_budget(
          std::string("basin water (m3), ") + c.what, step,
          {{"inflow", in.inflow_m3, BudgetSide::in},
           {"overflow", out.overflow_m3, BudgetSide::out},
           {"outlet", out.outlet_m3, BudgetSide::out},
           {"drainage", out.drainage_mm * c.area / 1000, BudgetSide::out},
           {"soil_evaporation", out.soil_evaporation_mm * c.area / 1000, BudgetSide::out},
           {"open_water_evaporation", out.open_water_evaporation_m3, BudgetSide::out},
           {"pond_before", in.stored_m3, BudgetSide::storage_before},
           {"pond_after", out.stored_m3, BudgetSide::storage_after},
           {"soil_before", in.water_content * soil_m3, BudgetSide::storage_before},
           {"soil_after", out.water_content * soil_m3, BudgetSide::storage_after}}));
      EXPECT_GE(out.stored_m3, 0) << c.what << " step " << step;
      EXPECT_LE(out.stored_m3, 10 + 1e-12) << c.what << " step " << step;
      in.stored_m3 = out.stored_m3;
      in.water_content = out.water_content;
    }
  }
}

TEST(DeviceWater, TankClosesAtEveryStep) {
  for (const double start : {0.0, 12.7}) {
    double stored = start;
    const std::vector<double> inflows = two_day_inflows();
    for (int step = 1; step <= 48; ++step) {
      const double inflow = 0.2 * inflows[step - 1];
      const TankStep out = simulate_tank_step(inflow, 12.7, stored);
      testing::expect_budget_closes(
          step_budget("tank water (m3)", step,
                      {{"inflow", inflow, BudgetSide::in},
                       {"overflow", out.overflow_m3, BudgetSide::out},
                       {"before", stored, BudgetSide::storage_before},
                       {"after", out.stored_m3, BudgetSide::storage_after}}));
      stored = out.stored_m3;
    }
  }
}

TEST(DeviceWater, MediumClosesAtEveryStep) {
  const SoilStart starts[] = {
      {"dry medium", 0, 130}, {"moist", 0.2, 130}, {"full", 0.35, 130}, {"no depth", 0, 0}};
  for (const SoilStart& c : starts) {
    MediumInputs in = default_medium(0, c.theta);
    in.media_depth_mm = c.depth;
    const std::vector<double> inflows = two_day_inflows();
    for (int step = 1; step <= 48; ++step) {
      in.inflow_mm = inflows[step - 1];
      const MediumStep out = simulate_medium_step(in, at_step(step));
      testing::expect_budget_closes(step_budget(
          std::string("porous medium water, ") + c.what, step,
          {{"inflow_mm", in.inflow_mm, BudgetSide::in},
           {"overflow_mm", out.overflow_mm, BudgetSide::out},
           {"drainage_mm", out.drainage_mm, BudgetSide::out},
           {"infiltration_mm", out.infiltration_mm, BudgetSide::out},
           {"medium_before_mm", in.water_content * c.depth, BudgetSide::storage_before},
           {"medium_after_mm", out.water_content * c.depth, BudgetSide::storage_after}}));
      EXPECT_LE(out.water_content, 0.35) << c.what << " step " << step;
      in.water_content = out.water_content;
      in.cumulative_infiltration_mm = out.cumulative_infiltration_mm;
    }
  }
}

// One urban HRU of 2 ha in subbasin 1, half of it connected impervious area,
// whose land use has devices of every kind in slot 1.
class DeviceChain : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ =
      testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = 24});
  ModelState& s = *state_;

  DeviceChain() {
    hru_state& h = s.hru_state;
    h.subbasin(1) = 1;
    h.urban_type(1) = 1;
    h.urban_method(1) = 1;
    h.area_ha(1) = 2;
    h.DAILYCN(1) = 80;
    h.wetting_front_suction_mm(1) = 100;
    s.urban_db_record.name(1) = FixedText<4>("URHD");
    s.urban_db_record.connected_impervious_fraction(1) = 0.5;
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 60;
    // The day's PET is read in.
    s.basin_parameters.pet_method = 3;
    s.watershed_daily.pet_from_file = 4.8;
    s.subbasin_state.urban_bmp_land_use_count(1) = 1;
    subbasin_urban_bmp& u = s.subbasin_urban_bmp;
    u.land_use(1, 1) = FixedText<5>("URHD");
    u.any_on(1, 1) = 1;
    u.kind1_on(1, 1) = 1;
    u.kind1_drainage_fraction(1, 1) = 0.2;
    u.kind1_soil_ksat_mm_hr(1, 1) = 7.5;
    u.kind1_soil_saturated_wc(1, 1) = 0.5;
    u.kind1_soil_residual_wc(1, 1) = 0.15;
    u.kind1_soil_fc(1, 1) = 0.4;
    u.kind1_soil_depth_m(1, 1) = 0.25;
    u.kind1_et_coef(1, 1) = 0.6;
    u.kind1_drain_coef(1, 1) = 0.7;
    u.kind2_on(1, 1) = 1;
    u.kind2_drainage_fraction(1, 1) = 0.1;
    u.kind2_soil_ksat_mm_hr(1, 1) = 7.5;
    u.kind2_soil_saturated_wc(1, 1) = 0.5;
    u.kind2_soil_residual_wc(1, 1) = 0.15;
    u.kind2_soil_fc(1, 1) = 0.4;
    u.kind2_soil_depth_m(1, 1) = 0.25;
    u.kind2_et_coef(1, 1) = 0.6;
    u.kind2_drain_coef(1, 1) = 0.1;
    u.kind2_area_ratio(1, 1) = 0.1;
    u.kind2_max_depth_m(1, 1) = 0.1;
    u.kind2_outlet_on(1, 1) = 1;
    u.kind2_outlet_height_m(1, 1) = 0.05;
    u.kind2_outlet_diameter_m(1, 1) = 0.05;
    u.kind3_on(1, 1) = 1;
    u.kind3_drainage_fraction(1, 1) = 0.1;
    u.kind3_capacity_m3(1, 1) = 12.7;
    u.kind4_on(1, 1) = 1;
    u.kind4_drainage_fraction(1, 1) = 0.1;
    u.kind4_media_depth_mm(1, 1) = 130;
    u.kind4_saturated_wc(1, 1) = 0.35;
    u.kind4_soil_ksat_mm_hr(1, 1) = 7.5;
    u.kind4_soil_residual_wc(1, 1) = 0.15;
    u.kind4_soil_fc(1, 1) = 0.4;
    u.kind4_drain_coef(1, 1) = 0.6;
    u.kind4_drain_factor(1, 1) = 0.1;
    hru_urban_bmp& b = s.hru_urban_bmp;
    b.soil_water_content(1, 1) = 0.3;
    b.soil_water_content(1, 2) = 0.3;
    b.soil_water_content(1, 4) = 0.2;
  }

  void route(std::int32_t time_point, double inflow_mm) {
    std::int32_t sub = 1;
    std::int32_t hru = 1;
    std::int32_t slot = 1;
    route_urban_runoff_through_bmps_subdaily(s, sub, hru, time_point, slot, inflow_mm);
  }
};

TEST_F(DeviceChain, OneStepOfEveryKindWorkedByHand) {
  route(5, 30);
  const hru_urban_bmp& b = s.hru_urban_bmp;
  EXPECT_EQ(b.drainage_fraction(1, 1), 0.2);
  EXPECT_EQ(b.drainage_fraction(1, 2), 0.1);
  EXPECT_EQ(b.drainage_fraction(1, 3), 0.1);
  EXPECT_EQ(b.drainage_fraction(1, 4), 0.1);
  // Kind 1 drains 0.2 x 0.5 of the HRU: (drainage 0.20474 + excess 10.25665) x 0.1 mm;
  // it keeps 0.1 x 10 x 2 ha x (evaporation 0.12 + soil gain 19.41861) m3.
  const double kind1_gain_mm = (0.37767444143611156 - 0.3) * 250;
  EXPECT_NEAR(b.step_outflow_mm(1, 1),
              0.1 * (0.7 * 7.5 * kr_three_sevenths + 30 - 19.74335071966207), 1e-10);
  EXPECT_NEAR(b.captured_volume(1, 1), 2 * (0.12 + kind1_gain_mm), 1e-8);
  // Kind 2 (the basin of the worked step): (20 + 4.37648) m3 over 2 ha leave;
  // it keeps its evaporation and its gain in pond and soil.
  const double outlet_m3 = 3600 * 0.0012156886936411802;
  const double pond_m3 = 10 - 2.4685799850862693 - 0.02 - outlet_m3;
  const double soil_gain_m3 = (24.685799850862693 - 0.1 * 7.5 * kr_three_sevenths) / 1000 * 100;
  EXPECT_NEAR(b.step_outflow_mm(1, 2), (20 + outlet_m3) / 20, 1e-10);
  EXPECT_NEAR(b.captured_volume(1, 2), 0.02 + pond_m3 + soil_gain_m3, 1e-9);
  EXPECT_NEAR(b.stored_volume_m3(1, 2), pond_m3, 1e-9);
  // Kind 3 takes 10 x 2 x 0.1 x 0.5 x 30 = 30 m3 into 12.7 m3: 17.3 m3 overflow.
  EXPECT_NEAR(b.step_outflow_mm(1, 3), 17.3 / 20, 1e-12);
  EXPECT_NEAR(b.captured_volume(1, 3), 12.7, 1e-12);
  EXPECT_NEAR(b.stored_volume_m3(1, 3), 12.7, 1e-12);
  // Kind 4: 0.2 x 130 + 30 = 56 mm, 10.5 mm over its 45.5 mm; as in the
  // worked step, 18.5997 mm infiltrate and 0.36267 mm drain.
  const double medium_after = 0.35 - (18.599729658447004 + 0.3626729208253629) / 130;
  EXPECT_NEAR(b.step_outflow_mm(1, 4), 0.05 * (0.3626729208253629 + 10.5), 1e-10);
  EXPECT_NEAR(b.captured_volume(1, 4), 10 * 2 * 0.05 * (medium_after - 0.2) * 130, 1e-8);
  EXPECT_NEAR(b.soil_water_content(1, 4), medium_after, 1e-11);
  // The PET routine gave the day's PET.
  EXPECT_EQ(s.hru_day.pet_mm, 4.8);
}

TEST_F(DeviceChain, ADryStepStillRunsEveryKind) {
  hru_urban_bmp& b = s.hru_urban_bmp;
  b.stored_volume_m3(1, 2) = 10;  // a full pond, 100 mm over its 100 m2
  b.stored_volume_m3(1, 3) = 5;
  route(5, 0);
  // Kind 1's soil drains and evaporates; what drains leaves as outflow.
  EXPECT_LT(b.soil_water_content(1, 1), 0.3);
  EXPECT_NEAR(b.step_outflow_mm(1, 1), 0.1 * 0.7 * 7.5 * kr_three_sevenths, 1e-12);
  // The pond infiltrates and runs out through its outlet.
  EXPECT_LT(b.stored_volume_m3(1, 2), 10);
  EXPECT_GT(b.step_outflow_mm(1, 2), 0);
  EXPECT_GT(b.soil_water_content(1, 2), 0.3);
  // The tank keeps its water; the medium drains.
  EXPECT_EQ(b.stored_volume_m3(1, 3), 5);
  EXPECT_EQ(b.step_outflow_mm(1, 3), 0);
  EXPECT_GT(b.step_outflow_mm(1, 4), 0);
  EXPECT_LT(b.soil_water_content(1, 4), 0.2);
}

TEST_F(DeviceChain, ThroughTheBypassKind3TakesKind1sOutflow) {
  s.subbasin_urban_bmp.kind3_bypass(1, 1) = 1;
  route(5, 30);
  const hru_urban_bmp& b = s.hru_urban_bmp;
  const double kind1_outflow_mm = 0.1 * (0.7 * 7.5 * kr_three_sevenths + 30 - 19.74335071966207);
  // 20 m3 per mm over 2 ha, 12.7 m3 fit.
  EXPECT_EQ(b.step_outflow_mm(1, 1), 0);
  EXPECT_NEAR(b.captured_volume(1, 3), 12.7, 1e-12);
  EXPECT_NEAR(b.step_outflow_mm(1, 3), (20 * kind1_outflow_mm - 12.7) / 20, 1e-10);
  // Kind 1 off: kind 3 receives nothing.
  s.subbasin_urban_bmp.kind1_on(1, 1) = 0;
  s.hru_urban_bmp.stored_volume_m3(1, 3) = 0;
  route(6, 30);
  EXPECT_EQ(b.drainage_fraction(1, 1), 0);
  EXPECT_EQ(b.step_outflow_mm(1, 3), 0);
  EXPECT_EQ(b.stored_volume_m3(1, 3), 0);
}

TEST_F(DeviceChain, TheDevicesUseTheDaysPetAndLeaveTheTranspirationAlone) {
  s.hru_day.max_plant_transpiration_mm = 1.5;
  s.basin_parameters.pet_method = 3;
  route(5, 0);
  EXPECT_EQ(s.hru_day.pet_mm, 4.8);
  EXPECT_EQ(s.hru_day.max_plant_transpiration_mm, 1.5);
}

// Water held by the HRU's devices, mm over the HRU.
double device_water_mm(const ModelState& s, std::int32_t j) {
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  const hru_urban_bmp& b = s.hru_urban_bmp;
  const std::int32_t sub = s.hru_state.subbasin(j);
  const double area = s.hru_state.area_ha(j);
  const double cimp = s.urban_db_record.connected_impervious_fraction(s.hru_state.urban_type(j));
  double mm = 0;
  if (u.kind1_on(sub, 1) == 1) {
    mm += b.soil_water_content(j, 1) * 1000 * u.kind1_soil_depth_m(sub, 1) *
          u.kind1_drainage_fraction(sub, 1) * cimp;
  }
  if (u.kind2_on(sub, 1) == 1) {
    const double basin_m2 =
        u.kind2_area_ratio(sub, 1) * 10000 * cimp * u.kind2_drainage_fraction(sub, 1) * area;
    const double m3 = b.stored_volume_m3(j, 2) +
                      b.soil_water_content(j, 2) * u.kind2_soil_depth_m(sub, 1) * basin_m2;
    mm += m3 / (10 * area);
  }
  if (u.kind3_on(sub, 1) == 1) mm += b.stored_volume_m3(j, 3) / (10 * area);
  if (u.kind4_on(sub, 1) == 1) {
    mm += b.soil_water_content(j, 4) * u.kind4_media_depth_mm(sub, 1) *
          u.kind4_drainage_fraction(sub, 1) * cimp;
  }
  return mm;
}

struct ChainCase {
  const char* what;
  int bypass;
  double pet_mm = 0;
};

void PrintTo(const ChainCase& c, std::ostream* os) {
  *os << c.what;
}

class DeviceChainDay : public DeviceChain, public ::testing::WithParamInterface<ChainCase> {
 protected:
  DeviceChainDay() {
    hru_state& h = s.hru_state;
    h.sol_sw(1) = 25;
    h.ProfileAWC(1) = 50;
    s.hru_layer_state.porosity(1, 1) = 0.4;
    s.hru_layer_state.ksat_mm_h(1, 1) = 10;
    s.basin_parameters.impervious_abstraction = 0;
    // No evaporation: what the devices keep is what they store.
    s.watershed_daily.pet_from_file = 0;
    // Kind 4 gives water to the ground and the basin's floor drains to the
    // soil: both are left to the land-phase day below.
    s.subbasin_urban_bmp.kind4_on(1, 1) = 0;
    s.subbasin_urban_bmp.kind2_drain_coef(1, 1) = 0;
    s.subbasin_urban_bmp.kind3_bypass(1, 1) = GetParam().bypass;
  }
};

TEST_P(DeviceChainDay, TheConnectedImperviousWaterRunsOffOrStaysInTheDevices) {
  const double rain[] = {0, 3, 12, 40, 25, 4, 0, 0, 1, 18, 0, 0};
  double rain_mm = 0;
  for (int k = 1; k <= 24; ++k) {
    const double p = k <= 12 ? rain[k - 1] : 0;
    s.hru_work.precip_by_step_mm(k + 1) = p;
    rain_mm += p;
  }
  const double devices_before = device_water_mm(s, 1);
  compute_runoff_green_ampt_subdaily(s, 1);
  double impervious_runoff_mm = 0;
  for (int k = 1; k <= 24; ++k) impervious_runoff_mm += s.hru_work.impervious_runoff_by_step_mm(k);
  double captured_mm = 0;
  for (int k = 1; k <= 4; ++k) captured_mm += s.hru_urban_bmp.captured_volume(1, k) / 20;
  // Half the HRU is connected impervious area.
  testing::expect_budget_closes(
      Budget{.balance = std::string("connected impervious water, ") + GetParam().what,
             .entity = "HRU",
             .number = 1,
             .day = 1,
             .terms = {{"impervious_rain_mm", 0.5 * rain_mm, BudgetSide::in},
                       {"impervious_runoff_mm", impervious_runoff_mm, BudgetSide::out},
                       {"devices_before_mm", devices_before, BudgetSide::storage_before},
                       {"devices_after_mm", device_water_mm(s, 1), BudgetSide::storage_after}},
             .absolute_tolerance = 1e-9});
  // What the devices kept is the day's gain in their water.
  EXPECT_NEAR(captured_mm, device_water_mm(s, 1) - devices_before, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Bypass, DeviceChainDay,
                         ::testing::Values(ChainCase{"kind 3 takes runoff", 0},
                                           ChainCase{"kind 3 takes kind 1's outflow", 1}));

// The land-phase day of an urban HRU (HRU 3, 100 ha, subbasin 2) whose land
// use has every device kind; the soil-water step leaves the day's
// infiltration alone.
class UrbanDeviceDay : public testing::LandPhaseTest,
                       public ::testing::WithParamInterface<ChainCase> {
 protected:
  UrbanDeviceDay() : LandPhaseTest(24) {
    stand_ins["percolate_soil_water"] = [] {};
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 60;
    testing::set_two_layer_runoff_hru(s, 3);
    hru_state& h = s.hru_state;
    h.TMP_AV(3) = 15;
    h.TMP_MX(3) = 20;
    h.TMP_MN(3) = 10;
    s.basin_parameters.pet_method = 3;
    s.watershed_daily.pet_from_file = GetParam().pet_mm;
    h.urban_type(3) = 1;
    h.urban_method(3) = 1;
    s.urban_db_record.name(1) = FixedText<4>("URHD");
    s.urban_db_record.connected_impervious_fraction(1) = 0.5;
    s.urban_db_record.impervious_fraction(1) = 0.6;
    s.subbasin_state.urban_bmp_land_use_count(2) = 1;
    subbasin_urban_bmp& u = s.subbasin_urban_bmp;
    u.land_use(2, 1) = FixedText<5>("URHD");
    u.any_on(2, 1) = 1;
    u.kind1_on(2, 1) = 1;
    u.kind1_drainage_fraction(2, 1) = 0.2;
    u.kind1_soil_ksat_mm_hr(2, 1) = 7.5;
    u.kind1_soil_saturated_wc(2, 1) = 0.5;
    u.kind1_soil_residual_wc(2, 1) = 0.15;
    u.kind1_soil_fc(2, 1) = 0.4;
    u.kind1_soil_depth_m(2, 1) = 0.25;
    u.kind1_drain_coef(2, 1) = 0.7;
    u.kind2_on(2, 1) = 1;
    u.kind2_drainage_fraction(2, 1) = 0.1;
    u.kind2_soil_ksat_mm_hr(2, 1) = 7.5;
    u.kind2_soil_saturated_wc(2, 1) = 0.5;
    u.kind2_soil_residual_wc(2, 1) = 0.15;
    u.kind2_soil_fc(2, 1) = 0.4;
    u.kind2_soil_depth_m(2, 1) = 0.25;
    u.kind2_drain_coef(2, 1) = 0.1;
    u.kind2_area_ratio(2, 1) = 0.1;
    u.kind2_max_depth_m(2, 1) = 0.1;
    u.kind3_on(2, 1) = 1;
    u.kind3_drainage_fraction(2, 1) = 0.1;
    u.kind3_capacity_m3(2, 1) = 500;
    u.kind3_bypass(2, 1) = GetParam().bypass;
    u.kind4_on(2, 1) = 1;
    u.kind4_drainage_fraction(2, 1) = 0.1;
    u.kind4_media_depth_mm(2, 1) = 130;
    u.kind4_saturated_wc(2, 1) = 0.35;
    u.kind4_soil_ksat_mm_hr(2, 1) = 7.5;
    u.kind4_soil_residual_wc(2, 1) = 0.15;
    u.kind4_soil_fc(2, 1) = 0.4;
    u.kind4_drain_coef(2, 1) = 0.6;
    u.kind4_drain_factor(2, 1) = 0.1;
    hru_urban_bmp& b = s.hru_urban_bmp;
    b.soil_water_content(3, 1) = 0.3;
    b.soil_water_content(3, 2) = 0.3;
    b.stored_volume_m3(3, 2) = 40;
    b.soil_water_content(3, 4) = 0.2;
  }
};

TEST_P(UrbanDeviceDay, TheHrusWaterCloses) {
  hru_state& h = s.hru_state;
  h.PRECIP(3) = 60;
  const double share[] = {0.1, 0.3, 0.4, 0.2};
  for (int k = 5; k <= 8; ++k) s.hru_substep.precip_mm(3, k) = 60 * share[k - 5];
  const double devices_before = device_water_mm(s, 3);
  s.current_command.inum1 = 2;
  s.current_command.ic = 2;
  simulate_subbasin_land_phase(s);
  const hru_day& day = s.hru_day;
  // The day's rain restarts the subbasin's dry time, so the tank, which gives
  // 0.3 of its capacity to the top layer only after more than 96 dry hours,
  // releases nothing today.
  const double tank_release_mm = 0;
  testing::expect_budget_closes(
      Budget{.balance = std::string("urban HRU water, ") + GetParam().what,
             .entity = "HRU",
             .number = 3,
             .day = s.simulation_clock.day_of_year,
             .terms = {{"precipitation_mm", h.PRECIP(3), BudgetSide::in},
                       {"surface_runoff_mm", h.SURQ_GEN(3), BudgetSide::out},
                       {"infiltration_mm", day.infiltration_mm, BudgetSide::out},
                       {"tank_release_mm", tank_release_mm, BudgetSide::out},
                       {"device_evaporation_mm", day.urban_device_evaporation_mm, BudgetSide::out},
                       {"devices_before_mm", devices_before, BudgetSide::storage_before},
                       {"devices_after_mm", device_water_mm(s, 3), BudgetSide::storage_after}},
             .absolute_tolerance = 1e-9});
  if (GetParam().pet_mm == 0) {
    // Nothing evaporates from the soil and the tank released nothing: the top
    // layer keeps its water until the soil-water step.
    EXPECT_NEAR(s.hru_layer_state.sol_st(1, 3), 20 + tank_release_mm, 1e-12);
    EXPECT_EQ(day.urban_device_evaporation_mm, 0);
  } else {
    EXPECT_GT(day.urban_device_evaporation_mm, 0);
  }
  // The soil-water step later gives the infiltration to the top layer: it
  // holds the pervious infiltration and what left the devices for the soil.
  EXPECT_GT(day.infiltration_mm, 0);
}

INSTANTIATE_TEST_SUITE_P(Bypass, UrbanDeviceDay,
                         ::testing::Values(ChainCase{"kind 3 takes runoff", 0},
                                           ChainCase{"kind 3 takes kind 1's outflow", 1},
                                           ChainCase{"an evaporating day", 1, 5}));

}  // namespace
}  // namespace velk
