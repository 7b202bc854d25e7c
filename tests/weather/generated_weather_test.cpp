// The temperature, radiation, humidity and wind generator: single-day values
// worked by hand, and long runs that reproduce the statistics they were given.
#include "weather/generated_weather.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/single.h"
#include "weather/solar_geometry.h"
#include "weather_state.h"

namespace velk {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// The generator's matrices as the rules give them (single precision).
const Matrix A{{{single(0.567f), single(0.086f), single(-0.002f)},
                {single(0.253f), single(0.504f), single(-0.050f)},
                {single(-0.006f), single(-0.039f), single(0.244f)}}};
const Matrix B{{{single(0.781f), 0, 0},
                {single(0.328f), single(0.637f), 0},
                {single(0.238f), single(-0.341f), single(0.873f)}}};

Matrix multiply(const Matrix& x, const Matrix& y) {
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += x[i][k] * y[k][j];
  return r;
}

Matrix transpose(const Matrix& x) {
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = x[j][i];
  return r;
}

// Stationary lag-0 covariance of x = A x' + B e with unit deviates:
// S = A S A^T + B B^T, by fixed-point iteration.
Matrix stationary_covariance() {
  const Matrix bbt = multiply(B, transpose(B));
  Matrix cov = bbt;
  for (int n = 0; n < 200; ++n) {
    Matrix next = multiply(multiply(A, cov), transpose(A));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) next[i][j] += bbt[i][j];
    cov = next;
  }
  return cov;
}

TEST(GeneratedWeather, ResidualsCombineYesterdayAndTodayByTheMatrices) {
  const WeatherResiduals previous{1, -2, 0.5};
  const WeatherResiduals deviates{0.3, 0.1, -1};
  const WeatherResiduals x = correlate_residuals(previous, deviates);
  for (int i = 0; i < 3; ++i) {
    double expected = 0;
    for (int k = 0; k < 3; ++k) expected += A[i][k] * previous[k] + B[i][k] * deviates[k];
    EXPECT_NEAR(x[i], expected, 1e-14) << i;
  }
}

TEST(GeneratedWeather, TemperaturesOfADay) {
  struct Case {
    const char* name;
    TemperatureInputs in;
    double tmax, tmin;
  };
  const Case cases[] = {
      // Means 20/10, wet-day fraction 0.3: dry 20 + 0.3 x 5, wet 5 less.
      {"dry, residuals 0", {20, 10, 3, 2, 0.3, false, 0, 0}, 21.5, 10},
      {"wet, residuals 0", {20, 10, 3, 2, 0.3, true, 0, 0}, 16.5, 10},
      {"residuals scale the deviations", {20, 10, 3, 2, 0.3, false, 1, -0.5}, 24.5, 9},
      // A maximum below the minimum: the minimum is 20 % of |max| below it.
      {"maximum below minimum", {-5, 10, 0, 0, 0, false, 0, 0}, -5, -5 - 0.20000000298023224 * 5},
  };
  for (const Case& c : cases) {
    const DailyTemperatures t = generated_temperatures(c.in);
    EXPECT_DOUBLE_EQ(t.tmax_c, c.tmax) << c.name;
    EXPECT_DOUBLE_EQ(t.tmin_c, c.tmin) << c.name;
  }
}

TEST(GeneratedWeather, RadiationHumidityWindAndVapourPressure) {
  // Dry-day mean 18 / (1 - 0.15) with wet fraction 0.3; residual 1 moves a
  // quarter of the way to the clear-sky value 30.
  const double dry = 18 / (1 - 0.15);
  EXPECT_DOUBLE_EQ(generated_solar_radiation({18, 0.3, false, 30, 1}), dry + 0.25 * (30 - dry));
  EXPECT_DOUBLE_EQ(generated_solar_radiation({18, 0.3, true, 30, 0}), 0.5 * dry);
  // At or below 0: 5 % of the clear-sky value.
  EXPECT_DOUBLE_EQ(generated_solar_radiation({18, 0.3, false, 30, -10}), 0.05000000074505806 * 30);

  // Monthly 0.1, wet fraction 0.2: (0.1 - 0.18) / 0.82 < 0.05, so half of 0.1.
  const HumidityTriangle dry_day = humidity_triangle(0.1, 0.2, false);
  EXPECT_DOUBLE_EQ(dry_day.mode, 0.05);
  EXPECT_DOUBLE_EQ(dry_day.upper, 0.05 - std::exp(0.05 - 1) * (0.05 - 1));
  EXPECT_DOUBLE_EQ(dry_day.lower, (1 - std::exp(-0.05)) * 0.05);
  const HumidityTriangle wet_day = humidity_triangle(0.1, 0.2, true);
  EXPECT_DOUBLE_EQ(wet_day.mode, 0.10000000149011612 * 0.05 + 0.8999999761581421);

  // u = e^-1: (-ln u)^0.3 = 1, the monthly mean.
  EXPECT_DOUBLE_EQ(generated_wind_speed(3.5, std::exp(-1.0)), 3.5);
  // u = e^-2 and e^-0.5: 2^0.3 = 1.23114442 and 0.5^0.3 = 0.81225239 with the
  // single-precision 0.3 (0.30000001192), giving 4.30900548 and 2.84288336;
  // the exponent 0.3 in double precision would give 4.30900545.
  EXPECT_NEAR(generated_wind_speed(3.5, std::exp(-2.0)), 4.30900548, 1e-8);
  EXPECT_NEAR(generated_wind_speed(3.5, std::exp(-0.5)), 2.84288336, 1e-8);

  EXPECT_NEAR(compute_saturation_vapour_pressure(0), 0.6110, 5e-4);
  EXPECT_DOUBLE_EQ(compute_saturation_vapour_pressure(0),
                   std::exp(-116.9000015258789 / 237.3000030517578));
  EXPECT_EQ(compute_saturation_vapour_pressure(-237.3000030517578), 0);
}

TEST(GeneratedWeather, HumidityTrianglesOfModesMetBefore) {
  // Twice over in turn, dry and wet days of two months (wet fraction 0.2, so
  // wf = 0.9 x 0.2 = 0.18 in single precision): the dry mode is
  // (h - wf) / (1 - wf), the wet one 0.1 of it plus 0.9, and the limits
  // m - e^(m - 1) (m - 1) and (1 - e^-m) m.
  const double wf = single(0.9f) * 0.2;
  struct Case {
    double monthly;
    bool wet;
    double mode;
  };
  const Case cases[] = {{0.7, false, (0.7 - wf) / (1 - wf)},
                        {0.7, true, single(0.1f) * ((0.7 - wf) / (1 - wf)) + single(0.9f)},
                        {0.5, false, (0.5 - wf) / (1 - wf)},
                        {0.5, true, single(0.1f) * ((0.5 - wf) / (1 - wf)) + single(0.9f)}};
  for (int pass = 1; pass <= 2; ++pass) {
    for (const Case& c : cases) {
      const HumidityTriangle t = humidity_triangle(c.monthly, 0.2, c.wet);
      const double m = c.mode;
      EXPECT_DOUBLE_EQ(t.mode, m) << c.monthly << " " << c.wet << " pass " << pass;
      EXPECT_DOUBLE_EQ(t.upper, m - std::exp(m - 1) * (m - 1)) << c.monthly << " " << c.wet;
      EXPECT_DOUBLE_EQ(t.lower, (1 - std::exp(-m)) * m) << c.monthly << " " << c.wet;
    }
  }
}

TEST(GeneratedWeather, ZeroDeviationsGiveTheSameTemperaturesEveryDay) {
  auto s = testing::weather_state({}, {.tmax_sd_c = 0, .tmin_sd_c = 0});
  const double w = testing::stationary_wet_fraction(0.25, 0.6);
  for (int n = 0; n < 400; ++n) {
    testing::simulate_weather_day(*s, n);
    const bool wet = s->hru_state.PRECIP(1) > 0;
    EXPECT_DOUBLE_EQ(s->hru_state.TMP_MX(1), 20 + w * 5 - (wet ? 5 : 0)) << "day " << n;
    EXPECT_DOUBLE_EQ(s->hru_state.TMP_MN(1), 10) << "day " << n;
  }
}

TEST(GeneratedWeather, LongRunResidualsHaveTheCorrelationsOfTheMatrices) {
  auto s = testing::weather_state();
  const int days = 40000;
  std::array<double, 3> mean{};
  Matrix lag0{}, lag1{};
  std::array<double, 3> prev{};
  std::vector<std::array<double, 3>> x(static_cast<std::size_t>(days));
  for (int n = 0; n < days; ++n) {
    generate_correlated_weather_residuals(*s, 1);
    for (int k = 0; k < 3; ++k)
      x[static_cast<std::size_t>(n)][k] = s->hru_state.wgen_residuals(k + 1, 1);
  }
  for (const auto& v : x)
    for (int k = 0; k < 3; ++k) mean[k] += v[k] / days;
  for (int n = 0; n < days; ++n) {
    const auto& v = x[static_cast<std::size_t>(n)];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        lag0[i][j] += (v[i] - mean[i]) * (v[j] - mean[j]) / days;
        if (n > 0) lag1[i][j] += (v[i] - mean[i]) * (prev[j] - mean[j]) / (days - 1);
      }
    prev = v;
  }
  const Matrix cov = stationary_covariance();
  const Matrix cov1 = multiply(A, cov);  // E[x_t x_{t-1}^T] = A S
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(mean[i], 0, 0.03) << i;
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(lag0[i][j], cov[i][j], 0.03) << "lag 0, " << i << "," << j;
      EXPECT_NEAR(lag1[i][j], cov1[i][j], 0.03) << "lag 1, " << i << "," << j;
    }
  }
}

TEST(GeneratedWeather, AdvancingTheResidualStreamsDrawsWhatTheResidualsDraw) {
  // With the default and a shuffled stream table, HRU 2 of one twin computes
  // its residuals and of the other only advances the streams: the seeds and
  // the spare uniforms of the next day's pairs agree day by day.
  for (std::int32_t cycles : {0, 3}) {
    auto full = testing::weather_state({.hrus_per_subbasin = {2}});
    auto bare = testing::weather_state({.hrus_per_subbasin = {2}});
    for (ModelState* s : {full.get(), bare.get()}) {
      s->run_control.random_generator_cycles = cycles;
      init_weather_seeds(*s);
    }
    for (int day = 1; day <= 3; ++day) {
      generate_correlated_weather_residuals(*full, 2);
      advance_residual_streams(*bare, 2);
      const hru_state& f = full->hru_state;
      const hru_state& b = bare->hru_state;
      EXPECT_EQ(testing::seeds_of(*bare, 2), testing::seeds_of(*full, 2)) << cycles << " " << day;
      EXPECT_EQ(b.tmax_spare_uniform(2), f.tmax_spare_uniform(2)) << cycles << " " << day;
      EXPECT_EQ(b.tmin_spare_uniform(2), f.tmin_spare_uniform(2)) << cycles << " " << day;
      EXPECT_EQ(b.radiation_spare_uniform(2), f.radiation_spare_uniform(2)) << cycles << " " << day;
    }
    // HRU 1 drew nothing.
    EXPECT_EQ(testing::seeds_of(*bare, 1), testing::seeds_of(*full, 1)) << cycles;
  }
}

TEST(GeneratedWeather, AdvancingManyHrusDrawsWhatAdvancingEachDraws) {
  // One twin advances HRUs one by one through advance_residual_streams, the
  // other through one ResidualStreamAdvance made for all of them: with the
  // default and a shuffled stream table, and seeds at the generator's edges
  // (0 stays 0), every seed and spare uniform agrees bit for bit, day by day.
  constexpr int hrus = 5;
  const std::array<std::int32_t, 6> edge_seeds{0, 1, 127772, 127773, 2147483646, 2147483647};
  for (std::int32_t cycles : {0, 3}) {
    auto one = testing::weather_state({.hrus_per_subbasin = {2, 3}});
    auto many = testing::weather_state({.hrus_per_subbasin = {2, 3}});
    for (ModelState* s : {one.get(), many.get()}) {
      s->run_control.random_generator_cycles = cycles;
      init_weather_seeds(*s);
      for (int j = 2; j <= hrus; ++j) {
        for (int k = 1; k <= 9; ++k) {
          s->hru_state.random_seeds(k, j) = edge_seeds[static_cast<std::size_t>(k + j) % 6];
        }
      }
    }
    for (int day = 1; day <= 3; ++day) {
      for (int j = 1; j <= hrus; ++j) advance_residual_streams(*one, j);
      const ResidualStreamAdvance advance(*many);
      for (int j = 1; j <= hrus; ++j) advance(j);
      const hru_state& o = one->hru_state;
      const hru_state& m = many->hru_state;
      for (int j = 1; j <= hrus; ++j) {
        EXPECT_EQ(testing::seeds_of(*many, j), testing::seeds_of(*one, j)) << cycles << " " << j;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(m.tmax_spare_uniform(j)),
                  std::bit_cast<std::uint64_t>(o.tmax_spare_uniform(j)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(m.tmin_spare_uniform(j)),
                  std::bit_cast<std::uint64_t>(o.tmin_spare_uniform(j)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(m.radiation_spare_uniform(j)),
                  std::bit_cast<std::uint64_t>(o.radiation_spare_uniform(j)));
      }
    }
  }
}

TEST(GeneratedWeather, LongRunTemperaturesKeepTheirMonthlyMeansAndDeviations) {
  auto s = testing::weather_state(
      {}, {.tmax_mean_c = 25, .tmin_mean_c = 8, .tmax_sd_c = 4, .tmin_sd_c = 3});
  const Matrix cov = stationary_covariance();
  const double w = testing::stationary_wet_fraction(0.25, 0.6);
  // Dry days: mean 25 + w x 8.5, deviation 4 sqrt(S11); the minimum 8, 3 sqrt(S22)
  // (the maximum lies below the minimum too rarely to count).
  double sx = 0, sx2 = 0, sn = 0, sn2 = 0, all_max = 0;
  int dry = 0;
  const int days = 30000;
  for (int n = 0; n < days; ++n) {
    testing::simulate_weather_day(*s, n);
    all_max += s->hru_state.TMP_MX(1) / days;
    if (s->hru_state.PRECIP(1) > 0) continue;
    ++dry;
    sx += s->hru_state.TMP_MX(1);
    sx2 += s->hru_state.TMP_MX(1) * s->hru_state.TMP_MX(1);
    sn += s->hru_state.TMP_MN(1);
    sn2 += s->hru_state.TMP_MN(1) * s->hru_state.TMP_MN(1);
  }
  const double mx = sx / dry, mn = sn / dry;
  EXPECT_NEAR(mx, 25 + w * 8.5, 0.1);
  EXPECT_NEAR(std::sqrt(sx2 / dry - mx * mx), 4 * std::sqrt(cov[0][0]), 0.1);
  EXPECT_NEAR(mn, 8, 0.1);
  EXPECT_NEAR(std::sqrt(sn2 / dry - mn * mn), 3 * std::sqrt(cov[1][1]), 0.1);
  // Over all days the wet-day cooling and the wet-fraction warming cancel.
  EXPECT_NEAR(all_max, 25, 0.15);
}

TEST(GeneratedWeather, LongRunRadiationHumidityAndWindMeans) {
  auto s = testing::weather_state(
      {}, {.solar_mean_mj_m2 = 15, .humidity_mean = 0.6, .wind_mean_m_s = 4});
  double wind = 0, humidity_dry = 0;
  int dry = 0;
  const int days = 20000;
  for (int n = 0; n < days; ++n) {
    testing::simulate_weather_day(*s, n);
    wind += s->hru_state.wind_speed_m_s(1) / days;
    EXPECT_GE(s->hru_state.SOLAR(1), 0) << n;
    EXPECT_GE(s->hru_state.relative_humidity(1), 0.01) << n;
    EXPECT_LE(s->hru_state.relative_humidity(1), 0.99) << n;
    if (s->hru_state.PRECIP(1) == 0) {
      ++dry;
      humidity_dry += s->hru_state.relative_humidity(1);
    }
  }
  // Wind: mean x E[(-ln u)^0.3] = mean x Gamma(1.3).
  EXPECT_NEAR(wind, 4 * std::tgamma(1.3), 0.03);
  // Dry-day humidity: the triangular sample is rescaled to have the mode as
  // its mean: (0.6 - 0.9 w) / (1 - 0.9 w).
  const double wf = 0.8999999761581421 * testing::stationary_wet_fraction(0.25, 0.6);
  EXPECT_NEAR(humidity_dry / dry, (0.6 - wf) / (1 - wf), 0.01);
}

}  // namespace
}  // namespace velk
