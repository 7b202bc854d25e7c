// The daily climate driver: what the HRUs of a subbasin share, the PET file,
// the climate-change adjustments and the elevation bands.
#include "weather/daily_climate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/random.h"
#include "fileio/file_error.h"
#include "input/readers.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"
#include "weather/generated_precipitation.h"
#include "weather/generated_weather.h"
#include "weather_state.h"

namespace velk {
namespace {

using testing::seeds_of;
using testing::weather_state;

TEST(DailyClimate, HrusOfASubbasinShareItsGeneratedWeather) {
  // Subbasin 1 of three HRUs, subbasin 2 of two; hourly steps so that the
  // storm and the radiation shares are shared too.
  auto s = weather_state({.hrus_per_subbasin = {3, 2}, .steps_per_day = 24},
                         {.wet_after_dry = 1, .wet_after_wet = 1});
  const auto start = seeds_of(*s, 2);
  for (int n = 0; n < 30; ++n) {
    testing::simulate_weather_day(*s, n);
    const hru_state& hru = s->hru_state;
    for (int j : {2, 3, 5}) {
      const int first = j == 5 ? 4 : 1;
      EXPECT_EQ(hru.PRECIP(j), hru.PRECIP(first)) << j;
      EXPECT_EQ(hru.TMP_MX(j), hru.TMP_MX(first)) << j;
      EXPECT_EQ(hru.TMP_MN(j), hru.TMP_MN(first)) << j;
      EXPECT_EQ(hru.TMP_AV(j), hru.TMP_AV(first)) << j;
      EXPECT_EQ(hru.SOLAR(j), hru.SOLAR(first)) << j;
      EXPECT_EQ(hru.max_solar_radiation_mj_m2(j), hru.max_solar_radiation_mj_m2(first)) << j;
      EXPECT_EQ(hru.day_length_h(j), hru.day_length_h(first)) << j;
      EXPECT_EQ(hru.wet_dry_state(j), hru.wet_dry_state(first)) << j;
      EXPECT_EQ(hru.relative_humidity(j), hru.relative_humidity(first)) << j;
      EXPECT_EQ(hru.wind_speed_m_s(j), hru.wind_speed_m_s(first)) << j;
      for (int k = 1; k <= 24; ++k) {
        EXPECT_EQ(s->hru_substep.precip_mm(j, k), s->hru_substep.precip_mm(first, k)) << j;
        EXPECT_EQ(s->hru_substep.radiation_fraction(j, k),
                  s->hru_substep.radiation_fraction(first, k))
            << j;
      }
    }
    EXPECT_GT(hru.PRECIP(1), 0);
    EXPECT_GT(hru.wind_speed_m_s(1), 0);
    EXPECT_DOUBLE_EQ(hru.TMP_AV(1), (hru.TMP_MX(1) + hru.TMP_MN(1)) / 2);
    double steps = 0;
    for (int k = 1; k <= 24; ++k) steps += s->hru_substep.precip_mm(1, k);
    EXPECT_NEAR(steps, hru.PRECIP(1), 1e-9) << "day " << n;
  }
  // The later HRUs draw no random numbers.
  for (int j : {2, 3, 5}) EXPECT_EQ(seeds_of(*s, j), start) << j;
  EXPECT_NE(seeds_of(*s, 1), start);
  EXPECT_NE(seeds_of(*s, 4), start);
}

TEST(DailyClimate, FirstDayDrawsEachVariableFromItsOwnStreamInOrder) {
  // With a shuffled stream table (seed cycles 3) the day of one generating HRU
  // is replayed from its seeds: wet/dry (role 1), amount (3), the three
  // residuals (8, 9, 2), humidity (7), wind (5).
  for (std::int32_t cycles : {0, 3}) {
    auto s = weather_state({}, {.wet_after_dry = 1, .wet_after_wet = 1});
    s->run_control.random_generator_cycles = cycles;
    init_weather_seeds(*s);
    std::vector<std::int32_t> seed = seeds_of(*s, 1);
    const Table<std::int32_t, 1>& order = s->run_control.seed_stream_order;
    auto stream = [&](int role) -> std::int32_t& {
      return seed[static_cast<std::size_t>(order(role) - 1)];
    };
    const hru_state& start = s->hru_state;
    double precip_spare = start.precip_spare_uniform(1);
    double tmax_spare = start.tmax_spare_uniform(1);
    double tmin_spare = start.tmin_spare_uniform(1);
    double solar_spare = start.radiation_spare_uniform(1);

    draw_uniform_random(stream(seed_role::wet_dry_day));  // below p = 1: wet
    const double precip =
        wet_day_amount({.mean_mm = 8, .sd_mm = 6, .skew = 1.5},
                       draw_uniform_random(stream(seed_role::precipitation_amount)), precip_spare);
    const double u_max = draw_uniform_random(stream(seed_role::max_temperature));
    const double e1 = draw_normal_deviate(tmax_spare, u_max);
    const double u_min = draw_uniform_random(stream(seed_role::min_temperature));
    const double e2 = draw_normal_deviate(tmin_spare, u_min);
    const double u_sol = draw_uniform_random(stream(seed_role::solar_radiation));
    const double e3 = draw_normal_deviate(solar_spare, u_sol);
    const WeatherResiduals x = correlate_residuals({0, 0, 0}, {e1, e2, e3});
    const double w = testing::stationary_wet_fraction(1, 1);
    const DailyTemperatures t = generated_temperatures({20, 10, 3, 2, w, true, x[0], x[1]});
    const HumidityTriangle h = humidity_triangle(0.7, w, true);
    const double rh = sample_triangular_distribution(h.lower, h.mode, h.upper,
                                                     stream(seed_role::relative_humidity));
    const double wind = generated_wind_speed(3, draw_uniform_random(stream(seed_role::wind_speed)));

    testing::simulate_weather_day(*s, 0);
    const hru_state& hru = s->hru_state;
    EXPECT_EQ(hru.PRECIP(1), precip) << cycles;
    EXPECT_EQ(hru.TMP_MX(1), t.tmax_c) << cycles;
    EXPECT_EQ(hru.TMP_MN(1), t.tmin_c) << cycles;
    EXPECT_EQ(hru.wgen_residuals(wgen_residual::solar, 1), x[2]) << cycles;
    EXPECT_EQ(hru.relative_humidity(1), std::min(0.99, std::max(0.01, rh))) << cycles;
    EXPECT_EQ(hru.wind_speed_m_s(1), wind) << cycles;
    EXPECT_EQ(seeds_of(*s, 1), seed) << cycles;
  }
}

TEST(DailyClimate, EachSubbasinAndMonthUsesItsOwnStatistics) {
  // Two subbasins of one HRU each; the statistics differ by month and by
  // subbasin. Both HRUs start from the same seeds and draw alike, so their
  // values differ only through the statistics.
  auto s = weather_state({.hrus_per_subbasin = {1, 1}}, {.tmax_sd_c = 0, .tmin_sd_c = 0});
  s->run_control.rain_distribution = 1;
  subbasin_month& m = s->subbasin_month;
  for (int i = 1; i <= 2; ++i) {
    for (int mon = 1; mon <= 12; ++mon) {
      const double wet = mon % 2 == 0 ? 1 : 0;  // even months wet, odd months dry
      for (int k = 1; k <= 3; ++k) m.wet_day_probabilities(k, mon, i) = wet;
      m.tmax_mean_c(mon, i) = 10 * i + mon;
      m.tmin_mean_c(mon, i) = 10 * i + mon - 10;
      m.precip_stats(mon, 1, i) = 10 * i + mon;
      m.wind_mean_m_s(mon, i) = i * mon;
    }
  }
  for (int n = 0; n < 365; ++n) {
    testing::simulate_weather_day(*s, n);
    const int mon = s->simulation_clock.month;
    const std::string where = "day " + std::to_string(n + 1);
    const hru_state& hru = s->hru_state;
    for (int j = 1; j <= 2; ++j) {
      // Wet months: the mean plus half the range, less half the range.
      EXPECT_DOUBLE_EQ(hru.TMP_MX(j), 10 * j + mon) << where;
      EXPECT_DOUBLE_EQ(hru.TMP_MN(j), 10 * j + mon - 10) << where;
      EXPECT_EQ(hru.PRECIP(j) > 0, mon % 2 == 0) << where;
    }
    if (hru.PRECIP(1) > 1) {
      EXPECT_DOUBLE_EQ(hru.PRECIP(2) / hru.PRECIP(1), (20.0 + mon) / (10.0 + mon)) << where;
    }
    EXPECT_DOUBLE_EQ(hru.wind_speed_m_s(2), 2 * hru.wind_speed_m_s(1)) << where;
  }
}

TEST(DailyClimate, WithMeasuredTemperatureOnlyTheGeneratedFieldsAreShared) {
  testing::ScratchDir dir;
  testing::WorkingDirectory cd(dir.path());
  dir.write("t.tmp", "t\nt\nt\nElev         100       200\n2001  1 11.0  1.0 22.0  2.0\n");
  auto s = weather_state({.hrus_per_subbasin = {2}, .gages = 2});
  // The subbasin reads gage 1; HRU 2's values are those of the subbasin's gage.
  run_control& run = s->run_control;
  run.temp_source = weather_source::measured;
  run.temp_file_count = 1;
  run.temp_gages_per_file = run.temp_gage_total = 2;
  run.temp_file_names(1) = FixedText<13>("t.tmp");
  open_measured_weather_files(*s);
  testing::simulate_weather_day(*s, 0);
  const hru_state& hru = s->hru_state;
  EXPECT_EQ(hru.TMP_MX(1), 11);
  EXPECT_EQ(hru.TMP_MX(2), 11);
  EXPECT_EQ(hru.TMP_AV(2), 6);
  EXPECT_EQ(hru.SOLAR(2), hru.SOLAR(1));
  EXPECT_GT(hru.SOLAR(1), 0);
}

TEST(DailyClimate, ClimateChangeAdjustments) {
  struct Case {
    const char* name;
    double rain_pct, warming_c, radiation, humidity;
    double precip, tmax, solar, rh;
  };
  // Before the changes: 10 mm, 20 deg C, 15 MJ/m2, humidity 0.5.
  const Case cases[] = {
      {"none: humidity is still clipped", 0, 0, 0, 0, 10, 20, 15, 0.5},
      {"rain -100 %", -100, 0, 0, 0, 0, 20, 15, 0.5},
      {"rain +50 %, warmer by 2", 50, 2, 0, 0, 15, 22, 15, 0.5},
      {"radiation cut below 0", 0, 0, -20, 0, 10, 20, 0, 0.5},
      {"humidity +1: 0.99", 0, 0, 0, 1, 10, 20, 15, 0.99},
      {"humidity -1: 0.01", 0, 0, 0, -1, 10, 20, 15, 0.01},
  };
  for (const Case& c : cases) {
    auto s = weather_state({.steps_per_day = 2});
    subbasin_month& m = s->subbasin_month;
    m.rainfall_change_pct(1, 1) = c.rain_pct;
    m.temperature_change_c(1, 1) = c.warming_c;
    m.radiation_change(1, 1) = c.radiation;
    m.humidity_change(1, 1) = c.humidity;
    hru_state& hru = s->hru_state;
    hru.PRECIP(1) = 10;
    s->hru_substep.precip_mm(1, 1) = 4;
    s->hru_substep.precip_mm(1, 2) = 6;
    hru.TMP_MX(1) = 20;
    hru.TMP_MN(1) = 10;
    hru.TMP_AV(1) = 15;
    hru.SOLAR(1) = 15;
    hru.relative_humidity(1) = 0.5;
    apply_climate_change(*s, 1);
    EXPECT_DOUBLE_EQ(hru.PRECIP(1), c.precip) << c.name;
    EXPECT_DOUBLE_EQ(s->hru_substep.precip_mm(1, 1) + s->hru_substep.precip_mm(1, 2), c.precip)
        << c.name;
    EXPECT_DOUBLE_EQ(hru.TMP_MX(1), c.tmax) << c.name;
    EXPECT_DOUBLE_EQ(hru.TMP_MN(1), c.tmax - 10) << c.name;
    EXPECT_DOUBLE_EQ(hru.TMP_AV(1), c.tmax - 5) << c.name;
    EXPECT_DOUBLE_EQ(hru.SOLAR(1), c.solar) << c.name;
    EXPECT_DOUBLE_EQ(hru.relative_humidity(1), c.rh) << c.name;
  }
}

TEST(DailyClimate, EachHruTakesItsOwnSubbasinsAdjustments) {
  // HRUs of subbasins 1, 1, 2, 1: subbasin 1 is 50 % wetter, 2 deg C warmer,
  // 1 MJ/m2 darker and 0.1 more humid; subbasin 2 is 50 % drier, 1 deg C
  // cooler, 2 MJ/m2 brighter and 0.2 less humid, and has one band 1000 m
  // above its station at -6 deg C per km. The twin has neither, so each HRU's
  // values are the twin's moved by its own subbasin's amounts.
  auto s = weather_state({.hrus_per_subbasin = {2, 1, 1}});
  auto twin = weather_state({.hrus_per_subbasin = {2, 1, 1}});
  for (ModelState* state : {s.get(), twin.get()}) state->hru_state.subbasin(4) = 1;
  struct Change {
    double rain_pct, warming_c, radiation, humidity, band_dt;
  };
  const Change changes[] = {{50, 2, -1, 0.1, 0}, {-50, -1, 2, -0.2, -6}};
  for (std::int32_t i = 1; i <= 2; ++i) {
    const Change& c = changes[i - 1];
    subbasin_month& m = s->subbasin_month;
    m.rainfall_change_pct(i, 1) = c.rain_pct;
    m.temperature_change_c(i, 1) = c.warming_c;
    m.radiation_change(i, 1) = c.radiation;
    m.humidity_change(i, 1) = c.humidity;
  }
  s->subbasin_state.weather_station_elev_m(2) = 500;
  s->subbasin_state.temperature_lapse_rate(2) = -6;
  s->elevation_band.elevation_m(1, 2) = 1500;
  s->elevation_band.area_fraction(1, 2) = 1;
  for (int b = 2; b <= 10; ++b) s->elevation_band.area_fraction(b, 2) = -1;

  testing::simulate_weather_day(*s, 0);
  testing::simulate_weather_day(*twin, 0);
  const hru_state& hru = s->hru_state;
  const hru_state& plain = twin->hru_state;
  for (int j = 1; j <= 4; ++j) {
    const Change& c = changes[hru.subbasin(j) - 1];
    const double dt = c.warming_c + c.band_dt;
    EXPECT_DOUBLE_EQ(hru.PRECIP(j), plain.PRECIP(j) * (1 + c.rain_pct / 100)) << j;
    EXPECT_DOUBLE_EQ(hru.TMP_MX(j), plain.TMP_MX(j) + dt) << j;
    EXPECT_DOUBLE_EQ(hru.TMP_MN(j), plain.TMP_MN(j) + dt) << j;
    EXPECT_DOUBLE_EQ(hru.TMP_AV(j), plain.TMP_AV(j) + dt) << j;
    EXPECT_DOUBLE_EQ(hru.SOLAR(j), plain.SOLAR(j) + c.radiation) << j;
    EXPECT_DOUBLE_EQ(hru.relative_humidity(j), plain.relative_humidity(j) + c.humidity) << j;
  }
}

TEST(DailyClimate, ElevationBands) {
  // Station at 1500 m; lapse rates -6 deg C and +4 mm per km. A band at
  // 1000 m is 3 deg C warmer and 2 mm drier, one at 2000 m 3 deg C cooler and
  // 2 mm wetter. Day: 20 / 10 / 15 deg C, 10 mm in two steps of 4 and 6 mm.
  struct Case {
    const char* name;
    std::vector<double> fractions;  // bands 1..n, then -1
    std::vector<double> elevations;
    double precip;
    double tav, tmx, tmn, pcp;
    double step_factor;
  };
  const Case cases[] = {
      {"0.6 at 1000 m, 0.4 at 2000 m",
       {0.6, 0.4},
       {1000, 2000},
       10,
       0.6 * 18 + 0.4 * 12,
       0.6 * 23 + 0.4 * 17,
       0.6 * 13 + 0.4 * 7,
       0.6 * 8 + 0.4 * 12,
       1 + (0.6 * -2 + 0.4 * 2) / 10},
      // Fractions adding up to 0.5 are not normalised: 0.3 x 18 + 0.2 x 12 = 7.8,
      // 0.3 x 23 + 0.2 x 17 = 10.3, 0.3 x 13 + 0.2 x 7 = 5.3, 0.3 x 8 + 0.2 x 12
      // = 4.8 mm; steps x (1 + (0.3 x -2 + 0.2 x 2) / 10) = 0.98.
      {"fractions summing to 0.5", {0.3, 0.2}, {1000, 2000}, 10, 7.8, 10.3, 5.3, 4.8, 0.98},
      // A band of fraction 0 does not end the walk.
      {"a band of fraction 0", {0.6, 0, 0.4}, {1000, 1700, 2000}, 10, 15.6, 20.6, 10.6, 9.6, 0.96},
      // 0.005 mm is not above 0.01 mm: the bands stay dry and so does the day
      // (its steps of 0.002 and 0.003 mm are left as they are).
      {"drizzle becomes 0", {0.6, 0.4}, {1000, 2000}, 0.005, 15.6, 20.6, 10.6, 0, 1},
      // No band correction when band 1 has no elevation.
      {"band 1 at 0 m", {0.6, 0.4}, {0, 2000}, 10, 15, 20, 10, 10, 1},
  };
  for (const Case& c : cases) {
    auto s = weather_state({.steps_per_day = 2});
    s->subbasin_state.weather_station_elev_m(1) = 1500;
    s->subbasin_state.temperature_lapse_rate(1) = -6;
    s->subbasin_state.precip_lapse_rate(1) = 4;
    elevation_band& band = s->elevation_band;
    for (std::size_t b = 0; b < c.fractions.size(); ++b) {
      band.area_fraction(static_cast<int>(b + 1), 1) = c.fractions[b];
      band.elevation_m(static_cast<int>(b + 1), 1) = c.elevations[b];
    }
    band.area_fraction(static_cast<int>(c.fractions.size() + 1), 1) = -1;
    band.elevation_m(static_cast<int>(c.fractions.size() + 1), 1) = 5000;
    hru_state& hru = s->hru_state;
    hru.TMP_MX(1) = 20;
    hru.TMP_MN(1) = 10;
    hru.TMP_AV(1) = 15;
    hru.PRECIP(1) = c.precip;
    const double step1 = c.precip * 0.4;
    const double step2 = c.precip * 0.6;
    s->hru_substep.precip_mm(1, 1) = step1;
    s->hru_substep.precip_mm(1, 2) = step2;
    apply_elevation_bands(*s, 1);
    EXPECT_NEAR(hru.TMP_AV(1), c.tav, 1e-12) << c.name;
    EXPECT_NEAR(hru.TMP_MX(1), c.tmx, 1e-12) << c.name;
    EXPECT_NEAR(hru.TMP_MN(1), c.tmn, 1e-12) << c.name;
    EXPECT_NEAR(hru.PRECIP(1), c.pcp, 1e-12) << c.name;
    EXPECT_NEAR(s->hru_substep.precip_mm(1, 1), step1 > 0.01 ? step1 * c.step_factor : step1, 1e-12)
        << c.name;
    EXPECT_NEAR(s->hru_substep.precip_mm(1, 2), step2 * c.step_factor, 1e-12) << c.name;
    if (c.elevations[0] > 0) {
      EXPECT_DOUBLE_EQ(s->hru_elevation_band.tmax_c(1, 1), 23) << c.name;
      EXPECT_EQ(s->hru_elevation_band.tmax_c(static_cast<int>(c.fractions.size() + 1), 1), 0)
          << c.name << ": bands after the end stay 0";
    } else {
      EXPECT_EQ(s->hru_elevation_band.tmax_c(1, 1), 0) << c.name;
    }
  }
}

TEST(DailyClimate, BandReferenceIsTheGageElevationForMeasuredWeather) {
  auto s = weather_state({.gages = 2});
  s->run_control.temp_source = weather_source::measured;
  s->subbasin_state.temperature_gage(1) = 2;
  s->weather_gage.temp_gage_elevation(2) = 500;
  s->subbasin_state.weather_station_elev_m(1) = 1500;
  s->subbasin_state.temperature_lapse_rate(1) = -6;
  s->elevation_band.area_fraction(1, 1) = 1;
  s->elevation_band.elevation_m(1, 1) = 1000;
  s->elevation_band.area_fraction(2, 1) = -1;
  s->hru_state.TMP_MX(1) = 20;
  apply_elevation_bands(*s, 1);
  EXPECT_DOUBLE_EQ(s->hru_state.TMP_MX(1), 17);  // 500 m above the gage
}

TEST(DailyClimate, WindOnlyForPenmanMonteithAndPetFromItsFile) {
  testing::ScratchDir dir;
  testing::WorkingDirectory cd(dir.path());
  dir.write("pet.pet", "PET file\n2000365  9.9\n2001  1  4.5\n2001  2  5.5\n");
  auto s = weather_state();
  s->basin_parameters.pet_method = pet_method::read_from_file;
  s->basin_parameters.pet_file_name = FixedText<13>("pet.pet");
  open_measured_weather_files(*s);
  const auto before = seeds_of(*s, 1);
  testing::simulate_weather_day(*s, 0);
  EXPECT_EQ(s->hru_state.wind_speed_m_s(1), 0);
  EXPECT_EQ(seeds_of(*s, 1)[4], before[4]) << "the wind seed does not advance";
  EXPECT_EQ(s->watershed_daily.pet_from_file, 4.5);
  testing::simulate_weather_day(*s, 1);
  EXPECT_EQ(s->watershed_daily.pet_from_file, 5.5);
  EXPECT_THROW(testing::simulate_weather_day(*s, 2), FileLayerError);
}

// An HRU of subbasin 0 does not generate its own weather: the generator would
// read the weather statistics of subbasin 0, and the subbasin tables begin at
// subbasin 1. It keeps the daily-reset zeros instead.
TEST(DailyClimate, HruOutsideEverySubbasinKeepsTheDailyZeros) {
  auto s = weather_state({.hrus_per_subbasin = {1, 1}});
  s->hru_state.subbasin(2) = 0;
  EXPECT_FALSE(s->subbasin_month.tmax_mean_c.contains({s->simulation_clock.month, 0}));
  EXPECT_FALSE(s->subbasin_state.Latitude.contains({0}));
  testing::simulate_weather_day(*s, 0);
  EXPECT_EQ(s->hru_state.TMP_MX(2), 0);
  EXPECT_EQ(s->hru_state.SOLAR(2), 0);
  EXPECT_NE(s->hru_state.TMP_MX(1), 0);
}

}  // namespace
}  // namespace velk
