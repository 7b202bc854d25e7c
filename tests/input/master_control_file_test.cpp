/*
 * Drives read_master_control_file with a generated file.cio and checks what it leaves in the model
 * state. A test edits numbered lines of the default text, the fixture writes them out and runs the
 * reader, and the assertions look at run_control, the open units and the files created. The state
 * is built on first use and kept until a test resets it, so the loops over cases renew both the
 * text and the state before they read again. Failures come back as a FileLayerError whose file,
 * line and wording are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/reader_test_support.h"
#include "input/readers.h"
#include "model/rules/seed_rules.h"

namespace velk {
namespace {

using testing::cio_lines;
using testing::error_of;

class MasterControlFileTest : public testing::ReaderTest {
 protected:
  std::vector<std::string> cio = cio_lines();

  // n is the 1-based line number in file.cio, so set(57, ...) changes cio[56]. The index is not
  // checked: n has to lie within the current length, which is why edits come before a resize that
  // shortens the file.
  void set(int n, const std::string& text) { cio[static_cast<std::size_t>(n - 1)] = text; }
  // Writes "file.cio" and reads it into a state made by make_state (or a
  // default one).
  run_control& read() {
    // A state the test has already made, for example with larger dimensions, is kept. The returned
    // reference points into *state and dangles after state.reset().
    if (!state) make_state();
    write("file.cio", cio);
    read_master_control_file(*state);
    return state->run_control;
  }
  FileLayerError read_error() {
    if (!state) make_state();
    write("file.cio", cio);
    return error_of([&] { read_master_control_file(*state); });
  }
  // Closing the units first gets buffered text into the file before it is read back. Checks with
  // is_open therefore belong before the first call.
  std::string output(const std::string& name) {
    state->units.close_all();
    return dir.read(name);
  }
};

TEST_F(MasterControlFileTest, ReadsEveryRequiredLineAndOpensTheNamedFiles) {
  set(9, "    1998    | IYR");
  set(10, "      32    | IDAF");
  set(11, "     300    | IDAL");
  set(13, "       3    | IGEN");
  set(57, "  Calib.Dat");
  set(59, "       2    | IPRINT");
  set(62, "       1    | IPRP");
  write("basins.bsn", "basin\n");
  const run_control& run = read();
  const ModelState& s = *state;

  // The three title lines are stored end to end in 80-column pieces, so the second starts at
  // offset 80 and the third at 160.
  EXPECT_EQ(run.title.view().substr(0, 21), "Reader test watershed");
  EXPECT_EQ(run.title.view().substr(80, 17), "second title line");
  EXPECT_EQ(run.title.view().substr(160, 16), "third title line");
  EXPECT_EQ(run.simulation_years, 2);
  EXPECT_EQ(s.simulation_clock.calendar_year, 1998);
  EXPECT_EQ(run.first_day, 32);
  EXPECT_EQ(run.last_day, 300);
  EXPECT_EQ(run.random_generator_cycles, 3);
  EXPECT_EQ(run.precip_source, 1);
  EXPECT_EQ(run.temp_source, 1);
  EXPECT_EQ(run.solar_source, 2);
  EXPECT_EQ(run.humidity_source, 2);
  EXPECT_EQ(run.wind_source, 2);
  EXPECT_EQ(run.rain_exponent, 1.3);
  EXPECT_EQ(run.precip_file_names(1).str(), "pcp1.pcp     ");
  EXPECT_EQ(run.temp_file_names(1).str(), "tmp1.tmp     ");
  EXPECT_TRUE(run.solar_file_name.is_blank());
  EXPECT_EQ(run.calibration_file_name.str(), "  Calib.Dat  ");  // stored as read
  EXPECT_EQ(run.print_frequency, 2);
  EXPECT_EQ(run.pesticide_output, 1);
  EXPECT_EQ(run.forecast_cycles, 1);

  // Input units for the later readers; "file.cio" itself is closed.
  for (int unit : {102, 103, 104, 105, 106, 107, 108, 122}) {
    EXPECT_TRUE(s.units.is_open(unit)) << unit;
  }
  EXPECT_EQ(state->units.input(103).read_line(), "basin");
  EXPECT_FALSE(s.units.is_open(101));
  EXPECT_FALSE(s.units.is_open(109));
}

// How much of the optional tail is there, and what each case switches on.
TEST_F(MasterControlFileTest, OptionalTailLeavesAbsentOutputsOff) {
  struct Case {
    int lines;       // lines kept
    bool switch_on;  // every switch of the tail set to 1
    std::vector<int> units_open;
    std::vector<int> units_closed;
  };
  const std::vector<Case> cases{
      {71, false, {122, 173, 144, 77778, 77779, 84}, {121, 115, 116, 82, 83, 129, 141, 143, 125}},
      {76, true, {121, 83, 129}, {115, 116, 82, 141, 143, 125, 29, 33333}},
      {85, true, {121, 115, 116, 82, 83, 129, 141, 142, 143, 29, 125, 33333, 66666, 77777}, {}},
      {85, false, {173}, {121, 115, 82, 83, 129, 141, 143, 125, 33333}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    cio = cio_lines();
    if (c.switch_on) {
      for (int n : {74, 75, 76, 79, 80, 81, 82, 83, 84, 85}) set(n, "       1");
      set(73, "Dep.Dat");
      set(78, "  SEPTIC.DAT");
    }
    cio.resize(static_cast<std::size_t>(c.lines));
    state.reset();
    const run_control& run = read();
    for (int unit : c.units_open) EXPECT_TRUE(state->units.is_open(unit)) << unit;
    for (int unit : c.units_closed) EXPECT_FALSE(state->units.is_open(unit)) << unit;
    const bool full = c.switch_on && c.lines == 85;
    // Dep.Dat keeps its capitals and is padded to 13 characters, whereas the septic name is
    // lower-cased and loses its two leading blanks.
    EXPECT_EQ(run.deposition_file_name.str(), c.switch_on ? "Dep.Dat      " : std::string(13, ' '));
    EXPECT_EQ(run.septic_db_file_name.str(), full ? "septic.dat   " : std::string(13, ' '));
    EXPECT_EQ(run.soil_nutrient_output, c.switch_on ? 1 : 0);
    EXPECT_EQ(run.binary_output, full ? 1 : 0);
    EXPECT_EQ(run.calendar_dates, full ? 1 : 0);
    EXPECT_EQ(run.print_frequency, 1);
    state->units.close_all();
  }
}

TEST_F(MasterControlFileTest, AFileEndingBeforeTheOptionalTailIsAnError) {
  // One line fewer than the shortest file accepted above: 71 lines are enough, 70 are not.
  cio.resize(70);
  const FileLayerError e = read_error();
  EXPECT_EQ(e.file(), "file.cio");
  EXPECT_NE(e.what_expected().find("end of file"), std::string::npos) << e.what_expected();
}

TEST_F(MasterControlFileTest, AnUnreadableOptionalValueLeavesItOff) {
  set(74, "  yes      | IPHR");
  set(75, "       1    | ISTO");
  const run_control& run = read();
  EXPECT_EQ(run.hourly_output, 0);
  EXPECT_EQ(run.soil_storage_output, 1);
}

TEST_F(MasterControlFileTest, PrintListsSelectEverythingWhenTheyStartWithZero) {
  set(65, "   3   5   0   7   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0");
  set(67, "  -1   4   0   0   0   0   0   0   0   0   0   0   0   0   0");
  set(69, "  84   1   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   9");
  // 35 HRUs are more than the 20 numbers on a list line, which shows that the full list is built
  // from the dimension.
  make_state([](model_dimensions& d) { d.hru_dim = 35; });
  const run_control& run = read();

  // The count is of nonzero entries, and the entries keep their places: 3 5 0 7 gives a count of 3
  // with the 7 still at position 4.
  EXPECT_EQ(run.reach_print_var_count, 3);
  EXPECT_EQ(run.reach_print_vars(1), 3);
  EXPECT_EQ(run.reach_print_vars(3), 0);
  EXPECT_EQ(run.reach_print_vars(4), 7);
  EXPECT_EQ(run.subbasin_print_var_count, 27);
  for (int k = 1; k <= 27; ++k) EXPECT_EQ(run.subbasin_print_vars(k), k);
  EXPECT_EQ(run.hru_print_var_count, 4);
  EXPECT_EQ(run.hru_print_vars(20), 9);
  EXPECT_EQ(run.printed_hru_count, 35);
  EXPECT_EQ(run.printed_hrus.extent(), 35);
  for (int k = 1; k <= 35; ++k) EXPECT_EQ(run.printed_hrus(k), k);

  // A reach list that starts with 0 takes all 58 reach columns.
  cio = cio_lines();
  state.reset();
  const run_control& all = read();
  EXPECT_EQ(all.reach_print_var_count, 58);
  EXPECT_EQ(all.reach_print_vars(58), 58);
  EXPECT_EQ(all.hru_print_var_count, 84);
  EXPECT_EQ(all.printed_hru_count, 3);
}

TEST_F(MasterControlFileTest, DerivedValuesAndDefaults) {
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    std::function<void(const ModelState&)> check;
  };
  const std::vector<Case> cases{
      {{{15, "15"}}, [](const ModelState& s) { EXPECT_EQ(s.model_dimensions.steps_per_day, 96); }},
      {{{15, "7"}}, [](const ModelState& s) { EXPECT_EQ(s.model_dimensions.steps_per_day, 205); }},
      {{{60, "2"}}, [](const ModelState& s) { EXPECT_EQ(s.run_control.skip_years, 1); }},
      {{{60, "5"}}, [](const ModelState& s) { EXPECT_EQ(s.run_control.skip_years, 1); }},
      {{{60, "1"}}, [](const ModelState& s) { EXPECT_EQ(s.run_control.skip_years, 1); }},
      {{{18, "3"}, {19, "0"}, {20, "0"}, {22, "2"}, {23, "0"}, {24, "0"}},
       [](const ModelState& s) {
         // Zero gages per file becomes 10, and a zero total becomes files times 10: 3 x 10 = 30
         // for precipitation, 2 x 10 = 20 for temperature.
         EXPECT_EQ(s.run_control.precip_gages_per_file, 10);
         EXPECT_EQ(s.run_control.precip_gage_total, 30);
         EXPECT_EQ(s.run_control.temp_gages_per_file, 10);
         EXPECT_EQ(s.run_control.temp_gage_total, 20);
       }},
      {{{19, "7"}, {20, "4"}},
       [](const ModelState& s) {
         EXPECT_EQ(s.run_control.precip_gage_total, 7);
         EXPECT_EQ(s.run_control.precip_gages_per_file, 4);
       }},
      {{{31, "2005"}, {32, "0"}, {33, "4"}, {45, "fcst.dat"}},
       [](const ModelState& s) {
         EXPECT_EQ(s.run_control.forecast_cycles, 1);
         EXPECT_EQ(s.run_control.forecast_year, 2005);
         EXPECT_TRUE(s.units.is_open(109));
       }},
      {{{31, "2005"}, {32, "100"}, {33, "4"}},
       [](const ModelState& s) {
         // No forecast file is named here, so year and day are cleared while the 4 cycles stay.
         EXPECT_EQ(s.run_control.forecast_cycles, 4);
         EXPECT_EQ(s.run_control.forecast_year, 0);
         EXPECT_EQ(s.run_control.forecast_day, 0);
         EXPECT_FALSE(s.units.is_open(109));
       }},
      {{{59, "0"}, {85, "1"}},
       [](const ModelState& s) { EXPECT_EQ(s.run_control.print_frequency, 1); }},
      {{{16, "0"}, {17, "0"}},
       [](const ModelState& s) {
         EXPECT_EQ(s.run_control.rain_exponent, 0);
         EXPECT_EQ(s.run_control.rain_exponent_factor, 0);
       }},
      // Names are lower-cased and left-adjusted within the file counts only.
      {{{35, " PCP1.PCP    PCP2.PCP"}, {44, "  WIND.WND"}},
       [](const ModelState& s) {
         EXPECT_EQ(s.run_control.precip_file_names(1).str(), "pcp1.pcp     ");
         EXPECT_EQ(s.run_control.precip_file_names(2).str(), "PCP2.PCP     ");
         EXPECT_EQ(s.run_control.wind_file_name.str(), "wind.wnd     ");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front().first);
    cio = cio_lines();
    for (const auto& [n, text] : c.lines) set(n, text);
    state.reset();
    read();
    c.check(*state);
    state->units.close_all();
  }
}

TEST_F(MasterControlFileTest, MixedExponentialFactorFromACopyOfTheFirstPrecipitationSeed) {
  set(16, "1");
  set(17, "0");
  const run_control& run = read();
  EXPECT_EQ(run.rain_exponent, 1.2999999523162842);

  // With no seed cycles the order is the identity: stream 3 draws from slot 3,
  // whose default seed was advanced once for the HRU's spare uniform.
  std::int32_t seed = default_weather_seeds[2];
  draw_uniform_random(seed);
  EXPECT_EQ(state->hru_state.random_seeds(3, 1), seed);  // the copy leaves it
  double sum = 0;
  for (int k = 0; k < 10000; ++k)
    sum += std::pow(-std::log(draw_uniform_random(seed)), 1.2999999523162842);
  // 10100 is 1.01 x 10000, so the factor is 1.01 over the mean of the 10000 powers. The comparison
  // is exact, so the number and order of the draws have to match the reader's.
  EXPECT_EQ(run.rain_exponent_factor, 10100 / sum);
  // The mean of (-ln u)^p is Gamma(p + 1): the factor is near 1.01 / Gamma(2.3).
  EXPECT_NEAR(run.rain_exponent_factor, 1.01 / std::tgamma(2.3), 0.03);
}

TEST_F(MasterControlFileTest, HeadersOfTheFilesItOpens) {
  read();
  EXPECT_EQ(output("bmp-sedfil.out"),
            std::string(18, ' ') + "Sed-Fil Basins Configuration\n" + std::string(46, ' ') + "\n");
  EXPECT_EQ(output("bmp-ri.out"), std::string(5, ' ') +
                                      "Retention-Irrigation Basins Configuration\n" +
                                      std::string(46, ' ') + "\n");
  const std::string septic = output("septic.out");
  EXPECT_EQ(septic.substr(0, 45), "  HRU YEAR  DAY         Precip           PERC");
  EXPECT_EQ(septic.substr(septic.find('\n') + 1, 45),
            "    #                     (mm)           (mm)");
  EXPECT_EQ(output("input.std"), "");
  EXPECT_TRUE(dir.exists("rch.dat"));
}

TEST_F(MasterControlFileTest, BadInputsNameTheFileAndLine) {
  struct Case {
    int line;
    std::string text;
    std::string says;
  };
  const std::vector<Case> cases{
      {8, "   two     | NBYR", "integer"},
      {47, "../basins.bsn", "plain name"},
      {49, "db\\plant.dat", "plain name"},
      {78, "sub/sep.dat", "plain name"},
      {18, "      19    | NRGAGE", "19"},
      {71, "   2   4   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0", "4"},
      {65, "  59   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0",
       "59"},
      {47, "", "basin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    cio = cio_lines();
    set(c.line, c.text);
    state.reset();
    const FileLayerError e = read_error();
    EXPECT_EQ(e.file(), "file.cio");
    EXPECT_EQ(e.line(), c.line);
    EXPECT_NE(e.what_expected().find(c.says), std::string::npos) << e.what_expected();
  }
}

TEST_F(MasterControlFileTest, MissingFileIsAnError) {
  make_state();
  // The reader is called directly because read_error would write file.cio first.
  const FileLayerError e = error_of([&] { read_master_control_file(*state); });
  EXPECT_EQ(e.file(), "file.cio");
  EXPECT_NE(e.what_expected().find("missing"), std::string::npos);
}

}  // namespace
}  // namespace velk
