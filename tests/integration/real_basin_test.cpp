// A one-subbasin model of a real forested catchment driven by 35 years of
// its basin-mean daily forcing (1980-2014), kept outside the repository in
// ../shared/data/realbasin. The gage files and the weather statistics are
// written from the forcing at test time; the tests skip when the folder is
// absent.
//
// The program reads no watershed beyond the sizing pass yet. When the weather
// readers land, the run is to be checked further: the precipitation,
// temperatures and solar radiation that the run reads on each of the 12,784
// days equal the forcing to the decimals of the files, and "input.std" holds
// no message the inputs did not intend.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "fileio/input_file.h"
#include "model/model_state.h"
#include "model/sizing_pass.h"
#include "support/real_basin.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

fs::path forcing_file() {
  return testing::real_basin_dir() / "01031500_lump_cida_forcing_leap.txt";
}

class RealBasin : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(forcing_file())) {
      GTEST_SKIP() << "no real-basin data: " << forcing_file().string() << " is absent";
    }
    forcing_ = testing::read_basin_forcing(forcing_file());
    testing::copy_fixture("realbasin", dir_.path());
    testing::write_gage_files(forcing_, dir_.path());
    testing::write_weather_statistics(forcing_, dir_.path(), "station.wgn");
  }

  testing::ScratchDir dir_;
  testing::BasinForcing forcing_;
};

// Facts of the forcing file as its README documents them.
TEST_F(RealBasin, ForcingHoldsEveryDayOf35Years) {
  EXPECT_DOUBLE_EQ(forcing_.latitude, 45.06);
  EXPECT_DOUBLE_EQ(forcing_.elevation_m, 318.0);
  EXPECT_DOUBLE_EQ(forcing_.area_m2, 771486538.0);
  ASSERT_EQ(forcing_.days.size(), 12784u);
  EXPECT_EQ(forcing_.days.front().year, 1980);
  EXPECT_EQ(forcing_.days.front().day_of_year, 1);
  EXPECT_EQ(forcing_.days.back().year, 2014);
  EXPECT_EQ(forcing_.days.back().day_of_year, 365);
  double precip = 0, tmax = 0, tmin = 0;
  for (const auto& d : forcing_.days) {
    precip += d.precip_mm;
    tmax += d.tmax_c;
    tmin += d.tmin_c;
  }
  const double n = static_cast<double>(forcing_.days.size());
  EXPECT_NEAR(precip / n, 3.47, 0.005);
  EXPECT_NEAR(tmax / n, 10.57, 0.005);
  EXPECT_NEAR(tmin / n, -1.23, 0.005);
}

// Each gage file read back in the layouts the program reads it with gives the
// forcing day by day, rounded to the decimals of its fields.
TEST_F(RealBasin, GageFilesReadBackAsTheForcing) {
  testing::WorkingDirectory cd(dir_.path());
  InputFile pcp = InputFile::open("pcp1.pcp");
  InputFile tmp = InputFile::open("tmp1.tmp");
  InputFile slr = InputFile::open("slr1.slr");
  pcp.skip_lines(3);
  tmp.skip_lines(3);
  slr.skip_lines(1);
  EXPECT_EQ(pcp.read_fixed().x(7).i(5), 318);   // (7X,1800I5)
  EXPECT_EQ(tmp.read_fixed().x(7).i(10), 318);  // (7X,1800I10)
  for (const auto& d : forcing_.days) {
    const std::string day = std::to_string(d.year) + " day " + std::to_string(d.day_of_year);
    FixedLine p = pcp.read_fixed();  // (I4,I3,1800F5.1)
    ASSERT_EQ(p.i(4), d.year) << day;
    ASSERT_EQ(p.i(3), d.day_of_year) << day;
    ASSERT_NEAR(p.f(5, 1), d.precip_mm, 0.05 + 1e-9) << day;
    FixedLine t = tmp.read_fixed();  // (I4,I3,3600F5.1)
    ASSERT_EQ(t.i(4), d.year) << day;
    ASSERT_EQ(t.i(3), d.day_of_year) << day;
    ASSERT_NEAR(t.f(5, 1), d.tmax_c, 0.05 + 1e-9) << day;
    ASSERT_NEAR(t.f(5, 1), d.tmin_c, 0.05 + 1e-9) << day;
    FixedLine s = slr.read_fixed();  // (I4,I3,1900F8.3)
    ASSERT_EQ(s.i(4), d.year) << day;
    ASSERT_EQ(s.i(3), d.day_of_year) << day;
    ASSERT_NEAR(s.f(8, 3), d.solar_w_m2 * d.day_length_s / 1e6, 0.0005 + 1e-9) << day;
  }
  EXPECT_TRUE(pcp.at_end());
  EXPECT_TRUE(tmp.at_end());
  EXPECT_TRUE(slr.at_end());
}

// The monthly precipitation of the statistics file adds up to the mean
// annual precipitation of the forcing (3.47 mm a day, about 1266 mm a year).
TEST_F(RealBasin, WeatherStatisticsMatchTheForcing) {
  testing::WorkingDirectory cd(dir_.path());
  InputFile wgn = InputFile::open("station.wgn");
  wgn.skip_lines(1);
  EXPECT_DOUBLE_EQ(wgn.read_fixed().x(12).f(7, 2), 45.06);
  EXPECT_DOUBLE_EQ(wgn.read_fixed().x(12).f(7, 2), 318.0);
  wgn.skip_lines(5);
  FixedLine monthly = wgn.read_fixed();  // line 9, (12F6.1)
  double annual = 0;
  for (int m = 1; m <= 12; ++m) annual += monthly.f(6, 1);
  EXPECT_NEAR(annual, 3.47 * 365.25, 6.0);
  wgn.skip_lines(7);
  FixedLine humidity = wgn.read_fixed();  // line 17: fractions
  for (int m = 1; m <= 12; ++m) {
    const double h = humidity.f(6, 2);
    EXPECT_GT(h, 0.3) << "month " << m;
    EXPECT_LE(h, 1.0) << "month " << m;
  }
  wgn.skip_lines(1);  // line 18, wind
  EXPECT_TRUE(wgn.at_end());
}

TEST_F(RealBasin, RunsToTheEnd) {
  const testing::RunResult r = testing::run_velk_in(dir_.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir_.read("fin.fin"), " Execution successful\n");
}

TEST_F(RealBasin, SizingPassCountsOneHruFor35Years) {
  testing::WorkingDirectory cd(dir_.path());
  auto state = std::make_unique<ModelState>();
  count_model_dimensions(*state);
  const model_dimensions& d = state->model_dimensions;
  EXPECT_EQ(d.hru_dim, 1);
  EXPECT_EQ(d.subbasin_dim, 1);
  EXPECT_EQ(d.reach_dim, 2);
  EXPECT_EQ(d.soil_layer_dim, 7);  // 3 layers, plus 4
  EXPECT_EQ(d.year_dim, 37);
  EXPECT_EQ(d.weather_station_dim, 1);
  EXPECT_EQ(state->run_control.solar_gage_count, 1);
}

}  // namespace
}  // namespace velk
