/*
 * Checks the sizing and default rules for storm-water basins against results worked out by hand.
 * Most cases call a rule with plain numbers and compare its return value, so they share no state.
 * The exception fills a table of a ModelState and lets the rule change one location of that table
 * in place. Zero inputs and values exactly on a limit appear beside ordinary ones, because that is
 * where the rules change branch.
 */
#include "model/rules/storm_water_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/state/model_state.h"

namespace velk {
namespace {

// In both calls the two integers enter as a ratio, 2/4 and 3/6, and the second also multiplies the
// result. With 0 as the second integer the ratio has no value, so the rule has to answer 0 before
// it divides.
TEST(StormWaterRules, DesignRunoffOfTheTwoBasinKinds) {
  // Sed-Fil: (2/4 x 0.0833.. + 0.0249999..) x 4 x 0.5.
  EXPECT_DOUBLE_EQ(sedfil_design_runoff(0.5, 2, 4), 0.13333333283662795);
  // RI: 1 x 6 x (3/6 x 0.1499999.. + 0.0500000..) = 6 x 0.125.
  EXPECT_DOUBLE_EQ(ri_design_runoff(1, 3, 6), 0.75);
  // A fraction of 0 sizes from 0; no urban area gives 0 rather than 0/0.
  EXPECT_EQ(sedfil_design_runoff(0, 2, 4), 0);
  EXPECT_EQ(sedfil_design_runoff(0.5, 0, 0), 0);
  EXPECT_EQ(ri_design_runoff(1, 0, 0), 0);
}

TEST(StormWaterRules, DesignVolumeLiesOverADepthOfOneAndAHalfMetres) {
  EXPECT_DOUBLE_EQ(bmp_design_volume_m3(1), 3048.0165161144396);
  EXPECT_DOUBLE_EQ(bmp_design_area_m2(1), 2032.0110107429596);
  EXPECT_DOUBLE_EQ(bmp_design_volume_m3(0.2) / bmp_design_area_m2(0.2), 1.5);
  EXPECT_EQ(bmp_design_volume_m3(0), 0);
}

TEST(StormWaterRules, DrainDiameterFromArea) {
  // sqrt(10000 x 6.7945867e-6) = 0.260664 m.
  EXPECT_NEAR(drain_diameter_from_area_mm(10000), 260.664, 0.001);
  EXPECT_EQ(drain_diameter_from_area_mm(0), 0);
}

// The steps cover the drawdown time less 12 hours: (72 - 12) x 60 / 60 = 60 and (60 - 12) x 60 /
// 15 = 192. A drawdown of exactly 12 hours leaves 0 steps.
TEST(StormWaterRules, PumpStepsLeaveTwelveDryHours) {
  struct Case {
    double drawdown_hr, step_minutes, steps;
  };
  for (const Case c : std::vector<Case>{{72, 60, 60}, {60, 60, 48}, {60, 15, 192}, {12, 30, 0}}) {
    EXPECT_DOUBLE_EQ(ri_pump_steps(c.drawdown_hr, c.step_minutes), c.steps)
        << c.drawdown_hr << " h, " << c.step_minutes << " min";
  }
}

TEST(StormWaterRules, BasinStartDate) {
  struct Case {
    double month, year, want_month, want_year;
  };
  const std::vector<Case> cases = {
      {13, 500, 1, 2000},    // month outside 0..12, year below 1000
      {-1, 0, 1, 2000},      // negative month, year 0
      {0, 1999, 1, 1999},    // month 0 becomes 1
      {12, 1000, 12, 1000},  // 1000 itself stands
      {5, 0.5, 5, 2000},     // a fractional year between 0 and 1000
      {7, -3, 7, -3},        // a negative year is not replaced
  };
  for (const Case& c : cases) {
    // The third argument, 2000, is the year that replaces one from 0 up to but not including 1000.
    const BasinStart s = basin_start(c.month, c.year, 2000);
    EXPECT_EQ(s.month, c.want_month) << c.month << " " << c.year;
    EXPECT_EQ(s.year, c.want_year) << c.month << " " << c.year;
  }
}

TEST(StormWaterRules, Kind3CapacityFromCaptureDepth) {
  // Both results equal the product of the four arguments times 10, the cubic metres in 1 mm over 1
  // ha: 12.7 x 0.1 x 0.5 x 2 x 10 = 12.7.
  EXPECT_DOUBLE_EQ(kind3_default_capacity_m3(12.7, 0.1, 0.5, 2), 12.7);
  EXPECT_DOUBLE_EQ(kind3_default_capacity_m3(10, 1, 1, 1), 100);
}

TEST(StormWaterRules, TrapezoidStructureLimits) {
  ModelState s;
  // Must be set before allocate_tables, since the test uses locations 1 to 3 of the table.
  s.model_dimensions.hydrograph_slot_dim = 3;
  s.allocate_tables();
  auto& t = s.reach_trapezoid_structure;
  // Location 2: every value outside its limits; location 3: every value inside.
  t.start_month(2) = 0;
  // Here 1000 itself is replaced, whereas basin_start keeps it.
  t.start_year(2) = 1000;
  t.bottom_conductivity(2) = 0;
  t.evaporation_coef(2) = 1.5;
  t.side_slope(2) = 1;
  t.length_width_ratio(2) = 1.9;
  t.pipe_diameter_m(2) = -1;
  t.pipe_length_m(2) = 1;
  t.pipe_roughness(2) = 0;
  t.entrance_loss_coef(2) = -0.2;
  t.start_month(3) = 4;
  t.start_year(3) = 2005;
  t.bottom_conductivity(3) = 0.5;
  t.evaporation_coef(3) = 0.7;
  t.side_slope(3) = 3;
  t.length_width_ratio(3) = 2;
  t.pipe_diameter_m(3) = 0.3;
  t.pipe_length_m(3) = 2.5;
  t.pipe_roughness(3) = 0.02;
  t.entrance_loss_coef(3) = 0;
  apply_trapezoid_structure_limits(t, 2, 2000);
  apply_trapezoid_structure_limits(t, 3, 2000);

  EXPECT_EQ(t.start_month(2), 1);
  EXPECT_EQ(t.start_year(2), 2000);
  // The limit is a single-precision constant widened to double, so an exact comparison with the
  // double 0.01 would fail.
  EXPECT_EQ(t.bottom_conductivity(2), single(0.01f));
  EXPECT_EQ(t.evaporation_coef(2), single(0.99f));
  EXPECT_EQ(t.side_slope(2), 3);
  EXPECT_EQ(t.length_width_ratio(2), 2);
  EXPECT_EQ(t.pipe_diameter_m(2), single(0.1524f));
  EXPECT_EQ(t.pipe_length_m(2), 2);
  EXPECT_EQ(t.pipe_roughness(2), single(0.012f));
  EXPECT_EQ(t.entrance_loss_coef(2), 0);

  EXPECT_EQ(t.start_month(3), 4);
  EXPECT_EQ(t.start_year(3), 2005);
  EXPECT_EQ(t.bottom_conductivity(3), 0.5);
  // Comparing with the double 0.7 shows that a value inside its limits is left alone and not
  // rounded to single precision.
  EXPECT_EQ(t.evaporation_coef(3), 0.7);
  EXPECT_EQ(t.side_slope(3), 3);
  EXPECT_EQ(t.length_width_ratio(3), 2);
  EXPECT_EQ(t.pipe_diameter_m(3), 0.3);
  EXPECT_EQ(t.pipe_length_m(3), 2.5);
  EXPECT_EQ(t.pipe_roughness(3), 0.02);
  EXPECT_EQ(t.entrance_loss_coef(3), 0);

  // Location 1, all zero, gets the lower defaults.
  t.evaporation_coef(1) = 0;
  apply_trapezoid_structure_limits(t, 1, 2000);
  // A coefficient of 0 goes to the lower limit, while the 1.5 at location 2 went to the upper one,
  // 0.99.
  EXPECT_EQ(t.evaporation_coef(1), single(0.01f));
  EXPECT_EQ(t.side_slope(1), 3);
}

}  // namespace
}  // namespace velk
