#include "input/subbasin_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "fileio/unit_numbers.h"
#include "input_fixture.h"

namespace velk {
namespace {

using testing::layer_row;
using testing::lj;
using testing::rj;

std::string reals8(const std::vector<std::string>& values) {
  std::string line;
  for (const std::string& v : values) line += rj(v, 8);
  return line;
}

std::string month_row(const std::vector<std::string>& values) {
  std::string line;
  for (const std::string& v : values) line += rj(v, 6);
  return line;
}

std::string hru_line(const std::string& stem, const std::string& landscape = "",
                     const std::string& drainage = "") {
  std::string line;
  for (const char* ext : {".hru", ".mgt", ".sol", ".chm", ".gw"}) line += lj(stem + ext, 13);
  line += lj("", 13) + lj("", 13) + lj(drainage, 13);
  return line + rj(landscape, 6);
}

// A subbasin file of 61 lines and its HRU lines.
std::vector<std::string> subbasin_lines(const std::vector<std::string>& hru_lines,
                                        const std::string& line34 = "Climate Change") {
  std::vector<std::string> lines(61, "text line");
  auto set = [&](int n, const std::string& text) { lines[n - 1] = text; };
  set(2, "      25.0    | SUB_KM");
  set(5, "      40.0    | LATITUDE");
  set(6, "     300.0    | ELEV");
  for (int n = 7; n <= 11; ++n) set(n, "         1    | gage");
  set(12, "SUB1.WGN");
  set(13, "         0    | FCST_REG");
  set(16, reals8({"100.0", "200.0"}));
  set(18, reals8({"0.3", "0.2"}));
  set(20, reals8(std::vector<std::string>(10, "10.0")));
  set(21, "      10.0    | PLAPS");
  set(22, "      -6.0    | TLAPS");
  set(23, "       5.0    | SNO_SUB");
  set(25, "       2.5    | CH_L1");
  set(26, "       0.0    | CH_S1");
  set(27, "       3.0    | CH_W1");
  set(28, "       1.5    | CH_K1");
  set(29, "     0.001    | CH_N1");
  set(31, "sub1.pnd");
  set(33, "sub1.wus");
  set(34, line34);
  set(35, "       0.0    | CO2");
  set(37, reals8({"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}));
  set(39, reals8({"7.0", "8.0", "9.0", "10.0", "11.0", "12.0"}));
  for (int n = 41; n <= 51; n += 2) set(n, reals8({"0.5"}));
  set(53, "  " + std::to_string(hru_lines.size()) + "    | HRUTOT");
  lines.insert(lines.end(), hru_lines.begin(), hru_lines.end());
  return lines;
}

std::vector<std::string> weather_lines() {
  const std::vector<std::string> twelve(12, "");
  auto row = [](const std::string& first, const std::string& rest) {
    std::vector<std::string> v(12, rest);
    v[0] = first;
    return month_row(v);
  };
  return {
      "weather statistics",
      lj("  LATITUDE =", 12) + rj("38.00", 7),
      lj("  ELEV [m] =", 12) + rj("250.00", 7),
      lj("  rain_yrs =", 12) + rj("0.00", 7),
      row("5.00", "20.00"),   // tmax
      row("-5.00", "8.00"),   // tmin
      row("3.00", "3.00"),    // tmax sd
      row("3.00", "3.00"),    // tmin sd
      row("80.0", "80.0"),    // precipitation, mm
      row("6.00", "6.00"),    // sd
      row("0.20", "1.50"),    // skew
      row("0.30", "0.20"),    // wet after dry
      row("0.20", "0.50"),    // wet after wet
      row("8.00", "8.00"),    // wet days
      row("10.00", "10.00"),  // half-hour maximum
      row("10.00", "15.00"),  // solar
      row("0.70", "0.70"),    // humidity
      row("3.00", "3.00"),    // wind
  };
}

class SubbasinFile : public testing::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    s->run_control.rain_distribution = 1;
    basin_parameters& b = s->basin_parameters;
    b.drain_effective_radius = 1;
    b.drain_spacing = 2;
    b.drainage_coefficient = 3;
    b.pump_capacity = 4;
    b.lateral_k_multiplier = 5;
    b.max_depression_storage = 6;
    b.snowfall_temp = 1.5;
    b.snowmelt_base_temp = 0.5;
    b.melt_factor_max = 4.5;
    b.melt_factor_min = 4.5;
    b.snowpack_temp_lag = 1;
    write("sub1.wgn", weather_lines());
    for (const std::string stem : {"h1", "h2"}) {
      write(stem + ".hru", {"general", "0.6", "0", "0.05", "0.1", "0", "0", "0"});
      write(stem + ".chm", {"t", "t", "t"});
      std::vector<std::string> mgt(30, "text");
      for (int n : {2, 4, 5, 16, 17, 19, 20}) mgt[n - 1] = "0";
      for (int n : {6, 7, 8, 10, 12, 13, 14, 21, 22, 23, 25, 26, 27}) mgt[n - 1] = "0.0";
      mgt[10] = "70";
      write(stem + ".mgt", mgt);
      write(stem + ".sol",
            {"soil", lj("", 12) + "S", lj("", 24) + "C", "", "", "", "",
             layer_row({"10.00", "500.00"}), layer_row({"1.3", "1.3"}), layer_row({"0.2", "0.2"}),
             layer_row({"5", "5"}), layer_row({"1", "1"}), layer_row({"10", "10"}),
             layer_row({"30", "30"}), layer_row({"60", "60"}), layer_row({"0", "0"}),
             layer_row({"0.2"}), layer_row({"0.3"})});
      write(stem + ".gw", {"groundwater", "10", "0", "31", "0.05", "0", "0.02", "1", "0.05"});
    }
  }
  void read(const std::vector<std::string>& lines) {
    open(101, "sub1.sub", lines);
    read_subbasin_file(*s);
  }
};

TEST_F(SubbasinFile, SubbasinAndHruValues) {
  read(subbasin_lines({hru_line("h1"), hru_line("h2", "3")}));
  const subbasin_state& sub = s->subbasin_state;
  const hru_state& hru = s->hru_state;
  EXPECT_EQ(sub.hru_count(1), 2);
  EXPECT_EQ(sub.first_hru(1), 1);
  EXPECT_DOUBLE_EQ(sub.area_km2(1), 25);
  EXPECT_DOUBLE_EQ(sub.hargreaves_coef(1), single(0.0023f));
  EXPECT_DOUBLE_EQ(sub.cn_plant_et_coef(1), 1);
  EXPECT_EQ(sub.forecast_region(1), 1);
  EXPECT_DOUBLE_EQ(sub.co2_ppm(1), 330);
  EXPECT_DOUBLE_EQ(s->channel_geometry.slope(1, 1), single(0.0001f));
  EXPECT_DOUBLE_EQ(s->channel_geometry.manning_n(1, 1), single(0.005f));
  EXPECT_DOUBLE_EQ(s->elevation_band.elevation_m(2, 1), 200);
  EXPECT_DOUBLE_EQ(s->elevation_band.snowfall_temp_c(7, 1), 1.5);
  EXPECT_DOUBLE_EQ(s->subbasin_month.rainfall_change_pct(1, 12), 12);
  EXPECT_DOUBLE_EQ(s->subbasin_month.humidity_change(1, 7), 0.5);
  EXPECT_DOUBLE_EQ(s->watershed_constants.area_km2, 25);
  for (int h = 1; h <= 2; ++h) {
    EXPECT_EQ(hru.subbasin(h), 1);
    EXPECT_EQ(hru.hru_in_subbasin(h), h);
    EXPECT_DOUBLE_EQ(hru.SNO(h), 5);
    EXPECT_DOUBLE_EQ(hru.tributary_channel_length_km(h), 2.5);
    EXPECT_DOUBLE_EQ(s->hru_elevation_band.snow_mm(10, h), 10);
    EXPECT_DOUBLE_EQ(hru.area_km2(h), 0.6 * 25);
    // No drainage file: the six drainage values are the basin values.
    EXPECT_DOUBLE_EQ(hru.drain_effective_radius_mm(h), 1);
    EXPECT_DOUBLE_EQ(hru.max_depression_storage_input_mm(h), 6);
    // An empty pond file gives no pond and the defaults.
    EXPECT_EQ(hru.pond_target_days(h), 15);
    EXPECT_DOUBLE_EQ(hru.pond_evap_coef(h), single(0.6f));
    EXPECT_DOUBLE_EQ(hru.wetland_chla_coef(h), 1);
    EXPECT_DOUBLE_EQ(hru.DA_ST(h), 1000);
    EXPECT_EQ(hru.layer_count(h), 2);
  }
  EXPECT_DOUBLE_EQ(sub.area_weighted_cn2(1), 2 * 0.6 * 70);
  // A landscape flag of 3 puts HRU 2 into unit 2 and turns landscape routing on.
  EXPECT_EQ(sub.landscape_routing_option(1), 1);
  EXPECT_DOUBLE_EQ(s->landscape_unit.area_km2(1, 1), 15);
  EXPECT_DOUBLE_EQ(s->landscape_unit.area_km2(1, 2), 15);
  EXPECT_DOUBLE_EQ(s->landscape_unit.hru_fraction(2, 2), 1);
  EXPECT_DOUBLE_EQ(sub.subdaily_erosion_factor(1),
                   std::min(single(0.9f), single(0.42f) * std::pow(25.0, -0.125)));
  EXPECT_EQ(s->current_objects.hru, 2);
  // Band fractions adding up to 0.5 are reported, the subbasin number in 4 columns.
  s->units.close(24);
  EXPECT_NE(dir_.read("input.std")
                .find("ERROR: Elevation Band Fractions in Subbasin    1 do not add up to 100% of "
                      "subbasin area!"),
            std::string::npos);
}

// Each HRU's unit shares are kept under its own number: subbasin 2, read
// after subbasin 1, writes its one flagged HRU's (HRU 3) and leaves HRU 1 of
// subbasin 1, at the same position in its subbasin, in unit 1 alone.
TEST_F(SubbasinFile, ASecondSubbasinLeavesTheFirstsUnitShares) {
  read(subbasin_lines({hru_line("h1"), hru_line("h2", "1")}));
  s->model_dimensions.hru_count = 2;
  s->simulation_clock.day = 2;
  open(101, "sub2.sub", subbasin_lines({hru_line("h2", "1")}));
  read_subbasin_file(*s);
  const landscape_unit& lu = s->landscape_unit;
  // Subbasin 1: 0.6 x 25 km2 in each unit; subbasin 2: 0.6 x 25 km2 in unit 2.
  EXPECT_DOUBLE_EQ(lu.area_km2(1, 1), 15);
  EXPECT_DOUBLE_EQ(lu.area_km2(1, 2), 15);
  EXPECT_DOUBLE_EQ(lu.area_km2(2, 1), 0);
  EXPECT_DOUBLE_EQ(lu.area_km2(2, 2), 15);
  struct Share {
    std::int32_t unit, hru;
    double share;
  };
  for (const Share& e : {Share{1, 1, 1}, Share{2, 1, 0}, Share{1, 2, 0}, Share{2, 2, 1},
                         Share{1, 3, 0}, Share{2, 3, 1}}) {
    EXPECT_DOUBLE_EQ(lu.hru_fraction(e.unit, e.hru), e.share)
        << "unit " << e.unit << ", HRU " << e.hru;
  }
}

TEST_F(SubbasinFile, WeatherGeneratorStatistics) {
  s->run_control.first_day = 60;
  read(subbasin_lines({hru_line("h1")}));
  const subbasin_month& m = s->subbasin_month;
  const subbasin_state& sub = s->subbasin_state;
  // January: wet after dry not below wet after wet, so both come from the wet days.
  EXPECT_DOUBLE_EQ(m.wet_day_probabilities(1, 1, 1), 0.75 * 8 / 31);
  EXPECT_DOUBLE_EQ(m.wet_day_probabilities(2, 1, 1), 0.75 * 8 / 31 + 0.25);
  EXPECT_DOUBLE_EQ(m.wet_day_probabilities(3, 1, 1), 8.0 / 31);
  // February of the leap-year table: the wet days come from the probabilities.
  const double february_wet_days = 0.2 * 29 / 0.7;
  EXPECT_DOUBLE_EQ(m.wet_day_probabilities(3, 2, 1), february_wet_days / 29);
  EXPECT_DOUBLE_EQ(m.precip_stats(2, 1, 1), 80 / february_wet_days);
  EXPECT_DOUBLE_EQ(m.precip_stats(1, 3, 1), single(0.2f));
  EXPECT_DOUBLE_EQ(m.precip_amount_factor(1, 1), 1);  // not the skewed distribution
  EXPECT_EQ(sub.humidity_is_fraction(1), 1);
  EXPECT_DOUBLE_EQ(sub.Latitude(1), 40);
  EXPECT_EQ(sub.urban_load_region(1), 2);  // 960 mm a year
  EXPECT_DOUBLE_EQ(sub.annual_mean_temp_c(1), (5 + 11 * 20 - 5 + 11 * 8) / 24.0);
  EXPECT_NEAR(sub.precip_lapse_rate(1), 10 / sub.annual_wet_days(1), 1e-15);
  // The HRU's soil starts at the mean temperature of the first day's month
  // (day 60 of the leap-year table: February).
  EXPECT_DOUBLE_EQ(s->hru_layer_state.temperature_c(2, 1), 14);
}

// The skewed-normal correction factors of a subbasin's months: one stream
// started at the subbasin's precipitation seed, 1000 draws a month, each
// amount at least 0.01 mm, the factor 1000 x mean over the sum of the amounts.
double skewed_correction_factor(const subbasin_month& m, std::int32_t i, std::int32_t seed,
                                int month) {
  double u_prev = draw_uniform_random(seed);
  double factor = 0;
  for (int k = 1; k <= month; ++k) {
    const double mean = m.precip_stats(k, 1, i);
    const double sd = m.precip_stats(k, 2, i);
    const double skew = m.precip_stats(k, 3, i);
    double sum = 0;
    for (int draw = 0; draw < 1000; ++draw) {
      const double u = draw_uniform_random(seed);
      const double z = draw_normal_deviate(u_prev, u);
      u_prev = u;
      const double x = (z - skew / 6) * (skew / 6) + 1;
      sum += std::max(mean + (2 * x * x * x - 2) * sd / skew, single(0.01f));
    }
    factor = 1000 * mean / sum;
  }
  return factor;
}

TEST_F(SubbasinFile, SkewedCorrectionFactorsFollowEachSubbasinsSeedAndStatistics) {
  s->run_control.rain_distribution = 0;
  const std::int32_t slot = s->run_control.seed_stream_order(3);
  // Subbasins sharing a seed with other statistics, another seed between
  // them, and a return to the first seed.
  struct Case {
    std::int32_t subbasin, seed;
    std::string sd, skew;
  };
  const Case cases[] = {{1, 1234567, "6.00", "1.50"},
                        {2, 1234567, "9.00", "0.40"},
                        {1, 7654321, "6.00", "1.50"},
                        {2, 1234567, "3.00", "2.50"}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = weather_lines();
    lines[9] = month_row(std::vector<std::string>(12, c.sd));
    lines[10] = month_row(std::vector<std::string>(12, c.skew));
    open(weather_generator_unit, "sub1.wgn", lines);
    s->simulation_clock.day = c.subbasin;
    s->hru_state.random_seeds(slot, c.subbasin) = c.seed;
    read_weather_generator_file(*s);
    for (int month : {1, 2, 7, 12}) {
      SCOPED_TRACE("subbasin " + std::to_string(c.subbasin) + " seed " + std::to_string(c.seed) +
                   " month " + std::to_string(month));
      EXPECT_EQ(s->subbasin_month.precip_amount_factor(month, c.subbasin),
                skewed_correction_factor(s->subbasin_month, c.subbasin, c.seed, month));
    }
  }
}

TEST_F(SubbasinFile, DecemberStatisticsStartThePhenologyResetWindows) {
  // December: mean temperature 14 C (t = 287 K), 80 mm, solar 12.34. The
  // radiation times 0.34845626949266145 is formed in double, then the estimate
  // 4.2999504 x 38.4 x d / (d + 0.68) in single precision gives 99.5304794 mm.
  std::vector<std::string> lines = weather_lines();
  std::vector<std::string> solar(12, "15.00");
  solar[11] = "12.34";
  lines[15] = month_row(solar);
  write("sub1.wgn", lines);
  read(subbasin_lines({hru_line("h1")}));
  phenology_reset_record& reset = s->hru_state.phenology_reset(1);
  const float pet = 99.5304794f;
  // Each of the 30 ring days holds December's daily mean; the sums are 30
  // such days, so that rolling a day out of the ring removes its share.
  EXPECT_EQ(reset.pet_window()(1), pet / 31.0f);
  EXPECT_EQ(reset.precip_window()(30), 80.0f / 31.0f);
  EXPECT_EQ(reset.pet_sum_mm(), 30.0f * (pet / 31.0f));
  EXPECT_EQ(reset.precip_sum_mm(), 30.0f * (80.0f / 31.0f));
  float ring_precip = 0;
  for (int d = 1; d <= 30; ++d) ring_precip += reset.precip_window()(d);
  EXPECT_FLOAT_EQ(ring_precip, reset.precip_sum_mm());
  EXPECT_EQ(reset.moisture_ratio(), 80.0f / pet);
}

TEST_F(SubbasinFile, ADecemberWithoutRadiationStartsTheWindowsWithoutPet) {
  std::vector<std::string> lines = weather_lines();
  std::vector<std::string> solar(12, "15.00");
  solar[11] = "0.00";
  lines[15] = month_row(solar);
  write("sub1.wgn", lines);
  read(subbasin_lines({hru_line("h1")}));
  const phenology_reset_record& reset = s->hru_state.phenology_reset(1);
  EXPECT_EQ(reset.pet_sum, 0);
  EXPECT_EQ(reset.pet_ring(1), 0);
  // No PET to divide by: the ratio starts at 0, not infinite.
  EXPECT_EQ(reset.ratio, 0);
  EXPECT_EQ(reset.precip_sum, 30.0f * (80.0f / 31.0f));
}

TEST_F(SubbasinFile, WaterUseFileFillsTheSubbasinsHrusUntilItEnds) {
  // Subbasin 2 holds HRUs 2 and 3 (one HRU read before it). The file ends
  // after the first reach line; a faulty field ends only its own line.
  s->simulation_clock.day = 2;
  s->model_dimensions.hru_count = 1;
  s->subbasin_state.hru_count(2) = 2;
  s->subbasin_month.reach_water_use(1, 2) = 7;
  s->subbasin_month.reach_water_use(12, 2) = 7;
  s->hru_state.pond_withdrawal(1, 1) = 9;
  s->hru_state.shallow_aquifer_withdrawal(3, 5) = 9;
  auto fields10 = [](const std::vector<std::string>& v) {
    std::string line;
    for (const std::string& x : v) line += rj(x, 10);
    return line;
  };
  open(105, "sub2.wus",
       {"t", "t", "t", fields10({"1.5", "x", "3.0"}), fields10({"25"}), fields10({"-4.0", "2.0"})});
  read_water_use_file(*s);
  const hru_state& h = s->hru_state;
  for (std::int32_t j : {2, 3}) {
    EXPECT_DOUBLE_EQ(h.pond_withdrawal(j, 1), 1.5) << j;
    EXPECT_DOUBLE_EQ(h.pond_withdrawal(j, 3), 0) << j;    // after the faulty field
    EXPECT_DOUBLE_EQ(h.pond_withdrawal(j, 7), 2.5) << j;  // one implied decimal
    EXPECT_DOUBLE_EQ(h.shallow_aquifer_withdrawal(j, 5), 0) << j;
    EXPECT_DOUBLE_EQ(h.deep_aquifer_withdrawal(j, 1), 0) << j;
  }
  EXPECT_DOUBLE_EQ(h.pond_withdrawal(1, 1), 9);  // an HRU of another subbasin
  EXPECT_DOUBLE_EQ(s->subbasin_month.reach_water_use(1, 2), -4);
  EXPECT_DOUBLE_EQ(s->subbasin_month.reach_water_use(2, 2), 2);
  EXPECT_DOUBLE_EQ(s->subbasin_month.reach_water_use(12, 2), 7);  // not read: kept
}

TEST_F(SubbasinFile, BandFileNamedOnLine34) {
  write("bands.dat", {"bands", reals8({"-2.000", "1.000"})});
  read(subbasin_lines({hru_line("h1")}, "  BANDS.DAT"));
  EXPECT_DOUBLE_EQ(s->elevation_band.snowfall_temp_c(1, 1), 1.5);  // -2 takes the basin value
  EXPECT_DOUBLE_EQ(s->elevation_band.snowfall_temp_c(2, 1), 1.0);
  EXPECT_DOUBLE_EQ(s->elevation_band.melt_factor_max(2, 1), 4.5);
}

TEST_F(SubbasinFile, DrainageFileGivesItsLastBlock) {
  write("h1.drn", {"t", "1", "0", "0", "4", "5", "6", "t", "11", "0", "0", "14", "15", "16"});
  read(subbasin_lines({hru_line("h1", "", "h1.drn")}));
  const hru_state& hru = s->hru_state;
  EXPECT_DOUBLE_EQ(hru.drain_effective_radius_mm(1), 11);
  EXPECT_DOUBLE_EQ(hru.drain_spacing_mm(1), 2);  // 0 takes the basin spacing
  EXPECT_DOUBLE_EQ(hru.drainage_coefficient_mm(1), 0);
  EXPECT_DOUBLE_EQ(hru.max_depression_storage_input_mm(1), 16);
}

TEST_F(SubbasinFile, ShortOrFaultyFilesAreErrorsNamingFileAndLine) {
  std::vector<std::string> short_file = subbasin_lines({});
  short_file.resize(60);
  const FileLayerError e = error_of([&] { read(short_file); });
  EXPECT_EQ(e.file(), "sub1.sub");
  EXPECT_NE(e.what_expected().find("end of file"), std::string::npos);

  std::vector<std::string> path_name = subbasin_lines({});
  path_name[11] = "../x.wgn";
  const FileLayerError p = error_of([&] { read(path_name); });
  EXPECT_EQ(p.file(), "sub1.sub");
  EXPECT_EQ(p.line(), 12);

  write("h1.gw", {"groundwater", "10", "0", "31"});
  const FileLayerError g = error_of([&] { read(subbasin_lines({hru_line("h1")})); });
  EXPECT_EQ(g.file(), "h1.gw");
}

TEST_F(SubbasinFile, CountsAndRegionsOutOfRangeAreRefused) {
  const std::int64_t regions = s->forecast_region_month.tmax_mean_c.extent(1);
  const std::string beyond = std::to_string(regions + 1);
  struct Case {
    const char* name;
    int line;
    std::string text;
    bool forecast;
    std::string what;
  };
  for (const Case& c :
       {Case{"NegativeHruCount", 53, "  -2    | HRUTOT", false,
             "HRUs of the subbasin: -2 is below 0; a count is 0 or more"},
        Case{"ForecastRegionBeyondTheTables", 13, "  " + beyond + "    | FCST_REG", true,
             "forecast region " + beyond +
                 " is outside the range the model state was sized for (1 to " +
                 std::to_string(regions) + ")"}}) {
    SCOPED_TRACE(c.name);
    s->run_control.forecast_year = c.forecast ? 1 : 0;
    s->run_control.forecast_day = c.forecast ? 1 : 0;
    std::vector<std::string> lines = subbasin_lines({});
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    const FileLayerError e = error_of([&] { read(lines); });
    EXPECT_EQ(e.file(), "sub1.sub");
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.what_expected(), c.what);
  }
}

TEST_F(SubbasinFile, ForecastRegionIsFreeWithoutForecasts) {
  std::vector<std::string> lines = subbasin_lines({});
  lines[13 - 1] = "  99    | FCST_REG";
  EXPECT_NO_THROW(read(lines));
  EXPECT_EQ(s->subbasin_state.forecast_region(1), 99);
}

TEST_F(SubbasinFile, MoreHrusThanSizedAreRefused) {
  s->model_dimensions.hru_count = 2;
  const FileLayerError e = error_of([&] {
    read(subbasin_lines({hru_line("h1"), hru_line("h2")}));
  });
  EXPECT_EQ(e.file(), "sub1.sub");
  EXPECT_EQ(e.line(), 53);
}

}  // namespace
}  // namespace velk
