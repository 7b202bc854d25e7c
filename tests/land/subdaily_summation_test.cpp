#include "land/subdaily_summation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/single.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;
using testing::expect_budget_closes;

namespace rv = routed_vars;

// One subbasin of two HRUs with four 6-hour steps.
std::unique_ptr<ModelState> four_step_state(int steps = 4) {
  auto s = testing::small_state({.hrus = 2, .subbasins = 1, .steps_per_day = steps});
  s->run_control.time_step_minutes = 1440 / steps;
  s->run_control.time_step_hours = 24.0 / steps;
  // The two HRUs' shares sum to 1.
  s->subbasin_state.hru_fraction_sum(1) = 1;
  return s;
}

double sum_steps(const Table<double, 2>& t, int subbasin, int n) {
  double sum = 0;
  for (int k = 1; k <= n; ++k) sum += t(subbasin, k);
  return sum;
}

// ---- Unit-hydrograph routing of the step runoff ----

struct RoutingCase {
  std::string name;
  std::vector<double> ordinates;
  // Step runoff before routing and the routed steps, day by day.
  std::vector<std::vector<double>> runoff;
  std::vector<std::vector<double>> routed;
};

class StepRouting : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(StepRouting, SpreadsTheRunoffAndCarriesTheRestIntoTheNextDays) {
  const RoutingCase& c = GetParam();
  auto s = four_step_state();
  subbasin_substep& sub = s->subbasin_substep;
  const int m = static_cast<int>(c.ordinates.size());
  for (int j = 1; j <= m; ++j) sub.unit_hydrograph(1, j) = c.ordinates[j - 1];
  s->subbasin_state.unit_hydrograph_steps(1) = m;
  double carried_mm = 0;
  for (std::size_t d = 0; d < c.runoff.size(); ++d) {
    const int day = static_cast<int>(d) + 1;
    for (int k = 1; k <= 4; ++k) {
      sub.runoff(1, k) = c.runoff[d][k - 1];
      // Sediment follows the water: 3 t for each mm.
      sub.sediment(1, k) = 3 * c.runoff[d][k - 1];
    }
    const double day_runoff_mm = sum_steps(sub.runoff, 1, 4);
    route_subbasin_step_runoff(*s, 1);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_NEAR(sub.runoff(1, k), c.routed[d][k - 1], 1e-12) << "day " << day << " step " << k;
      EXPECT_NEAR(sub.sediment(1, k), 3 * c.routed[d][k - 1], 1e-12)
          << "day " << day << " step " << k;
    }
    double carry_mm = 0;
    for (int j = 1; j <= m; ++j) carry_mm += sub.runoff_carryover(1, j);
    expect_budget_closes(
        Budget{.balance = "routed step runoff",
               .entity = "subbasin",
               .number = 1,
               .day = day,
               .terms = {{"carried_in_mm", carried_mm, BudgetSide::storage_before},
                         {"step_runoff_mm", day_runoff_mm, BudgetSide::in},
                         {"routed_mm", sum_steps(sub.runoff, 1, 4), BudgetSide::out},
                         {"carried_out_mm", carry_mm, BudgetSide::storage_after}},
               .absolute_tolerance = 1e-12});
    carried_mm = carry_mm;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StepRouting,
                         ::testing::Values(
                             // 2 mm in step 1 and 10 mm in step 4 with ordinates 0.5, 0.3, 0.2:
                             // 5 mm of step 4 fall into steps 1 and 2 of day 2 (3 and 2 mm), where
                             // they join the routed 4 mm of step 2 (2, 1.2, 0.8 mm).
                             RoutingCase{"three_ordinates_over_two_days",
                                         {0.5, 0.3, 0.2},
                                         {{2, 0, 0, 10}, {0, 4, 0, 0}, {0, 0, 0, 0}},
                                         {{1, 0.6, 0.4, 5}, {3, 4, 1.2, 0.8}, {0, 0, 0, 0}}},
                             RoutingCase{"one_ordinate_keeps_the_steps",
                                         {1},
                                         {{1, 2, 3, 4}, {0, 5, 0, 0}},
                                         {{1, 2, 3, 4}, {0, 5, 0, 0}}},
                             // Four equal ordinates: the last step's 8 mm reach steps 1 to 3 of
                             // the next day.
                             RoutingCase{"last_step_reaches_three_steps_of_the_next_day",
                                         {0.25, 0.25, 0.25, 0.25},
                                         {{0, 0, 0, 8}, {0, 0, 0, 0}},
                                         {{0, 0, 0, 2}, {2, 2, 2, 0}}},
                             // Ordinates spanning more than two days (nine for four steps): the
                             // runoff of day 1 reaches day 3 through the carry-over.
                             RoutingCase{"ordinates_beyond_the_next_day",
                                         {0.2, 0, 0, 0, 0, 0, 0, 0, 0.8},
                                         {{5, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {0, 0, 0, 0}, {4, 0, 0, 0}}}),
                         [](const auto& info) { return info.param.name; });

TEST(StepRouting, TheDevicesOutflowJoinsTheStepsBeforeTheRouting) {
  auto s = four_step_state();
  subbasin_substep& sub = s->subbasin_substep;
  sub.unit_hydrograph(1, 1) = 0.5;
  sub.unit_hydrograph(1, 2) = 0.5;
  s->subbasin_state.unit_hydrograph_steps(1) = 2;
  sub.runoff(1, 1) = 2;
  sub.bmp_runoff(1, 1) = 4;
  sub.bmp_sediment(1, 4) = 6;
  route_subbasin_step_runoff(*s, 1);
  // Without basins what enters them leaves them: 6 mm in step 1.
  EXPECT_DOUBLE_EQ(sub.runoff(1, 1), 3);
  EXPECT_DOUBLE_EQ(sub.runoff(1, 2), 3);
  EXPECT_DOUBLE_EQ(sub.sediment(1, 4), 3);
  EXPECT_DOUBLE_EQ(sub.sediment_carryover(1, 1), 3);
}

// ---- Day-level processes acting on the HRU's steps ----

// A process changes the HRU's day (surface runoff, water yield, lateral flow
// as base flow, sediment yield) from `before` to `after`; the four steps
// follow it. Worked by hand: the steps are scaled by the day's after/before
// ratio and what the surface part of the yield (water yield less base flow)
// or the sediment gained beyond that is spread evenly over the steps.
struct StepFollowCase {
  std::string name;
  bool water;
  double surq_before, wyld_before, lateral_before, sediment_before;
  double surq_after, wyld_after, lateral_after, sediment_after;
  std::vector<double> runoff, sediment;                    // steps before
  std::vector<double> expected_runoff, expected_sediment;  // steps after
};

TEST(HruStepsFollowTheDay, ByRatioAndEvenRelease) {
  const std::vector<StepFollowCase> cases = {
      // 8 mm of runoff kept at 0.75 (6 mm), 4 t of sediment at 0.75 (3 t).
      {"capture",
       true,
       8,
       10,
       2,
       4,
       6,
       8,
       2,
       3,
       {2, 2, 4, 0},
       {1, 1, 2, 0},
       {1.5, 1.5, 3, 0},
       {0.75, 0.75, 1.5, 0}},
      // A dry day: 1 mm released into the yield and 0.4 t of sediment, a
      // quarter in each step.
      {"release on a day without steps",
       true,
       0,
       2,
       2,
       0,
       0,
       3,
       2,
       0.4,
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {0.25, 0.25, 0.25, 0.25},
       {0.1, 0.1, 0.1, 0.1}},
      // 0.3 of 8 mm taken (ratio 0.7: 1.4, 1.4, 2.8, 0) and 1 mm of tile
      // flow released into the yield: 10 - 2.4 + 1 = 8.6 mm; the surface
      // part went from 8 to 6.6 mm, 1 mm more than the ratio gives.
      {"capture and release",
       true,
       8,
       10,
       2,
       0,
       5.6,
       8.6,
       2,
       0,
       {2, 2, 4, 0},
       {0, 0, 0, 0},
       {1.65, 1.65, 3.05, 0.25},
       {0, 0, 0, 0}},
      // A wetland takes 2 mm of runoff and 0.5 mm of lateral flow and lets
      // 1 mm out into the runoff: runoff 7 mm (ratio 0.875), yield 8.5 mm,
      // base flow 1.5 mm, surface part 7 mm: nothing beyond the ratio.
      {"lateral flow taken",
       true,
       8,
       10,
       2,
       0,
       7,
       8.5,
       1.5,
       0,
       {2, 2, 4, 0},
       {0, 0, 0, 0},
       {1.75, 1.75, 3.5, 0},
       {0, 0, 0, 0}},
      // Before the water yield is set only the sediment is followed: a strip
      // traps 60 % of 5 t.
      {"sediment only",
       false,
       8,
       0,
       0,
       5,
       8,
       0,
       0,
       2,
       {2, 2, 4, 0},
       {2, 2, 1, 0},
       {2, 2, 4, 0},
       {0.8, 0.8, 0.4, 0}},
  };
  for (const StepFollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = four_step_state();
    hru_state& h = s->hru_state;
    for (int k = 1; k <= 4; ++k) {
      s->hru_work.surface_runoff_by_step_mm(k) = c.runoff[k - 1];
      s->hru_substep.sediment_t(1, k) = c.sediment[k - 1];
    }
    s->hru_day.surq_cnt_mm = c.surq_before;
    h.WYLD(1) = c.wyld_before;
    h.LATQGEN(1) = c.lateral_before;
    h.sediment_yield_t(1) = c.sediment_before;
    const HruDayYield before = hru_day_yield(*s, 1);
    s->hru_day.surq_cnt_mm = c.surq_after;
    h.WYLD(1) = c.wyld_after;
    h.LATQGEN(1) = c.lateral_after;
    h.sediment_yield_t(1) = c.sediment_after;
    carry_day_yield_change_into_steps(*s, 1, before, c.water);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_NEAR(s->hru_work.surface_runoff_by_step_mm(k), c.expected_runoff[k - 1], 1e-12)
          << "step " << k;
      EXPECT_NEAR(s->hru_substep.sediment_t(1, k), c.expected_sediment[k - 1], 1e-12)
          << "step " << k;
    }
  }
}

// ---- HRU steps into the subbasin's steps ----

// Runoff is mm over the HRU and is weighted by its share of the subbasin;
// sediment and wash-off are tonnes of the whole HRU and are added as they are.
TEST(HruSteps, SubbasinStepsWeighTheRunoffAndAddTheTonnesOfSediment) {
  auto s = four_step_state();
  hru_state& h = s->hru_state;
  hru_work& w = s->hru_work;
  subbasin_substep& sub = s->subbasin_substep;
  h.subbasin_fraction(1) = 0.4;
  h.subbasin_fraction(2) = 0.6;
  // HRU 2 drains to the storm-water devices.
  h.urban_bmp_treated_flag(2) = 1;
  const std::vector<double> surface = {1, 0, 2, 5};
  const std::vector<double> impervious = {0, 3, 0, 1};
  const std::vector<double> washoff = {0.5, 0, 0, 0};
  const std::vector<double> sediment = {1, 2, 0, 0};
  for (int j = 1; j <= 2; ++j) {
    for (int k = 1; k <= 4; ++k) {
      w.surface_runoff_by_step_mm(k) = j * surface[k - 1];
      w.impervious_runoff_by_step_mm(k) = impervious[k - 1];
      w.washoff_solids_by_step(k) = washoff[k - 1];
      s->hru_substep.sediment_t(j, k) = sediment[k - 1];
    }
    accumulate_hru_steps_into_subbasin(*s, j, 1);
  }
  for (int k = 1; k <= 4; ++k) {
    const double q1 = (impervious[k - 1] + surface[k - 1]) * 0.4;
    const double q2 = (impervious[k - 1] + 2 * surface[k - 1]) * 0.6;
    // Step 1: 0.5 t washed off and 1 t eroded reach each table whole, 1.5 t.
    const double t = washoff[k - 1] + sediment[k - 1];
    EXPECT_DOUBLE_EQ(sub.runoff(1, k), q1) << "step " << k;
    EXPECT_DOUBLE_EQ(sub.bmp_runoff(1, k), q2) << "step " << k;
    EXPECT_DOUBLE_EQ(sub.sediment(1, k), t) << "step " << k;
    EXPECT_DOUBLE_EQ(sub.bmp_sediment(1, k), t) << "step " << k;
  }
}

// The day's water yield is the share-weighted sum of the HRUs' yields divided
// by the sum of the shares; the step runoff is weighted the same way, so
// daily and sub-daily runs hand over the same water whatever the sum.
struct ShareSumCase {
  std::string name;
  double share_sum;
  double expected_mm;  // 3 mm of HRU runoff in step 2 at a share of 0.3
};

TEST(HruSteps, StepRunoffIsDividedByTheShareSumAsTheDayIs) {
  const std::vector<ShareSumCase> cases = {
      // 3 x 0.3 = 0.9 mm over the subbasin.
      {"shares summing to 1", 1.0, 0.9},
      // 3 x 0.3 / 0.9 = 1 mm: the depth the averaged day yield holds.
      {"shares summing to 0.9", 0.9, 1.0},
      // Without a share to divide by, the day's averages are 0, so are the steps.
      {"no share counted", 0.0, 0.0},
  };
  for (const ShareSumCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = four_step_state();
    s->subbasin_state.hru_fraction_sum(1) = c.share_sum;
    s->hru_state.subbasin_fraction(1) = 0.3;
    s->hru_work.surface_runoff_by_step_mm(2) = 3;
    s->hru_substep.sediment_t(1, 2) = 0.7;
    accumulate_hru_steps_into_subbasin(*s, 1, 1);
    EXPECT_NEAR(s->subbasin_substep.runoff(1, 2), c.expected_mm, 1e-12);
    // Sediment is tonnes of the whole HRU, added whatever the shares.
    EXPECT_DOUBLE_EQ(s->subbasin_substep.sediment(1, 2), 0.7);
  }
}

TEST(HruSteps, SumsBelowTheFloorBecomeZero) {
  auto s = four_step_state();
  s->hru_state.subbasin_fraction(1) = 1;
  s->hru_work.surface_runoff_by_step_mm(1) = 1e-21;
  s->hru_work.surface_runoff_by_step_mm(2) = 1e-19;
  s->hru_substep.sediment_t(1, 3) = 1e-21;
  accumulate_hru_steps_into_subbasin(*s, 1, 1);
  EXPECT_EQ(s->subbasin_substep.runoff(1, 1), 0);
  EXPECT_DOUBLE_EQ(s->subbasin_substep.runoff(1, 2), 1e-19);
  EXPECT_EQ(s->subbasin_substep.sediment(1, 3), 0);
}

TEST(HruSteps, AirTemperatureOfTheStepsIsTheFractionWeightedDailyCurve) {
  // 60-minute steps: step 3 ends at 3 h, the trough, and step 15 at 15 h,
  // the crest, where the curve takes the day's minimum and maximum.
  auto s = four_step_state(24);
  hru_state& h = s->hru_state;
  h.subbasin_fraction(1) = 0.4;
  h.subbasin_fraction(2) = 0.6;
  h.TMP_MN(1) = 2;
  h.TMP_MX(1) = 14;
  h.TMP_MN(2) = 4;
  h.TMP_MX(2) = 20;
  accumulate_hru_steps_into_subbasin(*s, 1, 1);
  accumulate_hru_steps_into_subbasin(*s, 2, 1);
  const subbasin_substep& sub = s->subbasin_substep;
  // Before 3 h the curve still holds the start values 0 and 0.
  EXPECT_EQ(sub.air_temp_c(1, 2), 0);
  // At 3 h: minimum taken, maximum still 0: the curve is at its trough.
  EXPECT_NEAR(sub.air_temp_c(1, 3), 0.4 * 2 + 0.6 * 4, 1e-5);
  EXPECT_NEAR(sub.air_temp_c(1, 15), 0.4 * 14 + 0.6 * 20, 1e-5);
  // At 9 h, halfway: the mean of minimum and 0.
  EXPECT_NEAR(sub.air_temp_c(1, 9), 0.4 * 1 + 0.6 * 2, 1e-4);
  EXPECT_EQ(h.hourly_curve_tmin(1), 2);
  EXPECT_EQ(h.hourly_curve_tmax(2), 20);
}

TEST(HruSteps, StepsEndingNeitherAtThreeNorAtFifteenNeverRefreshTheCurve) {
  auto s = four_step_state(12);  // 120-minute steps end at 2, 4, .. 24 h
  hru_state& h = s->hru_state;
  h.subbasin_fraction(1) = 1;
  h.TMP_MN(1) = 5;
  h.TMP_MX(1) = 25;
  h.hourly_curve_tmin(1) = -1;
  h.hourly_curve_tmax(1) = 9;
  accumulate_hru_steps_into_subbasin(*s, 1, 1);
  EXPECT_EQ(h.hourly_curve_tmin(1), -1);
  EXPECT_EQ(h.hourly_curve_tmax(1), 9);
  // 14 h: 4 + 5 cos(0.2618 x 14 - 3.927), a little below the crest of 9.
  const double expected = 4 + 5 * std::cos(single(0.2618f) * 14 - single(3.927f));
  EXPECT_DOUBLE_EQ(s->subbasin_substep.air_temp_c(1, 7), expected);
  EXPECT_NEAR(expected, 4 + 5 * std::cos(3.14159265 / 12 * -1), 1e-3);
}

// ---- The day's loads over the steps of the location ----

struct SpreadCase {
  std::string name;
  double base_flow_share;             // basin_parameters.bflo_dist
  std::vector<double> rain;           // step rainfall of the last HRU
  std::vector<double> expected_flow;  // step flow, mm
};

class StepLoads : public ::testing::TestWithParam<SpreadCase> {};

// Subbasin of 100 ha, water yield 6 mm of which 2 mm surface runoff in the
// routed steps (0.5 and 1.5 mm) and 4 mm base flow (tile 1, lateral 1,
// shallow aquifer 1.5 and deep aquifer 0.5: the deep return flow is part of
// the water yield, so its steps carry it too); location 2 holds the day's
// loads.
TEST_P(StepLoads, SpreadTheDayByTheStepFlow) {
  const SpreadCase& c = GetParam();
  auto s = four_step_state();
  constexpr int location = 2;
  s->watershed_constants.area_ha = 200;
  subbasin_state& sub = s->subbasin_state;
  sub.watershed_fraction(1) = 0.5;
  sub.water_yield_mm(1) = 6;
  sub.tile_flow_mm(1) = 1;
  sub.lateral_flow_mm(1) = 1;
  sub.groundwater_flow_mm(1) = 1.5;
  sub.deep_aquifer_flow_mm(1) = 0.5;
  s->basin_parameters.bflo_dist = c.base_flow_share;
  s->subbasin_substep.runoff(1, 1) = 0.5;
  s->subbasin_substep.runoff(1, 2) = 1.5;
  s->subbasin_substep.sediment(1, 2) = 0.7;
  for (int k = 1; k <= 4; ++k) {
    s->hru_work.precip_by_step_mm(k + 1) = c.rain[k - 1];
    s->subbasin_substep.air_temp_c(1, k) = 4 * k;
  }
  Table<double, 2>& day = s->hydrograph_store.loads;
  day(rv::org_n_kg, location) = 12;
  day(rv::no3_kg, location) = 6;
  day(rv::sol_pst_mg, location) = 3;
  day(rv::disox_kg, location) = 9;
  day(rv::bact_p, location) = 7;
  day(rv::sand_t, location) = 5;
  day(rv::silt_t, location) = 15;
  // Left from yesterday: overwritten.
  s->hydrograph_store.step_loads(rv::sand_t, location, 1) = 99;

  distribute_subbasin_loads_to_steps(*s, 1, location);

  const Table<double, 3>& step = s->hydrograph_store.step_loads;
  const std::int32_t today = s->simulation_clock.step_ring_day_slots(1);
  double volume_m3 = 0;
  double organic_n_kg = 0;
  for (int k = 1; k <= 4; ++k) {
    const double flow = c.expected_flow[k - 1];
    const double share = static_cast<float>(flow / 6);
    EXPECT_DOUBLE_EQ(s->subbasin_substep.water_temp_c(1, k), 0.75 * 4 * k + 5);
    EXPECT_NEAR(step(rv::water_m3, location, k), 1000 * flow, 1e-9) << "step " << k;
    EXPECT_NEAR(step(rv::org_n_kg, location, k), 12 * share, 1e-9) << "step " << k;
    EXPECT_NEAR(step(rv::disox_kg, location, k), 9 * share, 1e-9) << "step " << k;
    // The step's sediment (0.7 t in step 2 only) by the day's classes: a
    // quarter sand, three quarters silt.
    const double sediment_t = k == 2 ? 0.7 : 0;
    EXPECT_NEAR(step(rv::sand_t, location, k), 0.25 * sediment_t, 1e-15) << "step " << k;
    EXPECT_NEAR(step(rv::silt_t, location, k), 0.75 * sediment_t, 1e-15) << "step " << k;
    if (flow > 0) {
      EXPECT_DOUBLE_EQ(step(rv::water_temp_degc, location, k), 0.75 * 4 * k + 5);
      EXPECT_DOUBLE_EQ(step(rv::bact_p, location, k), 7);
    } else {
      EXPECT_EQ(step(rv::water_temp_degc, location, k), 0);
      EXPECT_EQ(step(rv::bact_p, location, k), 0);
    }
    EXPECT_NEAR(s->hydrograph_store.step_flow_ring(k, location, today), 1000 * flow / 3600 / 6,
                1e-12);
    volume_m3 += step(rv::water_m3, location, k);
    organic_n_kg += step(rv::org_n_kg, location, k);
  }
  EXPECT_DOUBLE_EQ(step(rv::sediment_t, location, 2), 0.7);
  // The day's classes are those of its steps.
  EXPECT_NEAR(day(rv::sand_t, location), 0.175, 1e-15);
  EXPECT_NEAR(day(rv::silt_t, location), 0.525, 1e-15);
  // The steps carry the day's water and organic N.
  expect_budget_closes(
      Budget{.balance = "water of the steps",
             .entity = "location",
             .number = location,
             .terms = {{"day_m3", 6000, BudgetSide::in}, {"steps_m3", volume_m3, BudgetSide::out}},
             .absolute_tolerance = 1e-9});
  expect_budget_closes(
      Budget{.balance = "organic N of the steps",
             .entity = "location",
             .number = location,
             .terms = {{"day_kg", 12, BudgetSide::in}, {"steps_kg", organic_n_kg, BudgetSide::out}},
             .absolute_tolerance = 0,
             .relative_tolerance = 1e-6});
}

INSTANTIATE_TEST_SUITE_P(Cases, StepLoads,
                         ::testing::Values(
                             // Evenly: 1 mm of base flow per step.
                             SpreadCase{"evenly", 0, {0, 3, 1, 0}, {1.5, 2.5, 1, 1}},
                             // By the rain: 4 mm x rain / 4 mm; step 4 has no flow.
                             SpreadCase{"by_the_rain", 1, {0, 3, 1, 0}, {0.5, 4.5, 1, 0}},
                             // Half and half: 4 x (0.5 x rain / 4 + 0.5 / 4).
                             SpreadCase{"half_by_the_rain", 0.5, {0, 3, 1, 0}, {1, 3.5, 1, 0.5}},
                             // A dry day spreads evenly whatever the share.
                             SpreadCase{"dry_day_evenly", 1, {0, 0, 0, 0}, {1.5, 2.5, 1, 1}}),
                         [](const auto& info) { return info.param.name; });

TEST(StepLoads, ADayWithoutWaterYieldCarriesOnlyVolumeSedimentTemperatureAndBacteria) {
  auto s = four_step_state();
  s->watershed_constants.area_ha = 100;
  s->subbasin_state.watershed_fraction(1) = 1;
  s->subbasin_state.water_yield_mm(1) = 0.0005;
  s->subbasin_substep.runoff(1, 1) = 0.0005;
  s->hydrograph_store.loads(rv::no3_kg, 1) = 2;
  s->hydrograph_store.loads(rv::bact_lp, 1) = 3;
  distribute_subbasin_loads_to_steps(*s, 1, 1);
  const Table<double, 3>& step = s->hydrograph_store.step_loads;
  EXPECT_DOUBLE_EQ(step(rv::water_m3, 1, 1), 0.5);
  EXPECT_EQ(step(rv::no3_kg, 1, 1), 0);
  EXPECT_EQ(step(rv::bact_lp, 1, 1), 3);
  EXPECT_DOUBLE_EQ(step(rv::water_temp_degc, 1, 1), 5);
  EXPECT_EQ(step(rv::water_m3, 1, 2), 0);
}

}  // namespace
}  // namespace velk
