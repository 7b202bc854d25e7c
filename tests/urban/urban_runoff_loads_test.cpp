#include "urban/urban_runoff_loads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/single.h"
#include "support/small_state.h"
#include "urban/urban_buildup_washoff.h"

namespace velk {
namespace {

constexpr std::int32_t hru = 1;
constexpr double ln2 = 0.6931471805599453;

// One urban HRU of 10 ha in subbasin 1, precipitation region 1, urban type 1:
// 40 % impervious, at most 100 kg of solids per curb km, half of it after 2
// days, 2 curb km per ha, solids of 2000 mg/kg N, 500 mg/kg nitrate and
// 400 mg/kg P. The day's yields before the urban loads are set per test.
class UrbanLoads : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_;
  ModelState& s;

  explicit UrbanLoads(int steps_per_day = 0)
      : state_(testing::small_state({.steps_per_day = steps_per_day})), s(*state_) {
    hru_state& h = s.hru_state;
    h.subbasin(hru) = 1;
    h.urban_type(hru) = 1;
    h.urban_method(hru) = 2;
    h.area_ha(hru) = 10;
    h.area_km2(hru) = 0.1;
    h.TimeConc(hru) = 1;
    urban_db_record& db = s.urban_db_record;
    db.impervious_fraction(1) = 0.4;
    db.max_solids_kg_curb_km(1) = 100;
    db.half_buildup_days(1) = 2;
    db.curb_length_density(1) = 2;
    db.total_n_mg_kg(1) = 2000;
    db.no3_mg_kg(1) = 500;
    db.total_p_mg_kg(1) = 400;
    set_yields(3, 1, 1, 1, 0.5, 0.5);
    h.NSURQ(hru) = 1;
    h.ORGN(hru) = 2;
    h.ORGP(hru) = 0.5;
    h.SOLP(hru) = 0.1;
  }

  void set_yields(double total, double sand, double silt, double clay, double small_agg,
                  double large_agg) {
    hru_state& h = s.hru_state;
    h.sediment_yield_t(hru) = total;
    h.sediment_yield_sand_t(hru) = sand;
    h.sediment_yield_silt_t(hru) = silt;
    h.sediment_yield_clay_t(hru) = clay;
    h.sediment_yield_small_aggregate_t(hru) = small_agg;
    h.sediment_yield_large_aggregate_t(hru) = large_agg;
  }
};

TEST_F(UrbanLoads, BuildUpAfterDryDaysFollowsTheHalfSaturationCurve) {
  struct Case {
    int dry_days;
    double expected_kg_curb_km;  // 100 n / (2 + n)
  };
  const Case cases[] = {{0, 0}, {1, 100.0 / 3}, {2, 50}, {6, 75}, {18, 90}};
  for (const Case& c : cases) {
    s.hru_state.urban_buildup_days(hru) = 0;
    s.hru_state.SURQ_GEN(hru) = single(0.1f);  // not above the threshold: a dry day
    for (int d = 0; d < c.dry_days; ++d) compute_urban_runoff_loads(s, hru);
    EXPECT_DOUBLE_EQ(s.hru_state.urban_buildup_days(hru), c.dry_days);
    EXPECT_NEAR(urban_buildup_kg_curb_km(100, 2, s.hru_state.urban_buildup_days(hru)),
                c.expected_kg_curb_km, 1e-12)
        << c.dry_days << " dry days";
    // Dry days leave the yields alone.
    EXPECT_EQ(s.hru_state.sediment_yield_t(hru), 3);
    EXPECT_EQ(s.hru_state.NSURQ(hru), 1);
  }
}

// Age 2 days: 50 kg per curb km. A half-hour fraction of 0 becomes 1e-6, so
// the wash-off lasts 24 h; the intensity is 3.6 x 0.1 m3/s / 0.1 km2 =
// 3.6 mm/h; a coefficient of ln 2 / 86.4 washes half off: 25 kg per curb km,
// 50 kg/ha, 0.5 t over 10 ha, with 0.1 kg/ha N (0.025 nitrate), 0.015 kg/ha
// organic P and 0.005 kg/ha soluble P. The remaining 25 kg are 2/3 day old.
TEST_F(UrbanLoads, DailyWashOffBlendsTheImperviousShare) {
  hru_state& h = s.hru_state;
  h.urban_buildup_days(hru) = 2;
  h.SURQ_GEN(hru) = 5;
  s.hru_day.peak_runoff_rate = 0.1;
  s.hru_day.max_halfhour_rain_fraction = 0;
  s.urban_db_record.washoff_coefficient(1) = ln2 / 86.4;
  compute_urban_runoff_loads(s, hru);
  const double tol = 1e-6;
  EXPECT_EQ(s.hru_day.max_halfhour_rain_fraction, single(1e-6f));
  EXPECT_NEAR(h.urban_buildup_days(hru), 2.0 / 3, tol);
  EXPECT_NEAR(h.sediment_yield_t(hru), 0.6 * 3 + 0.4 * 0.5, tol);
  EXPECT_NEAR(h.sediment_yield_silt_t(hru), 0.6 * 1 + 0.4 * 0.5, tol);
  EXPECT_NEAR(h.sediment_yield_sand_t(hru), 0.6, 1e-12);
  EXPECT_NEAR(h.sediment_yield_clay_t(hru), 0.6, 1e-12);
  EXPECT_NEAR(h.sediment_yield_small_aggregate_t(hru), 0.3, 1e-12);
  EXPECT_NEAR(h.sediment_yield_large_aggregate_t(hru), 0.3, 1e-12);
  EXPECT_NEAR(h.NSURQ(hru), 0.6 * 1 + 0.4 * 0.025, tol);
  EXPECT_NEAR(h.ORGN(hru), 0.6 * 2 + 0.4 * 0.075, tol);
  EXPECT_NEAR(h.ORGP(hru), 0.6 * 0.5 + 0.4 * 0.015, tol);
  EXPECT_NEAR(h.SOLP(hru), 0.6 * 0.1 + 0.4 * 0.005, tol);
}

// A wash-off exponent capped at 24 leaves 50 e^-24 (below 1e-6) kg per curb
// km: the surface is clean, its age 0, and all 100 kg/ha are washed off.
TEST_F(UrbanLoads, AStrongWashOffCleansTheSurface) {
  hru_state& h = s.hru_state;
  h.urban_buildup_days(hru) = 2;
  h.SURQ_GEN(hru) = 5;
  s.hru_day.peak_runoff_rate = 0.1;
  s.hru_day.max_halfhour_rain_fraction = 0.5;
  s.urban_db_record.washoff_coefficient(1) = 100;
  compute_urban_runoff_loads(s, hru);
  EXPECT_EQ(h.urban_buildup_days(hru), 0);
  EXPECT_NEAR(h.sediment_yield_t(hru), 0.6 * 3 + 0.4 * 1.0, 1e-12);
}

// A half-hour fraction of 0.5 and a concentration time of 1 h: the wash-off
// lasts 1 - 2.3025 / ln 0.5 = 4.321805 h, below the 24 h cap. At 3.6 mm/h
// and coefficient 0.05 the exponent is 0.05 x 3.6 x 4.321805 = 0.777925,
// below its cap of 24: of 50 kg per curb km e^-0.777925 x 50 = 22.96791 stay,
// (50 - 22.96791) x 2 = 54.06418 kg/ha wash off, 0.5406418 t over 10 ha,
// and the rest is 2 x 22.96791 / (100 - 22.96791) = 0.596321 day old.
TEST_F(UrbanLoads, TheWashOffLastsTheRiseOfTheStorm) {
  hru_state& h = s.hru_state;
  h.urban_buildup_days(hru) = 2;
  h.SURQ_GEN(hru) = 5;
  s.hru_day.peak_runoff_rate = 0.1;
  s.hru_day.max_halfhour_rain_fraction = 0.5;
  s.urban_db_record.washoff_coefficient(1) = 0.05;
  compute_urban_runoff_loads(s, hru);
  EXPECT_NEAR(h.sediment_yield_t(hru), 0.6 * 3 + 0.4 * 0.5406418, 1e-6);
  EXPECT_NEAR(h.urban_buildup_days(hru), 0.596321, 1e-6);
}

// Region 1, 25.4 mm (1 inch) on 2.589 km2 (1 square mile), half impervious:
// L = b1 x 1 x 0.5^b3 x 51^b4 x b5 / 2.205, worked out to
// solids 2136.2895 kg, nitrogen 36.095033 kg, phosphorus 5.8958254 kg.
TEST_F(UrbanLoads, RegressionLoadsOfAHandWorkedStorm) {
  hru_state& h = s.hru_state;
  h.urban_method(hru) = 1;
  h.area_km2(hru) = 2.589;
  h.area_ha(hru) = 258.9;
  h.SURQ_GEN(hru) = 5;
  s.hru_day.effective_precip_mm = 25.4;
  s.urban_db_record.impervious_fraction(1) = 0.5;
  const double ls = 2136.2895, ln = 36.095033, lp = 5.8958254;
  EXPECT_NEAR(compute_urban_regression_load(s, hru, UrbanConstituent::suspended_solids), ls,
              1e-6 * ls);
  EXPECT_NEAR(compute_urban_regression_load(s, hru, UrbanConstituent::total_nitrogen), ln,
              1e-6 * ln);
  EXPECT_NEAR(compute_urban_regression_load(s, hru, UrbanConstituent::total_phosphorus), lp,
              1e-6 * lp);
  compute_urban_runoff_loads(s, hru);
  const double aha = 258.9;
  EXPECT_NEAR(h.sediment_yield_t(hru), 0.5 * 3 + 0.5 * 0.001 * ls, 1e-5);
  EXPECT_NEAR(h.sediment_yield_silt_t(hru), 0.5 * 1 + 0.5 * 0.001 * ls, 1e-5);
  EXPECT_NEAR(h.sediment_yield_sand_t(hru), 0.5, 1e-12);
  EXPECT_NEAR(h.ORGN(hru), 0.5 * 2 + 0.5 * 0.7 * ln / aha, 1e-6);
  EXPECT_NEAR(h.NSURQ(hru), 0.5 * 1 + 0.5 * 0.3 * ln / aha, 1e-6);
  EXPECT_NEAR(h.ORGP(hru), 0.5 * 0.5 + 0.5 * 0.75 * lp / aha, 1e-6);
  EXPECT_NEAR(h.SOLP(hru), 0.5 * 0.1 + 0.5 * 0.25 * lp / aha, 1e-6);
  // The regression keeps no build-up age.
  EXPECT_EQ(h.urban_buildup_days(hru), 0);
}

TEST_F(UrbanLoads, DaysThatChangeNothing) {
  struct Case {
    const char* what;
    std::int32_t method;
    double precip_mm;
    double runoff_mm;
  };
  const Case cases[] = {
      {"no urban simulation", 0, 30, 10},
      {"regression with 0.1 mm of rain", 1, 0.1, 10},
      {"regression with 0.1 mm of runoff", 1, 30, 0.1},
  };
  for (const Case& c : cases) {
    hru_state& h = s.hru_state;
    h.urban_method(hru) = c.method;
    s.hru_day.effective_precip_mm = c.precip_mm;
    h.SURQ_GEN(hru) = c.runoff_mm;
    compute_urban_runoff_loads(s, hru);
    EXPECT_EQ(h.sediment_yield_t(hru), 3) << c.what;
    EXPECT_EQ(h.sediment_yield_sand_t(hru), 1) << c.what;
    EXPECT_EQ(h.NSURQ(hru), 1) << c.what;
    EXPECT_EQ(h.SOLP(hru), 0.1) << c.what;
    EXPECT_EQ(h.urban_buildup_days(hru), 0) << c.what;
  }
}

// An HRU of no area (or a type without impervious cover) gets no urban load:
// its yields of 0 stay 0, never NaN, on a day of rain and runoff.
TEST_F(UrbanLoads, AnUrbanTypeOverNoAreaLeavesLoadsAtZero) {
  struct Case {
    std::int32_t method;
    double area_ha;
    double impervious_fraction;
  };
  const Case cases[] = {{1, 0, 0.4}, {2, 0, 0.4}, {1, 10, 0}, {2, 10, 0}};
  for (const Case& c : cases) {
    hru_state& h = s.hru_state;
    h.urban_method(hru) = c.method;
    h.area_ha(hru) = c.area_ha;
    h.area_km2(hru) = c.area_ha / 100;
    s.urban_db_record.impervious_fraction(1) = c.impervious_fraction;
    s.urban_db_record.washoff_coefficient(1) = 0.1;
    h.urban_buildup_days(hru) = 3;
    set_yields(0, 0, 0, 0, 0, 0);
    h.NSURQ(hru) = h.ORGN(hru) = h.ORGP(hru) = h.SOLP(hru) = 0;
    s.hru_day.effective_precip_mm = 30;
    s.hru_day.peak_runoff_rate = 0.2;
    h.SURQ_GEN(hru) = 10;
    compute_urban_runoff_loads(s, hru);
    const std::string what = "method " + std::to_string(c.method) + " area " +
                             std::to_string(c.area_ha) + " fimp " +
                             std::to_string(c.impervious_fraction);
    for (double v : {h.sediment_yield_t(hru), h.sediment_yield_silt_t(hru), h.NSURQ(hru),
                     h.ORGN(hru), h.ORGP(hru), h.SOLP(hru)}) {
      EXPECT_EQ(v, 0) << what;
    }
    EXPECT_TRUE(std::isfinite(h.urban_buildup_days(hru))) << what;
  }
}

// Two 12-hour steps of a sub-daily run.
class SubdailyUrbanLoads : public UrbanLoads {
 protected:
  SubdailyUrbanLoads() : UrbanLoads(2) {
    s.run_control.time_step_minutes = 720;
    s.hru_state.SURQ_GEN(hru) = 5;
  }
  void impervious_runoff(double step1_mm, double step2_mm) {
    s.hru_work.impervious_runoff_by_step_mm(1) = step1_mm;
    s.hru_work.impervious_runoff_by_step_mm(2) = step2_mm;
    s.hru_work.washoff_solids_by_step.fill(0);
  }
};

// 6 mm in 12 h is 0.5 mm/h; a coefficient of ln 2 / 6 washes half the solids
// off in each step. Age 2: 50 kg per curb km, 25 washed (50 kg/ha, 0.2 t of the
// impervious 40 % of 10 ha), 25 left at age 2/3; then 12.5 washed (25 kg/ha,
// 0.1 t), 12.5 left at age 2 x 12.5 / 87.5 = 2/7.
TEST_F(SubdailyUrbanLoads, TwoWashOffStepsBlendInTurn) {
  for (std::int32_t method : {1, 2}) {
    hru_state& h = s.hru_state;
    h.urban_method(hru) = method;
    h.urban_buildup_days(hru) = 2;
    h.NSURQ(hru) = 1;
    h.ORGN(hru) = 2;
    h.ORGP(hru) = 0.5;
    h.SOLP(hru) = 0.1;
    s.urban_db_record.washoff_coefficient(1) = ln2 / 6;
    impervious_runoff(6, 6);
    simulate_urban_buildup_washoff_subdaily(s, hru);
    const double tol = 1e-9;
    EXPECT_NEAR(s.hru_work.washoff_solids_by_step(1), 0.2, tol) << "method " << method;
    EXPECT_NEAR(s.hru_work.washoff_solids_by_step(2), 0.1, tol) << "method " << method;
    EXPECT_NEAR(h.urban_buildup_days(hru), 2.0 / 7, tol);
    // (1 - f)^2 x0 + f (1 - f) L1 + f L2 with f = 0.4.
    EXPECT_NEAR(h.NSURQ(hru), 0.36 * 1 + 0.24 * 0.025 + 0.4 * 0.0125, 1e-8);
    EXPECT_NEAR(h.ORGN(hru), 0.36 * 2 + 0.24 * 0.075 + 0.4 * 0.0375, 1e-8);
    EXPECT_NEAR(h.ORGP(hru), 0.36 * 0.5 + 0.24 * 0.015 + 0.4 * 0.0075, 1e-9);
    EXPECT_NEAR(h.SOLP(hru), 0.36 * 0.1 + 0.24 * 0.005 + 0.4 * 0.0025, 1e-9);
    // The daily sediment yield is left to the steps.
    EXPECT_EQ(h.sediment_yield_t(hru), 3);
  }
}

// A step washes off only above 0.025 mm/h of impervious runoff, and only on a
// day of more than 0.1 mm of runoff; a dry step adds 720 / 1440 day of age.
TEST_F(SubdailyUrbanLoads, DryThresholdOfRainIntensity) {
  struct Case {
    double step_mm;  // 12 x the intensity in mm/h
    double day_runoff_mm;
    bool washes;
  };
  const Case cases[] = {
      {12 * 0.025, 5, false},                   // exactly 0.025 mm/h
      {12 * 0.0251, 5, true}, {6, 0.1, false},  // a day of 0.1 mm of runoff
      {6, 0.11, true},        {0, 5, false},
  };
  s.urban_db_record.washoff_coefficient(1) = 0.1;
  for (const Case& c : cases) {
    hru_state& h = s.hru_state;
    h.urban_buildup_days(hru) = 2;
    h.NSURQ(hru) = 1;
    h.SURQ_GEN(hru) = c.day_runoff_mm;
    impervious_runoff(c.step_mm, 0);
    simulate_urban_buildup_washoff_subdaily(s, hru);
    const std::string what =
        "step " + std::to_string(c.step_mm) + " mm, day " + std::to_string(c.day_runoff_mm);
    if (c.washes) {
      EXPECT_GT(s.hru_work.washoff_solids_by_step(1), 0) << what;
      EXPECT_LT(h.urban_buildup_days(hru), 2.5) << what;
    } else {
      EXPECT_EQ(s.hru_work.washoff_solids_by_step(1), 0) << what;
      EXPECT_NEAR(h.urban_buildup_days(hru), 3, 1e-6) << what;
      EXPECT_EQ(h.NSURQ(hru), 1) << what;
    }
  }
}

TEST_F(SubdailyUrbanLoads, OtherMethodsPassThroughTheSteps) {
  s.hru_state.urban_method(hru) = 0;
  s.hru_state.urban_buildup_days(hru) = 2;
  impervious_runoff(6, 6);
  simulate_urban_buildup_washoff_subdaily(s, hru);
  EXPECT_EQ(s.hru_state.urban_buildup_days(hru), 2);
  EXPECT_EQ(s.hru_work.washoff_solids_by_step(1), 0);
  EXPECT_EQ(s.hru_state.NSURQ(hru), 1);
}

}  // namespace
}  // namespace velk
