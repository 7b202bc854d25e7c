/*
 * Checks three reservoir rules in a chain: filling in spillway volumes and areas that an input
 * file leaves at zero, fitting area = coef x volume^exp to the two spillway points, and settling.
 * Volumes go in as multiples of 10^4 m3 and come out in m3, while areas stay in ha. Many results
 * are compared exactly, so the expected values repeat the rule's single-precision constants and
 * its order of multiplication; regrouping a product can change the last bit and fail a test.
 */
#include "model/rules/reservoir_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/table/table.h"

namespace velk {
namespace {

// With nothing given, the volume default of 60000 leads to the rest: 6e8 m3, 1.11 times that for
// the emergency spillway, 4800 ha and 1.5 x 4800 = 7200 ha.
TEST(ReservoirRules, SpillwayDefaultsOfAnEmptyFile) {
  const SpillwayPoints p = reservoir_spillway_points(0, 0, 0, 0);
  EXPECT_EQ(p.principal_volume_m3, 60000.0 * 10000);
  EXPECT_EQ(p.emergency_volume_m3, single(1.11f) * 60000 * 10000);
  EXPECT_EQ(p.principal_area_ha, single(0.08f) * 60000);  // about 4800 ha
  EXPECT_EQ(p.emergency_area_ha, 1.5 * single(0.08f) * 60000);
  // The fitted exponent would exceed 0.9: the relation goes through the principal point.
  const SurfaceAreaRelation r = reservoir_surface_area_relation(p);
  EXPECT_EQ(r.exp, single(0.9f));
  // Compared with a tolerance because pow rounds; the exponent is fixed at 0.9, so coef alone has
  // to place the curve on the principal point.
  EXPECT_NEAR(r.coef * std::pow(p.principal_volume_m3, r.exp), p.principal_area_ha, 1e-9);
}

TEST(ReservoirRules, SpillwayDefaultsFromOnePoint) {
  // The first four values are the arguments, where 0 stands for a value not given.
  struct Case {
    double pv, ev, pa, ea;
    SpillwayPoints expected;
  };
  // First case: 0.9 x 100 = 90 gives 900000 m3, 0.08 x 90 = 7.2 ha and 1.5 x 7.2 = 10.8 ha. Second
  // case: the given 0.5 ha is kept, and the emergency area follows from it instead of from the
  // volume.
  const std::vector<Case> cases = {
      // principal from the emergency volume, areas from the principal volume
      {0,
       100,
       0,
       0,
       {.principal_volume_m3 = single(0.9f) * 100 * 10000,
        .emergency_volume_m3 = 100 * 10000,
        .principal_area_ha = single(0.08f) * (single(0.9f) * 100),
        .emergency_area_ha = 1.5 * single(0.08f) * (single(0.9f) * 100)}},
      // emergency from the principal volume
      {2,
       0,
       0.5,
       0,
       {.principal_volume_m3 = 20000,
        .emergency_volume_m3 = single(1.11f) * 2 * 10000,
        .principal_area_ha = 0.5,
        .emergency_area_ha = 0.75}},
      // a negative principal volume that the emergency volume does not outweigh
      {-5,
       3,
       10,
       20,
       {.principal_volume_m3 = 60000.0 * 10000,
        .emergency_volume_m3 = 30000,
        .principal_area_ha = 10,
        .emergency_area_ha = 20}},
  };
  for (const Case& c : cases) {
    const SpillwayPoints p = reservoir_spillway_points(c.pv, c.ev, c.pa, c.ea);
    // The principal volume labels a failure, as it differs between the cases: 0, 2 and -5.
    EXPECT_EQ(p.principal_volume_m3, c.expected.principal_volume_m3) << c.pv;
    EXPECT_EQ(p.emergency_volume_m3, c.expected.emergency_volume_m3) << c.pv;
    EXPECT_EQ(p.principal_area_ha, c.expected.principal_area_ha) << c.pv;
    EXPECT_EQ(p.emergency_area_ha, c.expected.emergency_area_ha) << c.pv;
  }
}

TEST(ReservoirRules, SurfaceAreaRelationThroughBothPoints) {
  const SpillwayPoints p{.principal_volume_m3 = 1e6,
                         .emergency_volume_m3 = 2e6,
                         .principal_area_ha = 100,
                         .emergency_area_ha = 130};
  const SurfaceAreaRelation r = reservoir_surface_area_relation(p);
  // The exponent is the slope between the points on log axes, log10(130/100) / log10(2e6/1e6). It
  // lies below 0.9, so it is used as fitted.
  EXPECT_NEAR(r.exp, std::log10(1.3) / std::log10(2.0), 1e-12);  // 0.3785
  EXPECT_NEAR(r.coef * std::pow(1e6, r.exp), 100, 1e-9);
  EXPECT_NEAR(r.coef * std::pow(2e6, r.exp), 130, 1e-9);
}

TEST(ReservoirRules, SurfaceAreaRelationFallsBackToThePrincipalPoint) {
  struct Case {
    double pv, ev, pa, ea;
  };
  const std::vector<Case> cases = {
      {1e6, 1.5e6, 100, 150},  // exponent 1, above 0.9
      {1e6, 2e6, 100, 100},    // areas do not rise
      {1e6, 1e6, 100, 150},    // volumes do not rise
      {2e6, 1e6, 100, 150},
  };
  for (const Case& c : cases) {
    const SurfaceAreaRelation r = reservoir_surface_area_relation({.principal_volume_m3 = c.pv,
                                                                   .emergency_volume_m3 = c.ev,
                                                                   .principal_area_ha = c.pa,
                                                                   .emergency_area_ha = c.ea});
    EXPECT_EQ(r.exp, single(0.9f)) << c.ev << " " << c.ea;
    // For 100 ha at 1e6 m3 this is 100 x 10^-5.4, about 0.000398. The emergency point has no
    // influence here.
    EXPECT_EQ(r.coef, c.pa * std::pow(c.pv, -single(0.9f))) << c.ev << " " << c.ea;
  }
}

TEST(ReservoirRules, SurfaceAreaRelationOverATinyVolumeSpan) {
  // log10 span of the volumes below 1e-4: the area span x 999.99995.
  const SpillwayPoints p{.principal_volume_m3 = 1e6,
                         .emergency_volume_m3 = 1.0001e6,
                         .principal_area_ha = 100,
                         .emergency_area_ha = 100.01};
  const double area_span = std::log10(100.01) - std::log10(100.0);
  // The plain slope would be 1 and run into the 0.9 limit. The fixed factor gives about 0.0434
  // instead, which stands.
  const SurfaceAreaRelation r = reservoir_surface_area_relation(p);
  EXPECT_EQ(r.exp, area_span * 999.999952502551);
  // In this branch the curve is tied to the emergency point, unlike the fallback, which uses the
  // principal one.
  EXPECT_EQ(r.coef, 100.01 * std::pow(1.0001e6, -r.exp));
}

TEST(ReservoirRules, Settling) {
  // A diameter of zero or below is replaced by 10 um; a positive one passes through unchanged.
  EXPECT_EQ(reservoir_median_diameter_um(0), 10);
  EXPECT_EQ(reservoir_median_diameter_um(-1), 10);
  EXPECT_EQ(reservoir_median_diameter_um(4), 4);
  // (10 um / 1000)^2 x 9864 in single precision
  EXPECT_NEAR(reservoir_settling_velocity(10), 0.9864, 1e-7);
  // The product is formed in float and widened afterwards; computing it in double would give other
  // low bits.
  EXPECT_EQ(reservoir_settling_velocity(10), static_cast<double>(0.01f * 0.01f * 9864.0f));
  EXPECT_NEAR(reservoir_settling_decay(10, 0), std::exp(-1.84), 1e-7);
  EXPECT_EQ(reservoir_settling_decay(10, 0), std::exp(-single(0.184f) * 10));
  // A second argument of 0 leaves the exponent undivided, about 0.159; 24 divides it, giving
  // exp(-0.0767), about 0.926.
  EXPECT_EQ(reservoir_settling_decay(10, 24), std::exp(-single(0.184f) * 10 / 24));
}

}  // namespace
}  // namespace velk
