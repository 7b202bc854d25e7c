/*
 * Pins the numeric results of the septic, filter strip and grassed waterway rule functions for
 * small hand-worked inputs. The tests keep no shared state and can run in any order. The septic
 * tests fill a value struct, have it completed in place and read it back, while the others pass
 * plain numbers and compare the returned value or table slot. Exact comparison is used where a
 * result is a stored constant or a simple product, and a tolerance where powers or roots enter.
 */
#include "model/rules/hru_septic_urban_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/table/table.h"

namespace velk {
namespace {

TEST(SepticFile, DefaultsOfAFileThatEndsAfterItsType) {
  SepticFileValues v;
  complete_septic_file_values(v, 2001);
  EXPECT_EQ(v.start_year, 2001);
  EXPECT_EQ(v.biozone_depth_mm, 500);
  EXPECT_EQ(v.biozone_thickness_mm, 20);
  EXPECT_EQ(v.biomass_density, 1000);
  // The long literals are single-precision constants widened to double, here 9.33f. A default
  // written as the double 9.33 would fail this exact comparison.
  EXPECT_EQ(v.bod_decay_rate, 9.329999923706055);
  EXPECT_EQ(v.biomass_yield, 0.41999998688697815);
  EXPECT_EQ(v.clogging_coef, 30);
  EXPECT_EQ(v.clogging_exp, 0.699999988079071);
  EXPECT_EQ(v.coliform_dieoff_rate, 0.10999999940395355);
  EXPECT_EQ(v.tss_retention_fraction, 0.10000000149011612);
  EXPECT_EQ(v.mortality_rate, 0.02500000037252903);
  EXPECT_EQ(v.respiration_rate, 0.015599999576807022);
  EXPECT_EQ(v.sloughing_coef, 3.999999975690116e-08);
  EXPECT_EQ(v.sloughing_exp, 1.5);
  EXPECT_EQ(v.nitrification_rate, 0.0860000029206276);
  EXPECT_EQ(v.denitrification_rate, 0.00431999983265996);
}

TEST(SepticFile, ReadValuesAreScaledAndKept) {
  SepticFileValues v;
  v.start_year = 1995;
  v.biozone_depth_mm = 300;
  v.biozone_thickness_mm = 50;
  v.bod_decay_rate = 5;
  v.mortality_rate = 2.5;
  v.respiration_rate = 1.0;
  v.sloughing_coef = 0.2;
  // Read as 10 and multiplied by the single-precision 0.01, this becomes 0.0999999978 rather than
  // 0.1, as the check below expects.
  v.nitrification_rate = 10;
  v.denitrification_rate = 1e-5;  // x 0.01 is below 1e-6: the default
  complete_septic_file_values(v, 2001);
  EXPECT_EQ(v.start_year, 1995);
  EXPECT_EQ(v.biozone_depth_mm, 300);
  EXPECT_EQ(v.biozone_thickness_mm, 50);
  EXPECT_EQ(v.bod_decay_rate, 5);
  EXPECT_EQ(v.mortality_rate, 2.5 * single(0.01f));
  EXPECT_EQ(v.respiration_rate, single(0.01f));
  EXPECT_EQ(v.sloughing_coef, 0.2 * single(0.001f));
  EXPECT_EQ(v.nitrification_rate, 0.09999999776482582);
  EXPECT_EQ(v.denitrification_rate, 0.00431999983265996);
}

TEST(SepticFile, EffluentDepth) {
  // 0.2 m3 per person and day for 4 people over 100 m2: 8 mm/day.
  EXPECT_NEAR(septic_effluent_mm(0.2, 4, 100), 8, 1e-12);
  EXPECT_EQ(septic_effluent_mm(0, 4, 100), 0);
}

TEST(FilterStrip, TrapFractionAndBacteriaFactor) {
  struct Case {
    double width, trap, bacteria;
  };
  // A width of zero or less means no strip: nothing is trapped and the bacteria factor stays 1.
  // For positive widths the expected factor is 0.88 less 0.045 per unit of width, so 10 gives
  // 0.43.
  const std::vector<Case> cases = {
      {0, 0, 1},
      {-2, 0, 1},
      {10, single(0.367f) * std::pow(10.0, single(0.2967f)), 0.88 - 0.45},  // trap 0.7267
      {20, single(0.367f) * std::pow(20.0, single(0.2967f)), 0},  // 0.88 - 0.9 is held at 0
      {100, 1, 0},  // 0.367 x 100^0.2967 = 1.44 is held at 1
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(filter_strip_trap_fraction(c.width), c.trap, 1e-15) << c.width;
    EXPECT_NEAR(filter_strip_bacteria_factor(c.width), c.bacteria, 1e-15) << c.width;
  }
  // The table above builds its expected value from the same formula, so this literal is an
  // independent check of the constants.
  EXPECT_NEAR(filter_strip_trap_fraction(10), 0.72671827, 1e-8);
}

TEST(FilterStrip, VegetativeStripBounds) {
  struct Case {
    double read, concentrated, ratio, channelized;
  };
  const double tenth = single(0.1f), most = single(0.95f);
  // One read value goes through three different bounds. At 0.05 the concentrated fraction is
  // raised to 0.1, while the other two keep 0.05. At 400 the ratio stops at 300 and both fractions
  // at 0.95.
  const std::vector<Case> cases = {
      {0, 0.5, 0, 0},         {-1, 0.5, 0, 0},      {0.05, tenth, 0.05, 0.05},
      {0.1, tenth, 0.1, 0.1}, {0.5, 0.5, 0.5, 0.5}, {0.99, most, 0.99, most},
      {400, most, 300, most},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vfs_concentrated_fraction(c.read), c.concentrated) << c.read;
    EXPECT_EQ(vfs_area_ratio(c.read), c.ratio) << c.read;
    EXPECT_EQ(vfs_channelized_fraction(c.read), c.channelized) << c.read;
  }
}

TEST(GrassedWaterway, Depth) {
  struct Case {
    double width, depth, expected;
  };
  // The derived depth is 3/64 of the width: 5 x 0.046875 = 0.234375. It replaces a depth of zero
  // or less, and also the given 0.5 at width 2, whereas 10 by 1 keeps its own depth.
  for (const Case& c : std::vector<Case>{{1.5, 0.3, 0.0703125},
                                         {2, 0.5, 0.09375},
                                         {5, 0, 0.234375},
                                         {5, -1, 0.234375},
                                         {10, 1, 1}}) {
    EXPECT_EQ(grassed_waterway_depth_m(c.width, c.depth), c.expected) << c.width;
  }
}

TEST(GrassedWaterway, ConcentrationTime) {
  // 0.62 x 1 km x 0.1^0.6 / (1^0.125 x 0.01^0.375) = 0.87577, plus 0.5 h overland.
  EXPECT_NEAR(waterway_concentration_time_h(0.5, 1, 0.1, 1, 0.01), 1.37577325, 1e-7);
}

TEST(GrassedWaterway, TableOfAWideWaterway) {
  // 20 m wide, 0.5 m deep: bottom 20 - 8 = 12 m, side slope 8, area 8 m2.
  const auto t = grassed_waterway_table(
      {.top_width_m = 20, .depth_m = 0.5, .manning_n = 0.04, .slope = 0.01, .length_km = 2});
  EXPECT_EQ(t[0], 8);
  EXPECT_EQ(t[1], 0);
  EXPECT_EQ(t[2], 0);
  EXPECT_EQ(t[3], 0);
  EXPECT_EQ(t[5], 12);
  EXPECT_EQ(t[6], 0.5);
  // The wetted perimeter is the bottom plus two sloping sides, 12 + 2 x 0.5 x sqrt(1 + 8 x 8). The
  // 0.1 in the next line is the square root of the slope 0.01.
  const double radius = 8 / (12 + std::sqrt(65.0));
  const double velocity = std::pow(radius, 0.6666) * 0.1 / 0.04;
  EXPECT_NEAR(t[7], velocity, 1e-6);
  EXPECT_NEAR(t[4], 8 * t[7], 1e-12);
  EXPECT_NEAR(t[8], t[7] * 5 / 3, 1e-12);
  EXPECT_NEAR(t[9], 2 / (3.6 * t[8]), 1e-6);
  // Slot 12 is the travel time at a tenth of the depth. Shallow water moves more slowly, so it
  // must exceed the full-depth time in slot 9.
  EXPECT_GT(t[12], t[9]);
}

TEST(GrassedWaterway, TableOfANarrowWaterway) {
  // 10 m wide, 1 m deep: 10 - 16 is not above 0, so bottom 5 m and side slope 2.5.
  const auto t = grassed_waterway_table(
      {.top_width_m = 10, .depth_m = 1, .manning_n = 0.04, .slope = 0.01, .length_km = 1});
  EXPECT_EQ(t[5], 5);
  EXPECT_EQ(t[0], 7.5);  // (5 + 2.5 x 1) x 1
  // R = 7.5 / (5 + 2 sqrt(7.25)); v = R^0.6666 x 0.1 / 0.04
  EXPECT_NEAR(t[7], 2.0124017328, 1e-9);
  EXPECT_NEAR(t[4], 15.0930129959, 1e-8);
  // At 0.1 depth: area (5 + 0.25) x 0.1, perimeter 5 + 0.2 sqrt(7.25).
  EXPECT_NEAR(t[10], 0.5198189896, 1e-9);
  EXPECT_NEAR(t[12], 1 * 0.2777777851363761 / (t[10] * 1.6666666666666665), 1e-15);
}

}  // namespace
}  // namespace velk
