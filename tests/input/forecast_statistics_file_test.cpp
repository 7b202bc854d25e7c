#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/reader_test_support.h"
#include "input/readers.h"

namespace velk {
namespace {

// Twelve 6-column fields; months not given are 0.
std::string months(const std::vector<std::string>& values) {
  std::string line;
  for (const std::string& v : values) line += std::string(6 - v.size(), ' ') + v;
  return line;
}

// One region block: title, number, then ten month lines (the precipitation
// mean on line 7, the two wet-day probabilities on lines 10 and 11 and the
// wet days on line 12 as given, every other value 1.00).
std::vector<std::string> region(const std::string& number, const std::string& precip,
                                const std::string& skew, const std::string& p_dry,
                                const std::string& p_wet, const std::string& wet_days) {
  const std::string ones = months(std::vector<std::string>(12, "1.00"));
  return {"Region", number, ones, ones, ones, ones, precip, ones, skew, p_dry, p_wet, wet_days};
}

class ForecastStatisticsTest : public testing::ReaderTest {
 protected:
  void read(std::vector<std::string> lines) {
    write("fcst.dat", lines);
    state->units.open_input(109, "fcst.dat");
    read_forecast_weather_statistics(*state);
  }
};

TEST_F(ForecastStatisticsTest, WetDayFractionsAndMeanPrecipitation) {
  make_state();
  std::vector<std::string> lines{"Forecast statistics", "     1"};
  // January: P(wet|dry) 0.2 and P(wet|wet) 0.5; February: no probabilities and
  // no wet days; April: no probabilities and 4 wet days.
  const auto block = region("     0", months({"62.00", "10.00", "0", "12.00"}),
                            months({"0", "1.50"}), months({"0.20", "0", "0", "0"}),
                            months({"0.50", "0", "0", "0"}), months({"0", "0", "0", "4.00"}));
  lines.insert(lines.end(), block.begin(), block.end());
  read(lines);
  const forecast_region_month& f = state->forecast_region_month;
  // Region 0 fills region 1.
  EXPECT_DOUBLE_EQ(f.wet_day_probabilities(3, 1, 1), 2.0 / 7.0);
  EXPECT_DOUBLE_EQ(f.precip_stats(1, 1, 1), 62.0 / (62.0 / 7.0));
  EXPECT_EQ(f.wet_day_probabilities(1, 1, 1), 0.2);
  EXPECT_EQ(f.precip_stats(1, 3, 1), single(0.2f));  // a skew of 0
  EXPECT_EQ(f.precip_stats(2, 3, 1), 1.5);
  // February has 29 days while the inputs are read.
  EXPECT_EQ(f.wet_day_probabilities(1, 2, 1), 0.75 * single(0.1f) / 29);
  EXPECT_EQ(f.wet_day_probabilities(2, 2, 1), 0.75 * single(0.1f) / 29 + 0.25);
  EXPECT_EQ(f.precip_stats(2, 1, 1), 10.0 / single(0.1f));
  EXPECT_DOUBLE_EQ(f.wet_day_probabilities(1, 4, 1), 0.1);
  EXPECT_DOUBLE_EQ(f.wet_day_probabilities(2, 4, 1), 0.35);
  EXPECT_DOUBLE_EQ(f.wet_day_probabilities(3, 4, 1), 4.0 / 30.0);
  EXPECT_EQ(f.precip_stats(4, 1, 1), 12.0 / 4.0);
  EXPECT_EQ(f.tmax_mean_c(7, 1), 1.0);
  EXPECT_EQ(f.tmax_mean_c(7, 2), 0.0);  // region 2 not in the file
  EXPECT_FALSE(state->units.is_open(109));
}

TEST_F(ForecastStatisticsTest, ImpliedDecimalsOfTheMonthFields) {
  make_state();
  std::vector<std::string> lines{"Forecast statistics", "     1"};
  auto block = region("     2", months({}), months({}), months({}), months({}), months({}));
  block[2] = months({"  2550", "-1.5"});
  lines.insert(lines.end(), block.begin(), block.end());
  read(lines);
  EXPECT_EQ(state->forecast_region_month.tmax_mean_c(1, 2), 25.5);
  EXPECT_EQ(state->forecast_region_month.tmax_mean_c(2, 2), -1.5);
}

TEST_F(ForecastStatisticsTest, RegionsBeyondTheSubbasinsAndShortFilesAreErrors) {
  make_state();
  std::vector<std::string> lines{"Forecast statistics", "     1"};
  const auto block = region("     3", months({}), months({}), months({}), months({}), months({}));
  lines.insert(lines.end(), block.begin(), block.end());
  FileLayerError e = testing::error_of([&] { read(lines); });
  EXPECT_EQ(e.file(), "fcst.dat");
  EXPECT_EQ(e.line(), 4);
  EXPECT_NE(e.what_expected().find("forecast region 3"), std::string::npos) << e.what_expected();

  lines[3] = "     1";
  lines.resize(10);
  e = testing::error_of([&] { read(lines); });
  EXPECT_EQ(e.file(), "fcst.dat");
  EXPECT_NE(e.what_expected().find("end of file"), std::string::npos) << e.what_expected();
}

// Two regions at line 2 ask for 24 lines, 3 to 26; the file ends after the
// first 5 lines of region 2 (line 19).
TEST_F(ForecastStatisticsTest, AShortFileNamesTheRegionCountThatAskedForTheLine) {
  make_state();
  std::vector<std::string> lines{"Forecast statistics", "     2"};
  for (const char* number : {"     1", "     2"}) {
    const auto block = region(number, months({}), months({}), months({}), months({}), months({}));
    lines.insert(lines.end(), block.begin(), block.end());
  }
  lines.resize(19);
  const FileLayerError e = testing::error_of([&] { read(lines); });
  EXPECT_EQ(e.file(), "fcst.dat");
  EXPECT_EQ(e.line(), 20);
  EXPECT_EQ(e.what_expected(),
            "unexpected end of file; expected a line (the region count of 2 at line 2 asks for "
            "region lines 3 to 26)");
}

}  // namespace
}  // namespace velk
