// Curve number, curve-number runoff, Green & Ampt infiltration and soil
// cracks against values worked by hand and published tables.
#include "land/surface_runoff.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/single.h"
#include "model/rules/hru_rules.h"
#include "model/state/model_state.h"
#include "support/small_state.h"

namespace velk {
namespace {

constexpr double mm_per_inch = 25.4;

// Runoff depths of the published curve-number runoff table (inches, to 0.01).
TEST(CurveNumberRunoff, MatchesThePublishedRunoffTable) {
  struct Case {
    double cn;
    double rain_in;
    double runoff_in;
  };
  for (const Case c : {Case{80, 2.0, 0.56}, Case{70, 3.0, 0.72}, Case{90, 1.0, 0.32},
                       Case{60, 5.0, 1.30}, Case{98, 1.0, 0.79}}) {
    EXPECT_NEAR(curve_number_runoff(c.rain_in * mm_per_inch, c.cn) / mm_per_inch, c.runoff_in,
                0.006)
        << "CN " << c.cn << ", " << c.rain_in << " in";
  }
}

TEST(CurveNumberRunoff, WorkedByHand) {
  // CN 80: S = 25400 / 80 - 254 = 63.5 mm, initial abstraction 0.2 S = 12.7 mm;
  // 50.8 mm give (50.8 - 12.7)^2 / (50.8 + 50.8) = 14.2875 mm.
  EXPECT_NEAR(curve_number_runoff(50.8, 80), 14.2875, 1e-5);
  // Water of exactly the initial abstraction makes no runoff.
  EXPECT_EQ(curve_number_runoff(single(0.2f) * 63.5, 80), 0);
  EXPECT_EQ(curve_number_runoff(0, 80), 0);
  // CN 98 with 20 mm: S = 5.18367, (20 - 1.03673)^2 / (20 + 4.14694) = 14.8924 mm.
  EXPECT_NEAR(curve_number_runoff(20, 98), 14.8924, 1e-4);
}

// Dry (I) and wet (III) curve numbers of the published antecedent-moisture
// table, given there as whole numbers.
TEST(CurveNumberRunoff, DryAndWetCurveNumbersMatchThePublishedTable) {
  struct Case {
    double cn2, cn1, cn3;
  };
  for (const Case c :
       {Case{50, 31, 70}, Case{60, 40, 78}, Case{70, 51, 85}, Case{80, 63, 91}, Case{90, 78, 96}}) {
    const CurveNumbers cn = curve_numbers_from_cn2(c.cn2);
    EXPECT_NEAR(cn.cn1, c.cn1, 1.0) << "CN2 " << c.cn2;
    EXPECT_NEAR(cn.cn3, c.cn3, 1.0) << "CN2 " << c.cn2;
  }
}

TEST(CurveNumberOfTheDay, RetentionBelowThreeMillimetresCapsTheCurveNumber) {
  EXPECT_DOUBLE_EQ(curve_number_from_retention(0), 25400.0 / 257);
  EXPECT_DOUBLE_EQ(curve_number_from_retention(2), 25400.0 / 257);
  EXPECT_DOUBLE_EQ(curve_number_from_retention(46), 25400.0 / 300);
}

TEST(CurveNumberOfTheDay, SoilMoistureCurve) {
  // W = 0: S = Smax; a denominator at most 0.001 gives 0.
  EXPECT_DOUBLE_EQ(retention_from_soil_water({.max_retention_mm = 100, .curve_w1 = 5}), 100);
  EXPECT_EQ(retention_from_soil_water({.max_retention_mm = 100, .curve_w1 = -30}), 0);
  // w1 = 4, w2 = 0.05, W = 40: exp(2) = 7.389056, S = 100 x (1 - 40 / 47.389056).
  EXPECT_NEAR(retention_from_soil_water(
                  {.max_retention_mm = 100, .curve_w1 = 4, .curve_w2 = 0.05, .soil_water_mm = 40}),
              100 * (1 - 40 / 47.389056), 1e-5);
}

class CurveNumberState : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state_;
};

// The kept retention of the plant-evapotranspiration methods is used as it
// stands, only the day's value held at 3 mm at least: a retention above Smax
// gives a curve number below CN1, and the kept value is never changed here.
TEST_F(CurveNumberState, TheKeptRetentionIsUsedAsItStands) {
  hru_state& h = s.hru_state;
  h.max_retention_mm(1) = 120;  // CN1 = 25400 / 374 = 67.91
  struct Case {
    int method;
    double kept, used;
  };
  for (const Case c :
       {Case{1, -20, 3}, Case{1, 1, 3}, Case{2, 50, 50}, Case{1, 500, 500}, Case{2, 500, 500}}) {
    s.basin_parameters.cn_method = c.method;
    h.retention_mm(1) = c.kept;
    update_daily_curve_number(s, 1);
    EXPECT_EQ(h.retention_mm(1), c.kept) << "method " << c.method << ", kept " << c.kept;
    EXPECT_DOUBLE_EQ(h.DAILYCN(1), 25400 / (c.used + 254))
        << "method " << c.method << ", kept " << c.kept;
  }
  // 500 mm of retention: 25400 / 754 = 33.69, below CN1.
  EXPECT_LT(h.DAILYCN(1), 25400.0 / 374);
}

TEST_F(CurveNumberState, IceInLayerTwoTakesTheFrozenRetention) {
  s.basin_parameters.cn_method = 2;
  s.basin_parameters.frozen_soil_cn_adjust = 0.01;
  hru_state& h = s.hru_state;
  h.max_retention_mm(1) = 120;
  h.retention_mm(1) = 50;
  s.hru_layer_state.ice_mm(2, 1) = 1;
  update_daily_curve_number(s, 1);
  EXPECT_DOUBLE_EQ(h.DAILYCN(1), 25400 / (120 * (1 - std::exp(-0.5)) + 254));
}

// Published worked example of ponded Green & Ampt infiltration into a silt
// loam (K = 0.65 cm/h, suction 16.7 cm, effective porosity 0.486, initial
// effective saturation 0.3, so suction x deficit = 5.68 cm): after one hour
// F = 3.17 cm and the rate is 1.81 cm/h.
TEST(GreenAmpt, PublishedWorkedExampleOfPondedInfiltration) {
  const double suction_deficit_mm = 167 * (1 - 0.3) * 0.486;
  const double f = green_ampt_cumulative_infiltration(0, suction_deficit_mm, 6.5, 60);
  EXPECT_NEAR(f, 31.7, 0.05);
  EXPECT_NEAR(6.5 * (suction_deficit_mm / f + 1), 18.1, 0.1);
  // The substitution stops within 0.001 mm of the equation's root.
  const double residual =
      f - suction_deficit_mm * std::log((f + suction_deficit_mm) / suction_deficit_mm) - 6.5;
  EXPECT_NEAR(residual, 0, 0.002);
}

TEST(GreenAmpt, ZeroSuctionInfiltratesTheConductivity) {
  EXPECT_DOUBLE_EQ(green_ampt_cumulative_infiltration(4, 0, 10, 30), 9);
  // From a dry start the substitution would meet 0 x log(f / 0) and never
  // end: 10 mm/h for 30 minutes is 5 mm.
  EXPECT_DOUBLE_EQ(green_ampt_cumulative_infiltration(0, 0, 10, 30), 5);
  EXPECT_DOUBLE_EQ(green_ampt_cumulative_infiltration(0, -3, 10, 30), 5);
}

class GreenAmptDay : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ =
      testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = 24});
  ModelState& s = *state_;

  GreenAmptDay() {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 60;
    hru_state& h = s.hru_state;
    h.subbasin(1) = 1;
    h.DAILYCN(1) = 80;
    h.ProfileAWC(1) = 60;
    h.sol_sw(1) = 30;
    h.wetting_front_suction_mm(1) = 100;
    s.hru_layer_state.porosity(1, 1) = 0.4;
    s.hru_layer_state.ksat_mm_h(1, 1) = 10;
  }
  // K_e = 56.82 x 10^0.286 / (1 + 0.051 exp(0.062 x 80)) - 2
  //     = 109.78 / 8.2722 - 2 = 11.2702 mm/h.
  static constexpr double ke = 11.2702;
  void rain(double mm_per_step, int first, int last) {
    for (int k = first; k <= last; ++k) s.hru_work.precip_by_step_mm(k + 1) = mm_per_step;
  }
};

TEST_F(GreenAmptDay, TheFirstStepInfiltratesAndLaterStepsPondByHand) {
  // Deficit (0.95 - 30 x 0.95 / 60) x 0.4 = 0.19; suction 19 mm.
  rain(20, 1, 2);
  compute_runoff_green_ampt_subdaily(s, 1);
  // Step 1: all 20 mm infiltrate; rate (19 / 20 + 1) K_e = 21.98 mm/h > 20:
  // step 2 also infiltrates.
  EXPECT_EQ(s.hru_work.surface_runoff_by_step_mm(1), 0);
  EXPECT_EQ(s.hru_work.surface_runoff_by_step_mm(2), 0);
  EXPECT_EQ(s.hru_state.SURQ_GEN(1), 0);
  // 40 mm of step water carry the wetting front into the next day at the
  // rate of the last step's start: the dry steps 3 to 24 keep (19 / 40 + 1) K_e.
  EXPECT_EQ(s.hru_state.green_ampt_carryover_flag(1), 1);
  EXPECT_NEAR(s.hru_state.ga_carryover_infiltration_mm(1), (19.0 / 40 + 1) * ke, 1e-3);
}

TEST_F(GreenAmptDay, RunoffIsTheRiseOfTheExcessOverInfiltration) {
  rain(30, 1, 2);
  compute_runoff_green_ampt_subdaily(s, 1);
  // Step 1 infiltrates 30 mm; rate (19/30 + 1) K_e = 18.41 < 30: step 2 ponds,
  // F = 30 + 19 ln((F + 19) / 49) + 11.2702 = 46.90 mm by hand, runoff 60 - F.
  EXPECT_NEAR(s.hru_work.surface_runoff_by_step_mm(2), 60 - 46.90, 0.01);
  EXPECT_NEAR(s.hru_state.SURQ_GEN(1), 60 - 46.90, 0.01);
}

TEST_F(GreenAmptDay, TwelveMillimetresSetNoCarryOver) {
  rain(3, 1, 4);
  compute_runoff_green_ampt_subdaily(s, 1);
  EXPECT_EQ(s.hru_state.green_ampt_carryover_flag(1), 0);
  rain(3.025, 1, 4);
  compute_runoff_green_ampt_subdaily(s, 1);
  EXPECT_EQ(s.hru_state.green_ampt_carryover_flag(1), 1);
}

// A day after a wet one starts from the carried-over rate (5 mm/h) and the
// small deficit 0.00095 x 0.4 = 0.00038 of a front that is still wet:
// suction 0.038 mm. Step 1's 0.01 mm infiltrates; step 2's 13 mm/h lies
// below (0.038 / 0.01 + 1) K_e = 54.1 mm/h and infiltrates too; the dry
// steps keep (0.038 / 13.01 + 1) K_e = 11.3031 mm/h, which the 13.01 mm of
// the day carry into the next.
TEST_F(GreenAmptDay, ADayAfterAWetOneStartsFromTheCarriedOverFront) {
  s.hru_state.green_ampt_carryover_flag(1) = 1;
  s.hru_state.ga_carryover_infiltration_mm(1) = 5;
  rain(0.01, 1, 1);
  rain(13, 2, 2);
  compute_runoff_green_ampt_subdaily(s, 1);
  EXPECT_EQ(s.hru_state.SURQ_GEN(1), 0);
  EXPECT_EQ(s.hru_state.green_ampt_carryover_flag(1), 1);
  EXPECT_NEAR(s.hru_state.ga_carryover_infiltration_mm(1), (0.038 / 13.01 + 1) * ke, 1e-3);
}

// A profile without plant-available capacity has the smallest deficit, not
// an undefined one.
TEST_F(GreenAmptDay, AProfileWithoutCapacityGivesNoNan) {
  s.hru_state.ProfileAWC(1) = 0;
  s.hru_state.sol_sw(1) = 0;
  rain(50, 1, 3);
  compute_runoff_green_ampt_subdaily(s, 1);
  EXPECT_FALSE(std::isnan(s.hru_state.SURQ_GEN(1)));
  EXPECT_GT(s.hru_state.SURQ_GEN(1), 0);
  EXPECT_LE(s.hru_state.SURQ_GEN(1), 150);
}

class Cracks : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state_;
  Cracks() {
    s.hru_state.layer_count(1) = 2;
    s.hru_state.ProfileAWC(1) = 100;
    s.hru_state.sol_sw(1) = 20;
    for (int layer : {1, 2}) {
      s.hru_layer_state.sol_fc(layer, 1) = 40;
      s.hru_layer_state.sol_st(layer, 1) = 20;
      s.hru_layer_state.max_crack_volume_mm(layer, 1) = 20;
    }
  }
};

TEST_F(Cracks, ADryingProfileMovesAHundredthOfTheWay) {
  compute_soil_crack_volume(s, 1);
  // Target (40 - 20) x 20 / 40 = 10 mm; 10 + 0.99 x (0 - 10).
  const double first = 10 + single(0.99f) * (0 - 10);
  EXPECT_DOUBLE_EQ(s.hru_layer_state.crack_volume_mm(1, 1), first);
  EXPECT_DOUBLE_EQ(s.hru_day.crack_volume_total_mm, 2 * first);
  // A wet profile takes the target at once.
  s.hru_state.sol_sw(1) = 95;
  compute_soil_crack_volume(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_day.crack_volume_total_mm, 20);
}

// A layer without field-capacity water has no cracks, not a NaN.
TEST_F(Cracks, ALayerWithoutFieldCapacityHasNoCracks) {
  s.hru_layer_state.sol_fc(2, 1) = 0;
  s.hru_layer_state.sol_st(2, 1) = 0;
  s.hru_state.sol_sw(1) = 95;
  compute_soil_crack_volume(s, 1);
  EXPECT_EQ(s.hru_layer_state.crack_volume_mm(2, 1), 0);
  EXPECT_DOUBLE_EQ(s.hru_day.crack_volume_total_mm, 10);
}

TEST_F(Cracks, CracksTakeRunoffUpToTheirVolume) {
  s.hru_day.crack_volume_total_mm = 5;
  s.hru_state.SURQ_GEN(1) = 3;
  reduce_runoff_by_crack_flow(s, 1);
  EXPECT_EQ(s.hru_state.SURQ_GEN(1), 0);
  s.hru_state.SURQ_GEN(1) = 8;
  reduce_runoff_by_crack_flow(s, 1);
  EXPECT_EQ(s.hru_state.SURQ_GEN(1), 3);
  EXPECT_EQ(s.hru_day.crack_volume_total_mm, 5);
}

}  // namespace
}  // namespace velk
