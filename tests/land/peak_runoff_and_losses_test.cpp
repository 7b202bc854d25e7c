// Runoff lag, wettest half hour, peak rate and tributary transmission losses
// against values worked by hand.
#include "land/peak_runoff_and_losses.h"

#include <gtest/gtest.h>

#include "core/single.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

TEST(RunoffLag, ReleasesItsShareAndKeepsTheRest) {
  struct Case {
    double store, runoff, factor, released, kept;
  };
  for (const Case c : {Case{2, 3, 0.8, 4, 1}, Case{0, 7, 1, 7, 0}, Case{5, 0, 0.5, 2.5, 2.5},
                       // No runoff and an empty store release nothing: no trickle.
                       Case{0, 0, 0.8, 0, 0}}) {
    const LaggedRunoff lagged = lag_runoff(c.store, c.runoff, c.factor);
    EXPECT_DOUBLE_EQ(lagged.released_mm, c.released) << c.store << " + " << c.runoff;
    EXPECT_DOUBLE_EQ(lagged.stored_mm, c.kept) << c.store << " + " << c.runoff;
  }
}

TEST(RunoffLag, TheSubdailyStoreCarriesTheLastStepAndClosesItsBudget) {
  auto state = testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = 4});
  ModelState& s = *state;
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  s.hru_state.surface_runoff_lag_factor(1) = 0.5;
  s.hru_substep.runoff_lag_store(1, 1, 4) = 2;
  s.hru_work.surface_runoff_by_step_mm(1) = 6;
  s.hru_work.surface_runoff_by_step_mm(3) = 2;
  s.hru_work.impervious_runoff_by_step_mm(2) = 1.5;
  lag_surface_runoff(s, 1);
  // Store 2 + 6 = 8: 4 out, 4 kept; 2 out, 2 kept; 2 + 2: 2 out; 1 out, 1 kept.
  EXPECT_DOUBLE_EQ(s.hru_work.surface_runoff_by_step_mm(1), 4);
  EXPECT_DOUBLE_EQ(s.hru_work.surface_runoff_by_step_mm(4), 1);
  EXPECT_DOUBLE_EQ(s.hru_substep.runoff_lag_store(1, 1, 4), 1);
  testing::expect_budget_closes(Budget{
      .balance = "runoff lag store",
      .entity = "HRU",
      .number = 1,
      .terms = {{"store_before_mm", 2, BudgetSide::storage_before},
                {"pervious_runoff_mm", 8, BudgetSide::in},
                {"impervious_runoff_mm", 1.5, BudgetSide::in},
                {"to_channel_mm", s.hru_day.surq_cnt_mm, BudgetSide::out},
                {"store_after_mm", s.hru_substep.runoff_lag_store(1, 1, 4),
                 BudgetSide::storage_after}},
  });
}

// Water that leaves the top of the profile after the steps were lagged (20 mm
// with a lag factor of 0.5 over four steps) joins them through the same store:
// 5 mm a step gives 2.5, 3.75, 4.375 and 4.6875 mm to the channel and leaves
// 4.6875 mm in the store, as if it had been in the steps before the lag.
TEST(RunoffLag, RunoffAddedAfterTheLagJoinsTheStepsThroughTheStore) {
  auto lagged_state = [](double added_before_lag_mm) {
    auto state = testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = 4});
    ModelState& s = *state;
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.hru_state.surface_runoff_lag_factor(1) = 0.5;
    s.hru_substep.runoff_lag_store(1, 1, 4) = 2;
    s.hru_work.surface_runoff_by_step_mm(1) = 6;
    s.hru_work.surface_runoff_by_step_mm(3) = 2;
    for (int k = 1; k <= 4; ++k) s.hru_work.surface_runoff_by_step_mm(k) += added_before_lag_mm / 4;
    lag_surface_runoff(s, 1);
    return state;
  };
  auto later = lagged_state(0);
  ModelState& s = *later;
  const double day_before = s.hru_day.surq_cnt_mm;
  const double store_before = s.hru_substep.runoff_lag_store(1, 1, 4);
  double steps_before[4];
  for (int k = 1; k <= 4; ++k) steps_before[k - 1] = s.hru_work.surface_runoff_by_step_mm(k);
  const double released = lag_added_subdaily_runoff(s, 1, 20);
  EXPECT_DOUBLE_EQ(released, 15.3125);
  const double by_hand[4] = {2.5, 3.75, 4.375, 4.6875};
  auto together = lagged_state(20);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_DOUBLE_EQ(s.hru_work.surface_runoff_by_step_mm(k) - steps_before[k - 1], by_hand[k - 1])
        << "step " << k;
    EXPECT_DOUBLE_EQ(s.hru_work.surface_runoff_by_step_mm(k),
                     together->hru_work.surface_runoff_by_step_mm(k))
        << "step " << k;
    EXPECT_DOUBLE_EQ(s.hru_substep.runoff_lag_store(1, 1, k),
                     together->hru_substep.runoff_lag_store(1, 1, k))
        << "step " << k;
  }
  testing::expect_budget_closes(Budget{
      .balance = "added runoff",
      .entity = "HRU",
      .number = 1,
      .terms = {{"added_mm", 20, BudgetSide::in},
                {"to_channel_mm", released, BudgetSide::out},
                {"store_before_mm", store_before, BudgetSide::storage_before},
                {"store_after_mm", s.hru_substep.runoff_lag_store(1, 1, 4),
                 BudgetSide::storage_after}},
  });
  EXPECT_DOUBLE_EQ(day_before + released, together->hru_day.surq_cnt_mm);
}

TEST(PeakRunoffRate, RationalFormulaByHand) {
  // 2 t_c ln(1 - 0.3) = 3 ln 0.7: share 1 - 0.343 = 0.657;
  // 0.657 x 10 mm x 2 km2 / 3.6 / 1.5 h = 2.43333 m3/s.
  EXPECT_NEAR(peak_runoff_rate(10, 2, 0.3, 1.5), 2.433333, 1e-5);
  EXPECT_EQ(peak_runoff_rate(10, 2, 0.3, 0), 0);
}

TEST(TransmissionLosses, WorkedByHand) {
  struct Case {
    const char* what;
    TransmissionInputs in;
    double runoff, peak, loss;
  };
  const TransmissionInputs base{.runoff_mm = 10,
                                .peak_rate_m3_s = 1,
                                .area_km2 = 1,
                                .bed_conductivity_mm_h = 10,
                                .channel_width_m = 5,
                                .channel_length_km = 2};
  // V = 10000 m3, D = 2.7778 h, k = 2.6466 x 10 x D / V = 0.0073517,
  // t = ln(1 - k), b = 0.0080027 (below 0.01: c = 0), z = 2.22 t x 10 = -0.16381,
  // e = 0.848897: runoff 10 e, peak e + (e - 1) x V / 3600 / D = 2e - 1.
  TransmissionInputs sandy = base;
  sandy.bed_conductivity_mm_h = 50;
  TransmissionInputs long_wide = base;
  long_wide.channel_width_m = 100;
  long_wide.channel_length_km = 30;
  TransmissionInputs tight = base;
  tight.bed_conductivity_mm_h = 0;
  // 0.001 mm over 1 km2 is 1 m3 in 10 s: D = 1 / 360 h, k = 2.6466 x 500 x D / 1 = 3.68,
  // above 1, so the runoff and the peak rate pass unchanged and nothing is lost.
  TransmissionInputs trickle = base;
  trickle.runoff_mm = 0.001;
  trickle.peak_rate_m3_s = 0.1;
  trickle.bed_conductivity_mm_h = 500;
  const Case cases[] = {
      {"ordinary bed", base, 8.489034, 0.697807, 1.510966},
      // k = 0.0367583, b = 0.0399604, z = -0.831411, c = (1 - e)(-0.2258 x 50 x D) / b.
      {"sandy bed", sandy, 3.911270, 0, 6.088730},
      {"exponent below -30", long_wide, 0, 0, 10},
      {"bed without conductivity", tight, 10, 1, 0},
      {"k of 1 or more", trickle, 0.001, 0.1, 0},
  };
  for (const Case& c : cases) {
    const TransmissionResult r = lose_to_tributary_bed(c.in);
    EXPECT_NEAR(r.runoff_mm, c.runoff, 1e-5) << c.what;
    EXPECT_NEAR(r.peak_rate_m3_s, c.peak, 1e-5) << c.what;
    EXPECT_NEAR(r.loss_mm, c.loss, 1e-5) << c.what;
    EXPECT_DOUBLE_EQ(r.runoff_mm + r.loss_mm, c.in.runoff_mm) << c.what;
  }
}

class HalfHour : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ =
      testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = 96});
  ModelState& s = *state_;
  HalfHour() {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 15;
    s.hru_state.subbasin(1) = 1;
    s.simulation_clock.month = 3;
  }
};

TEST_F(HalfHour, TwoFifteenMinuteStepsMakeTheWettestHalfHour) {
  s.hru_work.precip_by_step_mm(11) = 10;
  s.hru_work.precip_by_step_mm(12) = 10;
  s.hru_work.precip_by_step_mm(40) = 5;
  s.hru_state.PRECIP(1) = 25;
  compute_max_half_hour_rain_fraction(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_day.max_halfhour_rain_fraction, 20.0 / 25);
  s.hru_state.PRECIP(1) = 20;
  compute_max_half_hour_rain_fraction(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_day.max_halfhour_rain_fraction, 0.99);
  s.hru_state.PRECIP(1) = single(0.01f);
  compute_max_half_hour_rain_fraction(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_day.max_halfhour_rain_fraction, single(0.02083f));
}

TEST_F(HalfHour, HourlyStepsTakeTheMonthlyFraction) {
  s.run_control.time_step_minutes = 60;
  s.basin_parameters.halfhour_rain_method = 1;
  s.subbasin_month.halfhour_rain_fraction(3, 1) = 0.37;
  s.hru_day.effective_precip_mm = 12;
  compute_max_half_hour_rain_fraction(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_day.max_halfhour_rain_fraction, 0.37);
}

}  // namespace
}  // namespace velk
