// Set-up refusals name the file and line the offending value was read at,
// as the readers recorded it; without a record they name "file.cio" line 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fileio/file_error.h"
#include "hydro/curve_number_parameters.h"
#include "model/rules/reach_rules.h"
#include "model/state/model_state.h"
#include "run/setup_stages.h"
#include "support/setup_state.h"

namespace velk {
namespace {

using testing::setup_state;

// Reach 1 with a main channel that rates, and HRU 1 of a subbasin with an
// overland and tributary flow time, two layers 200 and 500 mm deep.
std::unique_ptr<ModelState> rated_state() {
  // The one HRU, subbasin and reach that setup_state allocates by default get values that the
  // steps below accept, so a refusal comes from the edit of a case or from the argument its step
  // passes.
  auto s = setup_state();
  // Row 2 of channel_geometry is what the refusals call the main channel; row 1, filled further
  // down, is kept apart from it.
  s->channel_geometry.width_m(2, 1) = 10;
  s->channel_geometry.manning_n(2, 1) = 0.05;
  s->channel_geometry.slope(2, 1) = 0.001;
  s->reach_state.main_channel_depth_m(1) = 1;
  s->reach_state.main_channel_side_slope(1) = 2;
  s->reach_state.main_channel_length_km(1) = 5;
  s->watershed_constants.area_km2 = 10;
  s->subbasin_state.watershed_fraction(1) = 1;
  s->subbasin_state.first_hru(1) = 1;
  s->subbasin_state.hru_count(1) = 1;
  auto& h = s->hru_state;
  h.subbasin(1) = 1;
  h.watershed_fraction(1) = 0.5;
  h.SlpLgth(1) = 50;
  h.Ovrlnd_N(1) = 0.1;
  h.Slope(1) = 0.05;
  h.tributary_channel_length_km(1) = 2;
  h.surface_runoff_lag(1) = 4;
  h.layer_count(1) = 2;
  // Depths are layer bottoms measured from the surface, not thicknesses: 200 and 500 make layers
  // of 200 and 300 mm.
  s->hru_layer_state.depth_mm(1, 1) = 200;
  s->hru_layer_state.depth_mm(2, 1) = 500;
  s->channel_geometry.manning_n(1, 1) = 0.05;
  s->channel_geometry.slope(1, 1) = 0.01;
  s->hru_state.ProfileAWC(1) = 120;
  s->hru_state.profile_saturation_mm(1) = 250;
  return s;
}

// One way to make a set-up step refuse its input: edit spoils the rated state, step runs the
// function that must throw, and what is the full expected message. The pair source_field and index
// is the key under which the source is recorded, so it has to match the key the step looks up.
struct RefusalCase {
  const char* name;
  const char* source_field;  // the field whose source the reader recorded
  std::int32_t index;
  std::function<void(ModelState&)> edit;
  std::function<void(ModelState&)> step;
  std::string what;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of RefusalCase.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// Binds the reach number so that the rating fits the signature of step; the four channel cases
// share it.
const auto rate_reach_1 = [](ModelState& s) { compute_channel_rating(s, 1); };

class SetupRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SetupRefusals, NameTheRecordedFileAndLine) {
  const RefusalCase& c = GetParam();
  auto s = rated_state();
  s->input_sources.record(c.source_field, c.index, "input.abc", 7);
  c.edit(*s);
  try {
    c.step(*s);
    // FAIL returns from the test when the step throws nothing; an exception of another type passes
    // the handler and is reported by GoogleTest as a failure.
    FAIL() << "no refusal";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "input.abc");
    EXPECT_EQ(e.line(), 7);
    EXPECT_EQ(e.what_expected(), c.what);
  }
}

// The same edit and step without a record: the message must stay the same, and only the file and
// line fall back.
TEST_P(SetupRefusals, NameTheMasterFileWithoutARecord) {
  const RefusalCase& c = GetParam();
  auto s = rated_state();
  c.edit(*s);
  try {
    c.step(*s);
    FAIL() << "no refusal";
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "file.cio");
    EXPECT_EQ(e.line(), 0);
    EXPECT_EQ(e.what_expected(), c.what);
  }
}

// Seven cases run through both tests above, which makes 14. The name becomes part of the test
// name, so it must be unique and hold no spaces or punctuation. Values in the messages are
// compared as text with six decimals. CurveNumber100 edits nothing because its value is an
// argument, and it shows that the limit of 100 is itself refused.
INSTANTIATE_TEST_SUITE_P(
    Setup, SetupRefusals,
    ::testing::Values(
        RefusalCase{"ChannelWidthZero", main_channel_width_source, 1,
                    [](ModelState& s) { s.channel_geometry.width_m(2, 1) = 0; }, rate_reach_1,
                    "reach 1: main channel width is 0.000000; it must be greater than 0"},
        RefusalCase{"ChannelDepthNegative", main_channel_depth_source, 1,
                    [](ModelState& s) { s.reach_state.main_channel_depth_m(1) = -0.5; },
                    rate_reach_1,
                    "reach 1: main channel depth is -0.500000; it must be greater than 0"},
        RefusalCase{"ChannelSlopeZero", main_channel_slope_source, 1,
                    [](ModelState& s) { s.channel_geometry.slope(2, 1) = 0; }, rate_reach_1,
                    "reach 1: main channel slope is 0.000000; it must be greater than 0"},
        RefusalCase{"ChannelManningNZero", main_channel_manning_n_source, 1,
                    [](ModelState& s) { s.channel_geometry.manning_n(2, 1) = 0; }, rate_reach_1,
                    "reach 1: main channel Manning n is 0.000000; it must be greater than 0"},
        RefusalCase{"TimeOfConcentrationZero", overland_manning_n_source, 1,
                    [](ModelState& s) {
                      // Both the overland and the tributary input go to 0 so that no flow time is
                      // left. The message gives both values, but the source looked up is that of
                      // the overland Manning n.
                      s.hru_state.Ovrlnd_N(1) = 0;
                      s.hru_state.tributary_channel_length_km(1) = 0;
                    },
                    [](ModelState& s) { compute_concentration_times(s); },
                    "HRU 1: time of concentration is 0 (overland Manning n 0.000000, tributary "
                    "channel length 0.000000 km)"},
        RefusalCase{"LayerBottomsNotIncreasing", layer_depth_source, 1,
                    [](ModelState& s) { s.hru_layer_state.depth_mm(2, 1) = 150; },
                    [](ModelState& s) { require_positive_layer_thickness(s, 1); },
                    "HRU 1: soil layer 2 has its bottom at 150.000000 mm, not below the layer "
                    "above (200.000000 mm)"},
        RefusalCase{"CurveNumber100", curve_number_source, 1, [](ModelState&) {},
                    [](ModelState& s) { set_curve_number_parameters(s, 100, 1); },
                    "HRU 1: curve number 100.000000 must be below 100"}),
    [](const auto& info) { return std::string(info.param.name); });

// The source of one HRU is not taken for another.
TEST(SetupRefusals, SourcesAreKeptPerEntity) {
  auto s = setup_state({.hrus = 2});
  s->input_sources.record(curve_number_source, 1, "hru1.mgt", 11);
  s->input_sources.record(curve_number_source, 2, "hru2.mgt", 11);
  try {
    set_curve_number_parameters(*s, 101, 2);
    FAIL();
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "hru2.mgt");
  }
}

}  // namespace
}  // namespace velk
