#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/single.h"

namespace velk {
namespace {

TEST(DrawUniformRandom, FollowsTheMinimalStandardSequence) {
  struct Step {
    std::int32_t seed_after;
    double value;
  };
  std::int32_t seed = 748932582;
  const Step steps[] = {{908250607, 0.4229371470282765},
                        {654188973, 0.30463047943548277},
                        {1985280218, 0.9244681423621607}};
  for (const Step& step : steps) {
    const double u = draw_uniform_random(seed);
    EXPECT_EQ(seed, step.seed_after);
    EXPECT_DOUBLE_EQ(u, step.value);
  }
}

TEST(DrawUniformRandom, EdgeSeeds) {
  // Seed 1 multiplies out directly; the largest seed is -1 modulo 2147483647,
  // so its successor is 2147483647 - 16807 and takes the negative correction.
  struct Case {
    std::int32_t seed;
    std::int32_t seed_after;
    double value;
  };
  const Case cases[] = {{1, 16807, 7.826369259012501e-06},
                        {2147483646, 2147466840, 2147466840 * 4.656612875e-10},
                        {0, 0, 0.0}};
  for (const Case& c : cases) {
    std::int32_t seed = c.seed;
    const double u = draw_uniform_random(seed);
    EXPECT_EQ(seed, c.seed_after) << "from seed " << c.seed;
    EXPECT_DOUBLE_EQ(u, c.value) << "from seed " << c.seed;
  }
}

TEST(DrawUniformRandom, TenThousandStepsFromSeedOne) {
  std::int32_t seed = 1;
  double lowest = 1;
  double highest = 0;
  for (int i = 0; i < 10000; ++i) {
    const double u = draw_uniform_random(seed);
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  EXPECT_EQ(seed, 1043618065);
  EXPECT_GT(lowest, 0.0);
  EXPECT_LT(highest, 1.0);
}

// The generator against its definition: 16807 s mod 2147483647 for a seed
// from 0 up (worked in 64 bits), Schrage's 32-bit terms for a negative one;
// the uniform is the new seed times 4.656612875e-10. Seeds at the edges of
// Schrage's terms and of the fold of the product, and a long chain.
TEST(DrawUniformRandom, EverySeedStepsAsTheGeneratorIsDefined) {
  const auto expected_next = [](std::int32_t seed) {
    if (seed >= 0) return static_cast<std::int32_t>(std::int64_t{16807} * seed % 2147483647);
    const std::int32_t k = seed / 127773;
    std::int32_t next = 16807 * (seed - k * 127773) - 2836 * k;
    if (next < 0) next += 2147483647;
    return next;
  };
  std::vector<std::int32_t> seeds = {0,          1,          2,           127772,
                                     127773,     127774,     1073741823,  1073741824,
                                     2147466840, 2147483646, 2147483647,  -1,
                                     -127773,    -2147483647, -2147483647 - 1};
  std::int32_t chain = 748932582;
  for (int n = 0; n < 20000; ++n) {
    chain = expected_next(chain);
    seeds.push_back(chain);
  }
  for (const std::int32_t seed : seeds) {
    std::int32_t drawn = seed;
    const double u = draw_uniform_random(drawn);
    const std::int32_t next = expected_next(seed);
    EXPECT_EQ(drawn, next) << "from seed " << seed;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(u), std::bit_cast<std::uint64_t>(next * 4.656612875e-10))
        << "from seed " << seed;
  }
}

TEST(DrawNormalDeviate, UsesTheSinglePrecisionAngleConstant) {
  struct Case {
    double u1;
    double u2;
    double expected;
  };
  // sqrt(-2 ln u1) is 1 for u1 = exp(-0.5) and 2 for u1 = exp(-2). With
  // u2 = 0.25 the angle is 6.283185005187988 / 4, 7.549789954891874e-08 short
  // of pi / 2, so the cosine is that small number rather than 0.
  const Case cases[] = {{std::exp(-0.5), 0.0, 1.0},
                        {std::exp(-2.0), 0.0, 2.0},
                        {1.0, 0.3, 0.0},
                        {std::exp(-0.5), 0.25, 7.549789954891874e-08},
                        {std::exp(-2.0), 0.25, 2 * 7.549789954891874e-08}};
  for (const Case& c : cases) {
    EXPECT_NEAR(draw_normal_deviate(c.u1, c.u2), c.expected, 1e-15)
        << "u1 " << c.u1 << " u2 " << c.u2;
  }
  EXPECT_GT(draw_normal_deviate(std::exp(-0.5), 0.25), 7.5e-08);
}

TEST(SampleTriangularDistribution, BothLimbsAndTheLimits) {
  struct Case {
    double minimum, mode, maximum;
    std::int32_t seed;
    double expected;
  };
  // Seed 1 draws u = 7.83e-06, on the rising limb of (0.05, 0.25, 0.95):
  // x = 0.05 + sqrt(u 0.9 0.2), y = x 0.25 / (1.25 / 3). Seed 748932582 draws
  // u = 0.4229 > 0.2 / 0.9: x = 0.95 - sqrt((1 - u) 0.9 0.7). Seed 654188973
  // draws u = 0.9245 on (0.5, 0.9, 1): x = 0.9386, y = 1.056, capped at 0.99.
  // A mode of 0 rescales every sample to 0, raised to 0.001.
  const Case cases[] = {{0.05, 0.25, 0.95, 1, 0.030712143755139372},
                        {0.05, 0.25, 0.95, 748932582, 0.20822955475331198},
                        {0.5, 0.9, 1.0, 654188973, single(0.99f)},
                        {0.0, 0.0, 1.0, 748932582, single(0.001f)}};
  for (const Case& c : cases) {
    std::int32_t seed = c.seed;
    std::int32_t expected_seed = c.seed;
    draw_uniform_random(expected_seed);
    EXPECT_NEAR(sample_triangular_distribution(c.minimum, c.mode, c.maximum, seed), c.expected,
                1e-15)
        << "seed " << c.seed;
    EXPECT_EQ(seed, expected_seed) << "one draw per sample";
  }
}

TEST(SampleTriangularDistribution, MeanOfManyDrawsIsTheMode) {
  std::int32_t seed = 748932582;
  const int draws = 200000;
  double sum = 0;
  for (int i = 0; i < draws; ++i) {
    const double y = sample_triangular_distribution(0.05, 0.25, 0.95, seed);
    ASSERT_GE(y, 0.05 * 0.25 / (1.25 / 3));
    ASSERT_LE(y, 0.95 * 0.25 / (1.25 / 3));
    sum += y;
  }
  EXPECT_NEAR(sum / draws, 0.25, 0.002);
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// A first deviate of 0 counts as the smallest value the generator yields,
// 4.656612875e-10: sqrt(-2 ln 4.656612875e-10) = 6.5555416 times cos(2 pi u2).
TEST(DrawNormalDeviate, AFirstDeviateOfZeroStaysFinite) {
  struct Case {
    double u2;
    double expected;
  };
  const Case cases[] = {{0.0, 6.5555416}, {0.5, -6.5555416}};
  for (const Case& c : cases) {
    const double z = draw_normal_deviate(0.0, c.u2);
    EXPECT_TRUE(std::isfinite(z)) << "u2 " << c.u2;
    EXPECT_NEAR(z, c.expected, 1e-6) << "u2 " << c.u2;
  }
  std::int32_t seed = 0;
  EXPECT_TRUE(std::isfinite(draw_normal_deviate(draw_uniform_random(seed), 0.1)));
}

}  // namespace
}  // namespace velk
