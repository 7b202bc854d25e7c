/*
 * Checks the reader of the stream water quality file against short inputs that the tests write
 * themselves. A helper builds a new state, writes the lines, opens them on unit 101 and runs the
 * reader, and the tests compare the parameters left in that state. Together they fix the defaults,
 * the replacement of unusable values, the scaling for sub-daily runs and the handling of
 * incomplete files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/reader_test_support.h"
#include "input/readers.h"

namespace velk {
namespace {

class StreamQualityTest : public testing::ReaderTest {
 protected:
  // The returned reference points into state, so it must not be used once state is reset or
  // rebuilt.
  stream_quality_parameters& read(const std::vector<std::string>& lines, int routing_option = 0) {
    make_state();
    state->basin_parameters.rainfall_runoff_routing_option = routing_option;
    write("stream.wwq", lines);
    state->units.open_input(101, "stream.wwq");
    read_stream_quality_parameters(*state);
    return state->stream_quality_parameters;
  }
};

TEST_F(StreamQualityTest, ATitleAloneGivesEveryDefault) {
  const stream_quality_parameters& q = read({"Stream water quality"});
  EXPECT_EQ(q.light_averaging_option, 0);
  EXPECT_EQ(q.algal_growth_option, 2);
  // Compared exactly: 0.07999999821186066 is 0.08 rounded to single precision and widened to
  // double, so a plain 0.08 would not match.
  const std::vector<std::pair<double, double>> cases{
      {q.chla_to_algae_ratio, 50.0},
      {q.algal_n_fraction, 0.07999999821186066},
      {q.algal_p_fraction, 0.014999999664723873},
      {q.o2_production_per_algal_growth, 1.600000023841858},
      {q.o2_uptake_per_algal_respiration, 2.0},
      {q.o2_uptake_per_nh3_oxidation, 3.5},
      {q.o2_per_no2_oxidized, 1.0700000524520874},
      {q.algal_max_growth_rate, 2.0},
      {q.algal_respiration_rate, 2.5},
      {q.photosynthetic_light_fraction, 0.30000001192092896},
      {q.light_half_saturation, 0.75 * 0.06000000284984708},
      {q.n_half_saturation, 0.019999999552965164},
      {q.p_half_saturation, 0.02500000037252903},
      {q.light_extinction_nonalgal, 1.0},
      {q.light_extinction_linear, 0.029999999329447746},
      {q.light_extinction_nonlinear, 0.05400000140070915},
      {q.algal_n_preference, 0.5},
      {q.subbasin_chla_coef, 40.0},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(cases[k].first, cases[k].second) << "case " << k;
  }
  // The reader closes its unit itself.
  EXPECT_FALSE(state->units.is_open(101));
}

TEST_F(StreamQualityTest, ValuesReadAndTheirRules) {
  std::vector<std::string> lines{"title", "1 | averaging", "1 | growth option"};
  for (int n = 4; n <= 21; ++n) lines.push_back(std::to_string(n) + ".5 | value");
  lines[4] = "-0.1 | algal N fraction";  // line 5
  // Zero falls back to the default of 2.0, which is then divided by 24.
  lines[10] = "0 | max growth";          // line 11
  lines[13] = "1.5 | light half-saturation";
  const stream_quality_parameters& q = read(lines, 1);
  EXPECT_EQ(q.light_averaging_option, 1);
  EXPECT_EQ(q.algal_growth_option, 1);
  EXPECT_EQ(q.chla_to_algae_ratio, 4.5);
  EXPECT_EQ(q.algal_n_fraction, 0.07999999821186066);
  EXPECT_EQ(q.o2_production_per_algal_growth, 7.5);
  EXPECT_EQ(q.o2_uptake_per_nh3_oxidation, 9.5);
  // Sub-daily run: both rates per hour, after the default of the first.
  EXPECT_EQ(q.algal_max_growth_rate, 2.0 * 0.041666666666666664);
  EXPECT_EQ(q.algal_respiration_rate, 12.5 * 0.041666666666666664);
  EXPECT_EQ(q.light_half_saturation, 1.5 * 0.06000000284984708);
  EXPECT_EQ(q.subbasin_chla_coef, 21.5);
}

TEST_F(StreamQualityTest, AnEarlyEndOrAnUnreadableLineIsAccepted) {
  // The ratio's read passes over the blank line and uses up the abc line, so 0.1 lands in the N
  // fraction.
  const stream_quality_parameters& q =
      read({"title", "0", "3", "", "abc | ratio", "0.1", "0.5"}, 1);
  EXPECT_EQ(q.algal_growth_option, 3);
  EXPECT_EQ(q.chla_to_algae_ratio, 50.0);  // the blank line held no value, the next none readable
  EXPECT_EQ(q.algal_n_fraction, 0.1);
  EXPECT_EQ(q.algal_p_fraction, 0.5);
  EXPECT_EQ(q.o2_production_per_algal_growth, 1.600000023841858);
  // Defaults are scaled even when the file ends before their line.
  EXPECT_EQ(q.algal_max_growth_rate, 2.0 * 0.041666666666666664);

  // A missing file reads as empty.
  state.reset();
  make_state();
  state->units.open_input(101, "none.wwq");
  read_stream_quality_parameters(*state);
  // Read through state because q refers to the old one; the routing option of 1 is gone too, so
  // 2.0 stays unscaled.
  EXPECT_EQ(state->stream_quality_parameters.algal_max_growth_rate, 2.0);
}

}  // namespace
}  // namespace velk
