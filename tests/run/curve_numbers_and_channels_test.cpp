#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "hydro/curve_number_parameters.h"
#include "model/rules/reach_rules.h"
#include "run/setup_stages.h"
#include "support/setup_state.h"

namespace velk {
namespace {

using testing::setup_state;

double s_curve(double x, double c1, double c2) {
  return x / (x + std::exp(c1 - c2 * x));
}

TEST(CurveNumberParameters, DryWetCurveNumbersRetentionAndCurve) {
  struct Case {
    double cn2, cn1, cn3, max_retention;
  };
  // CN1 of 20 is the floor 0.4 x 20 (single 0.4); the formula gives about 0.02.
  for (const Case& c : {Case{75, 56.8628, 88.7402, 192.6891}, Case{35, 15.0619, 54.2028, 1432.378},
                        Case{20, 8.0000001, 34.2625, 2921.0}}) {
    auto s = setup_state();
    auto& h = s->hru_state;
    h.ProfileAWC(1) = 120;
    h.profile_saturation_mm(1) = 250;
    set_curve_number_parameters(*s, c.cn2, 1);
    SCOPED_TRACE(c.cn2);
    EXPECT_EQ(h.CN2(1), c.cn2);
    EXPECT_NEAR(h.CN1(1), c.cn1, 1e-4);
    EXPECT_NEAR(h.CN3(1), c.cn3, 1e-4);
    EXPECT_NEAR(h.max_retention_mm(1), c.max_retention, 1e-3);
    // Before the first run the retention starts at 0.9 (single) of the maximum.
    EXPECT_DOUBLE_EQ(h.retention_mm(1), single(0.9f) * h.max_retention_mm(1));
    // The curve passes through field capacity and saturation.
    const double s3 = 25400 / h.CN3(1) - 254;
    const double smax = h.max_retention_mm(1);
    EXPECT_NEAR(s_curve(120, h.cn_curve_coefs(1, 1), h.cn_curve_coefs(2, 1)), 1 - s3 / smax, 1e-9);
    EXPECT_NEAR(s_curve(250, h.cn_curve_coefs(1, 1), h.cn_curve_coefs(2, 1)),
                1 - single(2.54f) / smax, 1e-9);
  }
}

TEST(CurveNumberParameters, DuringARunTheRetentionKeepsItsPlaceUnderTheMaximum) {
  auto s = setup_state();
  auto& h = s->hru_state;
  h.ProfileAWC(1) = 120;
  h.profile_saturation_mm(1) = 250;
  set_curve_number_parameters(*s, 75, 1);
  s->simulation_clock.year_index = 1;
  h.retention_mm(1) = 100;
  set_curve_number_parameters(*s, 75, 1);
  // The old maximum is formed from CN1 in single precision: nearly the same.
  EXPECT_NEAR(h.retention_mm(1), 100, 1e-4);
  const double old_max = h.max_retention_mm(1);
  set_curve_number_parameters(*s, 85, 1);
  EXPECT_LT(h.max_retention_mm(1), old_max);
  EXPECT_NEAR(h.retention_mm(1) / h.max_retention_mm(1), 100 / old_max, 1e-6);
}

TEST(CurveNumberParameters, RefusesACurveNumberOf100OrMore) {
  auto s = setup_state();
  s->hru_state.ProfileAWC(1) = 120;
  s->hru_state.profile_saturation_mm(1) = 250;
  EXPECT_THROW(set_curve_number_parameters(*s, 100, 1), std::runtime_error);
  EXPECT_THROW(set_curve_number_parameters(*s, 104, 1), std::runtime_error);
}

// Main channel of reach 1 with the given top width, depth and side slope.
void set_main_channel(ModelState& s, double width, double depth, double side_slope) {
  s.channel_geometry.width_m(2, 1) = width;
  s.channel_geometry.manning_n(2, 1) = 0.05;
  s.channel_geometry.slope(2, 1) = 0.001;
  s.reach_state.main_channel_depth_m(1) = depth;
  s.reach_state.main_channel_side_slope(1) = side_slope;
  s.reach_state.main_channel_length_km(1) = 5;
}

TEST(ChannelRating, ThirteenColumnsOfATrapezoidalChannel) {
  auto s = setup_state();
  set_main_channel(*s, 10, 1, 0);  // side slope 0 is rated as 2
  s->reach_state.hydraulic_table.fill(-1);
  compute_channel_rating(*s, 1);
  const auto& t = s->reach_state.hydraulic_table;
  // Bottom 10 - 2 x 1 x 2 = 6 m, area 8 m2, wetted perimeter 6 + 2 sqrt(5).
  const double expected[13] = {8.0,       0,         0,         0,         4.228285,  6.0,      1.0,
                               0.5285356, 0.8808927, 1.5766834, 0.1327733, 0.2212889, 6.2763603};
  for (int k = 1; k <= 13; ++k) EXPECT_NEAR(t(k, 1), expected[k - 1], 1e-6) << "column " << k;
}

TEST(ChannelRating, BanksMeetingBelowTheBottomHalveTheTopWidth) {
  auto s = setup_state();
  set_main_channel(*s, 3, 1, 2);
  compute_channel_rating(*s, 1);
  const auto& t = s->reach_state.hydraulic_table;
  EXPECT_DOUBLE_EQ(t(6, 1), 1.5);
  // Side slope W / 4D = 0.75: area (0.75 + 1.5) x 1.
  EXPECT_DOUBLE_EQ(t(1, 1), 2.25);
}

TEST(ChannelRating, RefusesAChannelThatWouldDivideByZero) {
  struct Case {
    double width, depth, manning_n;
  };
  for (const Case& c : {Case{10, 0, 0.05}, Case{0, 1, 0.05}, Case{10, 1, 0}}) {
    auto s = setup_state();
    set_main_channel(*s, c.width, c.depth, 2);
    s->channel_geometry.manning_n(2, 1) = c.manning_n;
    try {
      compute_channel_rating(*s, 1);
      ADD_FAILURE() << "no error for " << c.width << " " << c.depth << " " << c.manning_n;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("reach 1"), std::string::npos) << e.what();
    }
  }
}

// One subbasin of 10 km2 with one HRU of 5 km2 and a tributary channel of 2 km.
std::unique_ptr<ModelState> concentration_state(int steps_per_day) {
  auto s = setup_state({.steps_per_day = steps_per_day});
  s->watershed_constants.area_km2 = 10;
  s->subbasin_state.watershed_fraction(1) = 1;
  s->subbasin_state.first_hru(1) = 1;
  s->subbasin_state.hru_count(1) = 1;
  auto& h = s->hru_state;
  h.subbasin(1) = 1;
  h.watershed_fraction(1) = 0.5;
  h.SlpLgth(1) = 50;
  h.Ovrlnd_N(1) = 0.1;
  h.Slope(1) = 0.05;
  h.tributary_channel_length_km(1) = 2;
  h.surface_runoff_lag(1) = 4;
  h.lateral_flow_lag_factor(1) = 1;  // travel time as read, days
  h.GWalpha(1) = 0.048;
  s->channel_geometry.manning_n(1, 1) = 0.05;
  s->channel_geometry.slope(1, 1) = 0.01;
  return s;
}

TEST(ConcentrationTimes, OverlandChannelAndLagFactorsOfAnHru) {
  auto s = concentration_state(0);
  compute_concentration_times(*s);
  const auto& h = s->hru_state;
  EXPECT_NEAR(h.overland_flow_time_h(1), 0.3587284, 1e-6);
  EXPECT_NEAR(s->subbasin_state.time_of_concentration_hr(1), 0.9116318, 1e-6);
  EXPECT_DOUBLE_EQ(h.tributary_channel_length_km(1), 1);  // half the subbasin area
  EXPECT_NEAR(h.TimeConc(1), 0.6602011, 1e-6);
  EXPECT_NEAR(h.musle_tconc_factor(1), 0.8509977, 1e-6);
  EXPECT_NEAR(h.surface_runoff_lag_factor(1), 0.9976627, 1e-6);
  EXPECT_NEAR(h.lateral_flow_lag_factor(1), 1 - std::exp(-1.0), 1e-12);
  EXPECT_EQ(h.tile_flow_lag_factor(1), 0);  // no drains
  EXPECT_DOUBLE_EQ(s->reach_state.bank_alpha_per_day(1), 0.048);
  EXPECT_DOUBLE_EQ(s->reach_state.bank_recession_factor(1), std::exp(-0.048));
  EXPECT_EQ(s->reach_state.hydraulic_table(1, 1), 0);  // no main channel length: no rating

  auto all_at_once = concentration_state(0);
  all_at_once->run_control.special_project_mode = 2;
  compute_concentration_times(*all_at_once);
  EXPECT_EQ(all_at_once->hru_state.surface_runoff_lag_factor(1), 1);
}

TEST(ConcentrationTimes, RefusesATimeOfConcentrationOfZero) {
  auto s = concentration_state(0);
  s->hru_state.Ovrlnd_N(1) = 0;
  s->hru_state.tributary_channel_length_km(1) = 0;
  EXPECT_THROW(compute_concentration_times(*s), std::runtime_error);
}

TEST(ConcentrationTimes, TriangularUnitHydrographOfASubdailyRun) {
  auto s = concentration_state(24);
  s->basin_parameters.rainfall_runoff_routing_option = 1;
  s->run_control.time_step_minutes = 60;
  s->run_control.time_step_hours = 1;
  compute_concentration_times(*s);
  // Any concentration time; recompute the ordinates from one of 10 h:
  // time base 0.6 x 10 + 0.5 = 6.5 h, 7 steps, peak at step int(2.44) = 2.
  s->subbasin_state.time_of_concentration_hr(1) = 10;
  s->subbasin_state.max_lag_steps(1) = 1;
  // Re-run only the sub-daily part by clearing the HRU count.
  s->model_dimensions.hru_count = 0;
  compute_concentration_times(*s);
  EXPECT_EQ(s->subbasin_state.unit_hydrograph_steps(1), 7);
  const double raw[7] = {0.25, 0.75, 0.9, 0.7, 0.5, 0.3, 0.1};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_NEAR(s->subbasin_substep.unit_hydrograph(1, k), raw[k - 1] / 3.5, 1e-7) << k;
  }
  // Without HRUs the largest lag is left as it was.
  EXPECT_EQ(s->subbasin_state.max_lag_steps(1), 1);
}

TEST(ConcentrationTimes, LargestLagHasAFloorOfFourDays) {
  auto s = concentration_state(24);
  s->basin_parameters.rainfall_runoff_routing_option = 1;
  s->run_control.time_step_minutes = 60;
  s->run_control.time_step_hours = 1;
  compute_concentration_times(*s);
  EXPECT_EQ(s->subbasin_state.max_lag_steps(1), 96);
}

TEST(ConcentrationTimes, TheLongestTimeBaseKeepsEveryOrdinate) {
  auto s = concentration_state(24);
  s->basin_parameters.rainfall_runoff_routing_option = 1;
  s->run_control.time_step_minutes = 60;
  s->run_control.time_step_hours = 1;
  s->model_dimensions.hru_count = 0;
  s->subbasin_state.time_of_concentration_hr(1) = 200;  // time base capped at 96 h
  compute_concentration_times(*s);
  // D = 96 steps, peak C = int(96 x 22.5 / 60) = 36. The raw ordinates add up
  // to the sum of u_1..u_95 = 35 x 36 / 2 / 36 + 60 x 61 / 2 / 60 = 48; the
  // last one is (1/60 + 0) / 2.
  EXPECT_EQ(s->subbasin_state.unit_hydrograph_steps(1), 96);
  double sum = 0;
  for (int k = 1; k <= 96; ++k) sum += s->subbasin_substep.unit_hydrograph(1, k);
  EXPECT_NEAR(sum, 1, 1e-12);
  EXPECT_NEAR(s->subbasin_substep.unit_hydrograph(1, 96), 1.0 / 120 / 48, 1e-8);
  EXPECT_EQ(s->subbasin_substep.unit_hydrograph(1, 97), 0);
}

TEST(ConcentrationTimes, GammaUnitHydrographEndsBelowTheThresholdOrAtThreeDays) {
  // Concentration time 10 h: time base 6.5 h. With alpha 1 the raw values are
  // u_k = (k/C) exp(1 - k/C); the ordinates (u_(k-1) + u_k) / 2 add up to
  // sum(u_1..u_n) - u_n / 2 before they are normalised.
  struct Case {
    int steps_per_day;
    int count;     // ordinates written
    double first;  // first ordinate, normalised
    double last;   // last ordinate, normalised
  };
  const Case cases[] = {
      // 60-minute steps: C = int(6.5 x 22.5 / 60) = 2; u_25 = 12.5 e^-11.5 = 1.27e-4
      // is above the threshold, u_26 = 13 e^-12 = 7.99e-5 is the last written.
      {24, 26, 0.5 * 0.5 * std::exp(0.5) / 5.3245286, (1.2662617e-4 + 7.987476e-5) / 2 / 5.3245286},
      // 360-minute steps: C = int(0.406) = 0 becomes 1; u_12 = 12 e^-11 = 2.0e-4 is
      // still above the threshold but 3 x 4 ordinates is the most written.
      {4, 12, 0.5 / 2.5024181, (4.9939922e-4 + 2.0042041e-4) / 2 / 2.5024181},
  };
  for (const Case& c : cases) {
    auto s = concentration_state(c.steps_per_day);
    s->basin_parameters.rainfall_runoff_routing_option = 1;
    s->basin_parameters.unit_hydrograph_type = 2;
    s->basin_parameters.gamma_uh_alpha = 1;
    s->run_control.time_step_minutes = 1440.0 / c.steps_per_day;
    s->run_control.time_step_hours = 24.0 / c.steps_per_day;
    s->model_dimensions.hru_count = 0;
    s->subbasin_state.time_of_concentration_hr(1) = 10;
    compute_concentration_times(*s);
    const auto& uh = s->subbasin_substep.unit_hydrograph;
    EXPECT_EQ(s->subbasin_state.unit_hydrograph_steps(1), c.count) << c.steps_per_day;
    double sum = 0;
    for (int k = 1; k <= c.count; ++k) sum += uh(1, k);
    EXPECT_NEAR(sum, 1, 1e-12) << c.steps_per_day;
    EXPECT_NEAR(uh(1, 1), c.first, 1e-6) << c.steps_per_day;
    EXPECT_NEAR(uh(1, c.count), c.last, 1e-9) << c.steps_per_day;
    EXPECT_EQ(uh(1, c.count + 1), 0) << c.steps_per_day;
  }
}

TEST(ConcentrationTimes, SubdailyRunRatesTheReachAndSetsItsBankfullValues) {
  auto s = concentration_state(24);
  s->basin_parameters.rainfall_runoff_routing_option = 1;
  s->run_control.time_step_minutes = 60;
  s->run_control.time_step_hours = 1;
  set_main_channel(*s, 10, 1, 2);
  s->reach_state.main_channel_length_km(1) = 100;
  compute_concentration_times(*s);
  const auto& r = s->reach_state;
  EXPECT_DOUBLE_EQ(r.hydraulic_table(6, 1), 6);  // rated: bottom 10 - 2 x 1 x 2
  // Travel time at a tenth of the depth: 20 x 6.2763603 h for 5 km = 125.5 h,
  // more than the four days (96 steps) of the floor.
  EXPECT_EQ(s->subbasin_state.max_lag_steps(1), 126);
  EXPECT_DOUBLE_EQ(r.effective_side_slope(1), 2);  // (10 - 6) x 0.5 / 1
  EXPECT_NEAR(r.manning_slope_factor(1), std::sqrt(0.001) / 0.05, 1e-12);
  EXPECT_DOUBLE_EQ(r.bankfull_area_m2(1), 8);
  EXPECT_NEAR(r.bankfull_wetted_perimeter_m(1), 6 + 2 * std::sqrt(5.0), 1e-12);
  // 8^1.66667 x 0.6324555 x 10.472136^-0.66667
  EXPECT_NEAR(r.bankfull_flow_m3_s(1), 4.2282048, 1e-6);

  // A daily run leaves them untouched.
  auto daily = concentration_state(24);
  set_main_channel(*daily, 10, 1, 2);
  compute_concentration_times(*daily);
  EXPECT_DOUBLE_EQ(daily->reach_state.hydraulic_table(6, 1), 6);
  EXPECT_EQ(daily->reach_state.bankfull_flow_m3_s(1), 0);
  EXPECT_EQ(daily->subbasin_state.max_lag_steps(1), 1);
}

}  // namespace
}  // namespace velk
