// The input sets of tests/fixtures: each good one is counted as it is built
// and runs to the end; each bad one stops with its own message naming the
// file and the line.
//
// What each good fixture was made for is checked by its own tests (the
// second run of "two_runs", the hourly steps of "subdaily", the gage values of
// "all_measured"); the invariants that hold for all of them (closed water
// balance, finite and reproducible results) are checked together elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

struct Dim {
  const char* name;
  std::int32_t model_dimensions::*field;
  std::int32_t value;
};
#define DIM(field, value)                   \
  Dim {                                     \
#field, &model_dimensions::field, value \
  }

struct GoodFixture {
  const char* name;
  std::vector<Dim> expected;
  std::int32_t routing_option = 0;  // basin file line 18
};

void PrintTo(const GoodFixture& c, std::ostream* os) {
  *os << c.name;
}

// One subbasin with one HRU on a four-layer soil (and room for a 10 mm top
// layer) and one reach: the dimensions every one-HRU fixture shares.
std::vector<Dim> one_hru(std::vector<Dim> more) {
  std::vector<Dim> dims = {DIM(hru_dim, 1),
                           DIM(subbasin_dim, 1),
                           DIM(reach_dim, 2),
                           DIM(reservoir_dim, 1),
                           DIM(hydrograph_slot_dim, 3),
                           DIM(soil_layer_dim, 5),
                           DIM(weather_station_dim, 1),
                           DIM(plant_db_dim, 7),
                           DIM(septic_db_dim, 0)};
  dims.insert(dims.end(), more.begin(), more.end());
  return dims;
}

// A grazed pasture: a fertilizer and a grazing line, one year-end line.
const std::vector<Dim> pasture = {DIM(mgt_record_dim, 4), DIM(planting_dim, 2),
                                  DIM(pesticide_slot_dim, 1)};

class GoodFixtures : public ::testing::TestWithParam<GoodFixture> {};

TEST_P(GoodFixtures, RunToTheEnd) {
  testing::ScratchDir dir;
  testing::copy_fixture(GetParam().name, dir.path());
  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("fin.fin"), " Execution successful\n");
}

TEST_P(GoodFixtures, SizingPassCountsWhatTheFixtureHolds) {
  testing::ScratchDir dir;
  testing::copy_fixture(GetParam().name, dir.path());
  testing::WorkingDirectory cd(dir.path());
  auto state = std::make_unique<ModelState>();
  count_model_dimensions(*state);
  for (const Dim& d : GetParam().expected) {
    EXPECT_EQ(state->model_dimensions.*d.field, d.value) << d.name;
  }
  EXPECT_EQ(state->basin_parameters.rainfall_runoff_routing_option, GetParam().routing_option);
}

std::vector<Dim> plus(std::vector<Dim> a, const std::vector<Dim>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoodFixtures,
    ::testing::Values(
        GoodFixture{"minimal", one_hru(plus(pasture, {DIM(year_dim, 3), DIM(steps_per_day, 2)}))},
        // A two-year maize-soybean rotation with both herbicides, run twice.
        GoodFixture{"two_runs", one_hru({DIM(year_dim, 4), DIM(mgt_record_dim, 14),
                                         DIM(planting_dim, 3), DIM(pesticide_slot_dim, 3)})},
        // Solar, humidity and wind files of one gage each.
        GoodFixture{"all_measured", one_hru(plus(pasture, {DIM(year_dim, 3)}))},
        // 60-minute steps: 24 steps a day, one more in the step tables.
        GoodFixture{"subdaily", one_hru(plus(pasture, {DIM(steps_per_day, 25)})), 1},
        // Only the closing line: every entity count takes its least value.
        GoodFixture{
            "empty_routing",
            {DIM(hru_dim, 1), DIM(subbasin_dim, 1), DIM(reach_dim, 1), DIM(reservoir_dim, 1),
             DIM(hydrograph_slot_dim, 2), DIM(soil_layer_dim, 1), DIM(planting_dim, 2),
             DIM(pesticide_slot_dim, 1), DIM(weather_station_dim, 1)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFixture {
  const char* name;
  std::string message_start;  // "velk: error: FILE line N: "
  std::string says;           // what the message names
};

void PrintTo(const BadFixture& c, std::ostream* os) {
  *os << c.name;
}

class BadFixtures : public ::testing::TestWithParam<BadFixture> {};

TEST_P(BadFixtures, StopWithTheirOwnMessage) {
  testing::ScratchDir dir;
  testing::copy_fixture(GetParam().name, dir.path());
  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err.rfind(GetParam().message_start, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_FALSE(dir.exists("fin.fin"));
  EXPECT_EQ(r.out.find("Execution successfully completed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadFixtures,
    ::testing::Values(
        // Line 8 of "file.cio" holds a word where the number of years stands.
        BadFixture{"bad_year_count", "velk: error: file.cio line 8: ", "'ten'"},
        // The subbasin file ends at line 40, before its HRU count (line 53):
        // line 41 is the first one missing.
        BadFixture{"bad_short_subbasin", "velk: error: sub1.sub line 41: ", "end of file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk
