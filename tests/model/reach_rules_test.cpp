/*
 * Checks the channel rules on hand-worked numbers: first the bed material, then the factors of the
 * sediment equation, then the channel's hydraulics. The results chain: a median diameter gives
 * material shares, which give a default critical shear, and a channel shape gives a rating array,
 * from which the bankfull values are taken together with that same shape. Constants held in single
 * precision are compared exactly, while computed hydraulic results get small tolerances. The tests
 * share only one constant channel, which they copy before changing it.
 */
#include "model/rules/reach_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/table/table.h"

namespace velk {
namespace {

// A diameter at or near 0 or below counts as not given and takes the fallback; one above 10000 is
// cut to 10000. The limit itself passes unchanged.
TEST(ReachRules, MedianDiameterBounds) {
  struct Case {
    double read, fallback, expected;
  };
  for (const Case& c : std::vector<Case>{{0, 50, 50},
                                         {-3, 500, 500},
                                         {1e-7, 50, 50},
                                         {123, 50, 123},
                                         {10000, 500, 10000},
                                         {20000, 50, 10000}}) {
    EXPECT_EQ(bounded_median_diameter_um(c.read, c.fallback), c.expected) << c.read;
  }
}

TEST(ReachRules, MaterialSharesByMedianDiameter) {
  // The shares are single-precision constants widened to double. A plain 0.65 differs from them in
  // the later digits and would fail the exact comparisons below.
  const double hi = single(0.65f), mid = single(0.15f), lo = single(0.05f);
  struct Case {
    double d50_um;
    MaterialShares expected;
  };
  const std::vector<Case> cases = {
      {4.9, {.sand = mid, .silt = mid, .clay = hi, .gravel = lo}},
      {5,
       {.sand = mid, .silt = hi, .clay = mid, .gravel = lo}},  // 0.005 mm is above 0.005 (single)
      {50, {.sand = mid, .silt = hi, .clay = mid, .gravel = lo}},
      {500, {.sand = hi, .silt = mid, .clay = mid, .gravel = lo}},
      {2000, {.sand = hi, .silt = mid, .clay = mid, .gravel = lo}},
      {2001, {.sand = mid, .silt = mid, .clay = lo, .gravel = hi}},
      {10000, {.sand = mid, .silt = mid, .clay = lo, .gravel = hi}},
  };
  for (const Case& c : cases) {
    // The boundaries are the delicate part: 2000 um still counts as mainly sand, while 2001 is
    // mainly gravel.
    const MaterialShares s = material_shares_from_d50(c.d50_um);
    EXPECT_EQ(s.sand, c.expected.sand) << c.d50_um;
    EXPECT_EQ(s.silt, c.expected.silt) << c.d50_um;
    EXPECT_EQ(s.clay, c.expected.clay) << c.d50_um;
    EXPECT_EQ(s.gravel, c.expected.gravel) << c.d50_um;
  }
}

TEST(ReachRules, DefaultCriticalShear) {
  // Single-precision polynomial in SC = (silt + clay) x 100.
  EXPECT_EQ(default_critical_shear(material_shares_from_d50(50), 1.0), 20.271202087402344);
  // SC is 15 + 15 = 30 here, against 65 + 15 = 80 at 50 um and 15 + 5 = 20 at 3000 um.
  EXPECT_EQ(default_critical_shear(material_shares_from_d50(500), 1.0), 7.32520055770874);
  EXPECT_EQ(default_critical_shear(material_shares_from_d50(3000), 1.0), 4.590799808502197);
  EXPECT_EQ(default_critical_shear(material_shares_from_d50(50), 2.5), 20.271202087402344 * 2.5);
  EXPECT_EQ(default_critical_shear(material_shares_from_d50(500), 0.0), 0.0);
}

TEST(ReachRules, DefaultErodibilityCoefficient) {
  EXPECT_EQ(default_erodibility_coef(0), single(0.2f));
  // A shear this close to 0 gives the plain 0.2, which avoids dividing by its square root.
  EXPECT_EQ(default_erodibility_coef(1e-7), single(0.2f));
  EXPECT_EQ(default_erodibility_coef(5), single(0.2f) / std::sqrt(5.0));
}

TEST(ReachRules, ChannelFactorsByEquation) {
  struct Case {
    int equation;
    double erodibility, cover;
    ChannelFactors expected;
  };
  // Equations 1 and 2 turn a factor of 0 into 1 and cap it at 25. Equation 0 keeps both factors
  // within 0 to 1, so 30 becomes 1 and -1 becomes 0. A negative equation number is treated as 0.
  const std::vector<Case> cases = {
      {2, 0.5, 0.5, {2, 0.5, 0.5}}, {2, 30, 0, {2, 25, 1}},   {1, 0, 25, {1, 1, 25}},
      {0, 30, -1, {0, 1, 0}},       {0, 0.4, 1, {0, 0.4, 1}}, {-1, 0.3, 0.2, {0, 0.3, 0.2}},
  };
  for (const Case& c : cases) {
    const ChannelFactors f = bound_channel_factors(c.equation, c.erodibility, c.cover);
    EXPECT_EQ(f.sediment_equation, c.expected.sediment_equation) << c.equation;
    EXPECT_EQ(f.erodibility_factor, c.expected.erodibility_factor) << c.equation;
    EXPECT_EQ(f.cover_factor, c.expected.cover_factor) << c.equation;
  }
}

// A 10 m wide, 1 m deep channel with side slope 2: bottom 6 m, area 8 m2,
// wetted perimeter 6 + 2 sqrt(5), n 0.05, slope 0.0004, 10 km long.
const ChannelShape wide_channel{.width_m = 10,
                                .depth_m = 1,
                                .slope = 0.0004,
                                .manning_n = 0.05,
                                .length_km = 10,
                                .side_slope = 2};

TEST(ReachRules, ChannelRating) {
  const auto t = channel_rating(wide_channel);
  EXPECT_EQ(t[0], 8);
  EXPECT_EQ(t[1], 0);
  EXPECT_EQ(t[2], 0);
  EXPECT_EQ(t[3], 0);
  EXPECT_EQ(t[5], 6);
  EXPECT_EQ(t[6], 1);
  // R = 8 / 10.472136 = 0.763932; v = R^0.6666 x 0.02 / 0.05.
  EXPECT_NEAR(t[7], 0.334275282, 1e-8);
  EXPECT_NEAR(t[4], 8 * t[7], 1e-12);  // flow = area x velocity
  // The wave celerity is 5/3 of the velocity: 0.334275 x 5 / 3 = 0.557125.
  EXPECT_NEAR(t[8], 0.557125470, 1e-8);
  EXPECT_NEAR(t[9], 4.985910716, 1e-8);  // 10 km / (3.6 x celerity)
  // At 0.1 depth: area (0.2 + 6) x 0.1, perimeter 6 + 0.2 sqrt(5).
  EXPECT_NEAR(t[10], 0.083973237, 1e-8);
  EXPECT_NEAR(t[11], t[10] * 5 / 3, 1e-12);
  EXPECT_NEAR(t[12], 19.847594056, 1e-7);
  // The channel takes more time to pass at low flow.
  EXPECT_GT(t[12], t[9]);
}

TEST(ReachRules, ChannelRatingDefaultsAndNarrowChannels) {
  ChannelShape no_slope = wide_channel;
  no_slope.side_slope = 0;  // not above 1e-6: rated with side slope 2
  EXPECT_EQ(channel_rating(no_slope), channel_rating(wide_channel));

  ChannelShape narrow = wide_channel;
  // With side slope 2 the bottom would be 2 - 2 x 2 x 1 = -2 m. The fallback gives a bottom of 1 m
  // and a side slope of 2 / 4 = 0.5.
  narrow.width_m = 2;  // banks would meet below the bottom: bottom W / 2, side slope W / (4 D)
  const auto t = channel_rating(narrow);
  EXPECT_EQ(t[5], 1);
  EXPECT_EQ(t[0], (0.5 * 1 + 1) * 1);
}

TEST(ReachRules, BankfullValues) {
  const auto rating = channel_rating(wide_channel);
  // The flow expected below, 2.674152, is not the rating's 8 x 0.334275 = 2.674202: the exponents
  // differ slightly, and the tolerance is tight enough to tell them apart.
  const BankfullValues v = bankfull_values(rating, wide_channel);
  EXPECT_EQ(v.effective_side_slope, 2);
  // sqrt(0.0004) / 0.05 = 0.02 / 0.05 = 0.4.
  EXPECT_NEAR(v.manning_slope_factor, 0.4, 1e-15);
  EXPECT_EQ(v.area_m2, 8);
  EXPECT_NEAR(v.wetted_perimeter_m, 6 + 2 * std::sqrt(5.0), 1e-12);
  // 8^1.66667 x 0.4 x 10.472136^-0.66667 (single-precision exponents)
  EXPECT_NEAR(v.flow_m3_s, 2.674151504, 1e-8);
}

}  // namespace
}  // namespace velk
