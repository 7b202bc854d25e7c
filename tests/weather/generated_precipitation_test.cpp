// The precipitation generator: the wet/dry chain, wet-day amounts and the
// sub-daily storm, each drawing only from its own seeds.
#include "weather/generated_precipitation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/random.h"
#include "weather_state.h"

namespace velk {
namespace {

using testing::seeds_of;
using testing::weather_state;

// Seeds 1..10 that differ between two seed lists.
std::vector<int> changed_seeds(const std::vector<std::int32_t>& before,
                               const std::vector<std::int32_t>& after) {
  std::vector<int> changed;
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (before[k] != after[k]) changed.push_back(static_cast<int>(k + 1));
  }
  return changed;
}

TEST(GeneratedPrecipitation, EachDayDrawsOnlyFromItsOwnSeeds) {
  struct Case {
    const char* name;
    double wet_after_dry;
    int steps_per_day;
    std::vector<int> changed;  // seeds advanced (default stream order: role k is seed k)
  };
  const Case cases[] = {
      {"dry: only the wet/dry seed", 0, 0, {1}},
      {"wet: the wet/dry and amount seeds", 1, 0, {1, 3}},
      {"wet, sub-daily: and the storm's seed 10", 1, 24, {1, 3, 10}},
      {"dry, sub-daily: no storm", 0, 24, {1}},
  };
  for (const Case& c : cases) {
    auto s = weather_state({.steps_per_day = c.steps_per_day}, {.wet_after_dry = c.wet_after_dry});
    const auto before = seeds_of(*s, 1);
    generate_daily_precipitation(*s, 1);
    EXPECT_EQ(changed_seeds(before, seeds_of(*s, 1)), c.changed) << c.name;
    if (c.wet_after_dry == 0) {
      EXPECT_EQ(s->hru_state.PRECIP(1), 0) << c.name;
      for (int k = 1; k <= c.steps_per_day; ++k) EXPECT_EQ(s->hru_substep.precip_mm(1, k), 0);
    } else {
      EXPECT_GE(s->hru_state.PRECIP(1), 0.10000000149011612) << c.name;
    }
  }
}

TEST(GeneratedPrecipitation, WetDayAmounts) {
  struct Case {
    const char* name;
    WetDayAmountInputs in;
    double u;
    double spare;
    double expected;
  };
  // With spare uniform e^-0.5 and u = 0.25 (1/4 turn: cos = 0) the deviate is
  // 1 x cos(6.283185 x 0.25) ~ 0; with u = 0.5 it is -1.
  const double spare = std::exp(-0.5);
  const double z_half = std::cos(6.283185f * 0.5);
  const double g = 1.5 / 6;
  const double x = (z_half - g) * g + 1;
  const Case cases[] = {
      // Mixed exponential: (-ln u)^e x mean x factor.
      {"mixed exponential",
       {.distribution = 1, .mean_mm = 8, .exponent = 1.3, .exponent_factor = 0.9},
       std::exp(-2.0),
       0,
       std::pow(2.0, 1.3) * 8 * 0.9},
      // Skewed normal, deviate -1: ((2 x^3 - 2) sd / skew + mean) x factor.
      {"skewed normal",
       {.mean_mm = 8, .sd_mm = 6, .skew = 1.5, .amount_factor = 1.2},
       0.5,
       spare,
       ((2 * x * x * x - 2) * 6 / 1.5 + 8) * 1.2},
      // Zero skew: the normal distribution mean + sd z.
      {"zero skew",
       {.mean_mm = 8, .sd_mm = 6, .skew = 0, .amount_factor = 1},
       0.5,
       spare,
       8 + 6 * z_half},
      // Never below 0.1 mm (single).
      {"least amount",
       {.mean_mm = 0.01, .sd_mm = 0, .skew = 1, .amount_factor = 1},
       0.5,
       spare,
       0.10000000149011612},
  };
  for (const Case& c : cases) {
    double spare_uniform = c.spare;
    EXPECT_NEAR(wet_day_amount(c.in, c.u, spare_uniform), c.expected, 1e-9) << c.name;
    if (c.in.distribution == skewed_normal_rain) {
      EXPECT_EQ(spare_uniform, c.u) << c.name << ": the uniform is kept for the next wet day";
    }
  }
}

TEST(GeneratedPrecipitation, StormStepsAddUpToTheDaysRain) {
  struct Case {
    const char* name;
    double precip_mm;
    double concentration_time_h;
    int step_minutes;
    double largest_step_limit;  // no step holds more than the peak intensity over one step
  };
  const Case cases[] = {
      {"20 mm, hourly", 20, 2, 60, 20},
      {"20 mm, 30-minute steps", 20, 2, 30, 20},
      {"5 mm, short time of concentration", 5, 0.3, 15, 5},
      // A storm longer than 24 h is cut to 24 h at a peak of 0.191875 P per hour.
      {"cut to one day", 40, 12, 60, 0.1918750007947286 * 40 * (1 + 1e-12)},
  };
  for (const Case& c : cases) {
    for (std::int32_t seed0 : {1094585182, 12345, 987654321}) {
      std::int32_t seed = seed0;
      const auto steps = static_cast<std::size_t>(1440 / c.step_minutes);
      std::vector<double> out(steps, 0.0);
      double halfhour = 0;
      const std::int32_t reached =
          distribute_storm({.precip_mm = c.precip_mm,
                            .concentration_time_h = c.concentration_time_h,
                            .step_minutes = static_cast<double>(c.step_minutes),
                            .halfhour_fraction_mode = 0.2},
                           seed, out, halfhour);
      double sum = 0;
      for (double v : out) {
        EXPECT_GE(v, 0) << c.name;
        EXPECT_LE(v, c.largest_step_limit) << c.name;
        sum += v;
      }
      EXPECT_NEAR(sum, c.precip_mm, 1e-9) << c.name << " seed " << seed0;
      for (std::size_t k = static_cast<std::size_t>(reached); k < steps; ++k) {
        EXPECT_EQ(out[k], 0) << c.name << ": step " << k + 1 << " lies after the storm";
      }
      // Two draws of seed: the half-hour share and the time to peak.
      std::int32_t twice = seed0;
      draw_uniform_random(twice);
      draw_uniform_random(twice);
      EXPECT_EQ(seed, twice) << c.name;
      EXPECT_GE(halfhour, 0.0010000000474974513) << c.name;
      EXPECT_LE(halfhour, 0.9900000095367432) << c.name;
    }
  }
}

TEST(GeneratedPrecipitation, CutStormPeaksAtItsLimit) {
  // A storm that would last far beyond a day (long time of concentration) is
  // cut to 24 h; its cumulative curve then rises 0.191875 P per hour at the
  // peak, so the wettest hour holds close to that share.
  std::int32_t seed = 777;
  std::vector<double> out(24 * 60, 0.0);
  double halfhour = 0;
  const std::int32_t reached = distribute_storm({.precip_mm = 100,
                                                 .concentration_time_h = 20,
                                                 .step_minutes = 1,
                                                 .halfhour_fraction_mode = 0.1},
                                                seed, out, halfhour);
  ASSERT_EQ(reached, 24 * 60);
  // The last step takes what the falling limb leaves (about 1 % of the rain).
  double peak_minute = 0;
  for (int k = 0; k + 1 < reached; ++k) peak_minute = std::max(peak_minute, out[k]);
  EXPECT_NEAR(peak_minute * 60, 0.1918750007947286 * 100, 0.01 * 19.1875);
}

TEST(GeneratedPrecipitation, LongRunReproducesTheWetDayChain) {
  const double p_wd = 0.25;
  const double p_ww = 0.6;
  auto s = weather_state({}, {.wet_after_dry = p_wd, .wet_after_wet = p_ww});
  s->run_control.rain_distribution = 1;  // mixed exponential: mean amount is the mean
  const int days = 20000;
  int wet = 0, wet_after_wet = 0, after_wet = 0, wet_after_dry = 0, after_dry = 0;
  double amount = 0;
  bool previous_wet = false;
  for (int n = 0; n < days; ++n) {
    testing::simulate_weather_day(*s, n);
    const bool is_wet = s->hru_state.PRECIP(1) > 0;
    if (n > 0) {
      (previous_wet ? after_wet : after_dry) += 1;
      if (is_wet) (previous_wet ? wet_after_wet : wet_after_dry) += 1;
    }
    if (is_wet) {
      ++wet;
      amount += s->hru_state.PRECIP(1);
    }
    previous_wet = is_wet;
  }
  // Stationary fraction p_wd / (1 + p_wd - p_ww) = 0.3846; its standard error
  // over 20,000 correlated days is about 0.005.
  EXPECT_NEAR(static_cast<double>(wet) / days, testing::stationary_wet_fraction(p_wd, p_ww), 0.02);
  EXPECT_NEAR(static_cast<double>(wet_after_wet) / after_wet, p_ww, 0.03);
  EXPECT_NEAR(static_cast<double>(wet_after_dry) / after_dry, p_wd, 0.03);
  // Mean wet-day amount 8 mm (sd of the mean about 0.1 mm).
  EXPECT_NEAR(amount / wet, 8, 0.5);
}

TEST(GeneratedPrecipitation, LongRunSkewedNormalMeanAmount) {
  // With mean 10, sd 3 and skew 1 the amounts rarely reach the 0.1 mm floor;
  // the transformed normal has mean 10 - 2 sd / skew x (skew/6)^6 ~ 10.
  auto s = weather_state({}, {.precip_mean_mm = 10,
                              .precip_sd_mm = 3,
                              .precip_skew = 1,
                              .wet_after_dry = 1,
                              .wet_after_wet = 1});
  double sum = 0, sum2 = 0;
  const int days = 20000;
  for (int n = 0; n < days; ++n) {
    testing::simulate_weather_day(*s, n);
    sum += s->hru_state.PRECIP(1);
    sum2 += s->hru_state.PRECIP(1) * s->hru_state.PRECIP(1);
  }
  const double mean = sum / days;
  EXPECT_NEAR(mean, 10, 0.1);
  EXPECT_NEAR(std::sqrt(sum2 / days - mean * mean), 3, 0.15);
}

}  // namespace
}  // namespace velk
