/*
 * Checks what read_basin_parameters makes of basins.bsn: defaults, kept values, derived
 * coefficients, console messages, opened files and errors. The tests edit an in-memory copy of the
 * file by line number; the fixture writes it to disk, opens it on unit 103 and runs the reader on
 * a ModelState. Results are then looked up in that state, or in the FileLayerError that stopped
 * the reading. Tests that loop over cases must start from fresh lines and a fresh state, as both
 * live in the fixture and would carry one case over into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/reader_test_support.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::basin_lines;
using testing::error_of;

class BasinParametersTest : public testing::ReaderTest {
 protected:
  // Starts as the complete set of lines from basin_lines(), so a test states just the lines it
  // changes. Shortening it with resize() stands for a file that ends early.
  std::vector<std::string> bsn = basin_lines();

  // n is the line number in the file, counted from 1: set(4, ...) changes bsn[3]. The index is not
  // checked, so n must lie between 1 and bsn.size().
  void set(int n, const std::string& text) { bsn[static_cast<std::size_t>(n - 1)] = text; }
  // Uses a state that is already there and makes one only if there is none, so a second call needs
  // state.reset() first. The reference returned points into *state and dies with it.
  basin_parameters& read() {
    if (!state) make_state();
    write("basins.bsn", bsn);
    state->units.open_input(103, "basins.bsn");
    read_basin_parameters(*state);
    return state->basin_parameters;
  }
  // For input that must fail. It calls make_state() on each call, unlike read(), so loops over bad
  // input need no state.reset().
  FileLayerError read_error() {
    make_state();
    write("basins.bsn", bsn);
    state->units.open_input(103, "basins.bsn");
    return error_of([&] { read_basin_parameters(*state); });
  }
};

TEST_F(BasinParametersTest, AFileEndingAfterLine72TakesEveryDefault) {
  bsn.resize(72);
  const basin_parameters& bp = read();
  // Expected values such as 0.20000000298023224 are single-precision constants widened to double
  // (here 0.2f). The comparison is exact, so writing 0.2 instead would fail. The derived
  // normalizers follow 1 - exp(-distribution): 1 - exp(-20) for nitrogen, and 1 - exp(-10) =
  // 0.99995460 for water.
  const std::vector<std::pair<double, double>> cases{
      {bp.melt_factor_max, 4.5},
      {bp.melt_factor_min, 4.5},
      {bp.snowpack_temp_lag, 1},
      {bp.snow_cover_full_depth, 1},
      {bp.snow_cover_50pct_fraction, 0.5},
      {bp.evap_lai_limit, 3},
      {bp.surface_runoff_lag, 4},
      {bp.peak_rate_adjust_sediment, 1},
      {bp.peak_rate_adjust_channel, 1},
      {bp.channel_sediment_coef, 9.999999747378752e-05},
      {bp.channel_sediment_exp, 1},
      {bp.rain_n_concentration, 1},
      {bp.humus_mineralization_rate, 0.0003000000142492354},
      {bp.n_uptake_distribution, 20},
      {bp.nitrate_percolation_coef, 0.20000000298023224},
      {bp.phosphorus_percolation_coef, 10},
      {bp.phosphorus_partition_coef, 175},
      {bp.phosphorus_availability_index, 0.4000000059604645},
      {bp.residue_decomposition_coef, 0.05000000074505806},
      {bp.pesticide_percolation_coef, 0.5},
      {bp.bact_soil_partition, 75},
      {bp.bact_temp_factor, 1.0700000524520874},
      {bp.muskingum_weight_normal, 0.75},
      {bp.muskingum_weight_low, 0.25},
      {bp.muskingum_x, 0.20000000298023224},
      {bp.reach_evaporation_adjust, 0.6000000238418579},
      {bp.cn_plant_et_coef, 1},
      {bp.denitrification_rate_exp, 1.399999976158142},
      {bp.denitrification_water_threshold, 1.2999999523162842},
      {bp.manure_active_bacteria_fraction, 0.15000000596046448},
      // The optional part: every item absent.
      {bp.bact_percolation_coef, 10},
      {bp.impervious_layer_depth, 6000},
      {bp.frozen_soil_cn_adjust, 0.0008619999862276018},
      {bp.cn_retention_max_adjust, 1},
      {bp.n_fixation_coef, 0.5},
      {bp.n_fixation_max, 20},
      {bp.anion_exclusion_fraction, 0.20000000298023224},
      {bp.groundwater_nitrate_half_life, 5},
      {bp.nh3_oxidation_rate, 0.10000000149011612},
      {bp.no2_oxidation_rate, 0.10000000149011612},
      {bp.org_n_hydrolysis_rate, 0.019999999552965164},
      {bp.org_p_decay_rate, 0.3499999940395355},
      {bp.min_residue_decay, 0.009999999776482582},
      {bp.residue_cover_coef, 0.30000001192092896},
      {bp.reservoir_settling_coef, 0.18400000035762787},
      {bp.drainage_coefficient, 10},
      {bp.max_depression_storage, 20},
      {bp.gamma_uh_alpha, 1},
      {bp.dormancy_threshold_hours, -1},
      {bp.bflo_dist, 0},
      {bp.retention_adjust_coef, 0},
      // Derived.
      {bp.water_uptake_distribution, 10},
      {bp.water_uptake_normalizer, 0.9999546000702375},
      {bp.n_uptake_normalizer, 1 - std::exp(-20.0)},
      {bp.active_humus_fraction, 0.019999999552965164},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    // The pairs carry no names, so the index k, counted from 0, is what finds the failing row.
    EXPECT_EQ(cases[k].first, cases[k].second) << "case " << k;
  }
  EXPECT_EQ(bp.carbon_model, 0);
  EXPECT_EQ(bp.unit_hydrograph_type, 1);
  EXPECT_EQ(bp.skip_land_phase, 0);
  EXPECT_TRUE(bp.bmp_excluded_land_uses(1).is_blank());
  // The reader closes its own input unit when it is done, also when the file ends early.
  EXPECT_FALSE(state->units.is_open(103));
  EXPECT_FALSE(state->units.is_open(100));
  EXPECT_FALSE(state->units.is_open(98));
}

TEST_F(BasinParametersTest, AFileEndingBeforeLine72IsAnError) {
  bsn.resize(71);
  const FileLayerError e = read_error();
  EXPECT_EQ(e.file(), "basins.bsn");
  EXPECT_NE(e.what_expected().find("end of file"), std::string::npos) << e.what_expected();
}

// The counterpart of the defaults: numbers given in the file survive, including zeros where zero
// is allowed. It also covers values computed from two lines and the copies handed to the HRUs.
TEST_F(BasinParametersTest, ValuesAboveTheirThresholdsAreKept) {
  set(4, "  -1.5 | SFTMP");
  set(7, "   2.25 | SMFMN");
  set(11, "   1   | IPET");
  set(12, "  PET.DAT");
  set(13, "   0.000 | ESCO");
  set(14, "   0.7   | EPCO");
  set(18, "   1   | IEVENT");
  set(26, "9.999999974752427e-07 | RCN");
  set(40, "   0.5  | WDPQ");
  set(41, "   0.2  | WGPQ");
  set(52, "   0.9  | WDPF");
  set(53, "   0.4  | WGPF");
  set(56, "   3");
  set(59, "   0   | MSK_CO1");
  set(60, "   0.3 | MSK_CO2");
  set(67, "   4   | IRTPEST");
  set(103, "   1  | CSWAT");
  set(126, "   2.5 | IABSTR");
  set(128, "9.999999974752427e-07 | R2ADJ");
  set(137, "   1  | ISKIP");
  const basin_parameters& bp = read();
  EXPECT_EQ(bp.snowfall_temp, -1.5);
  EXPECT_EQ(bp.melt_factor_min, 2.25);
  EXPECT_EQ(bp.pet_method, 1);
  // File names are turned to lower case and padded with blanks to 13 characters: PET.DAT becomes
  // pet.dat and six blanks.
  EXPECT_EQ(bp.pet_file_name.str(), "pet.dat      ");
  EXPECT_EQ(bp.rainfall_runoff_routing_option, 1);
  EXPECT_EQ(bp.rain_n_concentration, 1);               // at the threshold
  EXPECT_EQ(bp.retention_adjust_coef, single(1e-6f));  // not below it
  EXPECT_EQ(bp.bact_p_soln_net_dieoff, 0.5 - 0.2);
  EXPECT_EQ(bp.bact_p_foliage_net_dieoff, 0.9 - 0.4);
  EXPECT_EQ(bp.halfhour_rain_method, 3);
  // A weight of 0 is kept here because the other weight is 0.3. The pair 0.75 and 0.25 steps in
  // when both are 0 or both negative, as RulesOfSingleItems shows.
  EXPECT_EQ(bp.muskingum_weight_normal, 0);
  EXPECT_EQ(bp.muskingum_weight_low, 0.3);
  EXPECT_EQ(bp.routed_pesticide_id, 4);
  EXPECT_EQ(bp.impervious_abstraction_copy, 2.5);
  EXPECT_EQ(bp.skip_land_phase, 1);
  EXPECT_EQ(bp.stream_quality_file_name.str(), "stream.wwq   ");
  // ESCO and EPCO are basin-wide lines whose values land in the HRUs, here 1 to 3. An ESCO of
  // 0.000 arrives as 0 and is not replaced by a default.
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(state->hru_state.ESCO(j), 0);
    EXPECT_EQ(state->hru_state.EPCO(j), 0.7);
  }
  // Snow cover through (0.5, 0.5) and (0.95, 0.95).
  const double c2 = (std::log(0.5 / 0.5 - 0.5) - std::log(0.95 / 0.95 - 0.95)) / (0.95 - 0.5);
  // The curve is y = x / (x + exp(c1 - c2 x)), so each point gives c1 - c2 x = ln(x/y - x): ln 0.5
  // = -0.693 at 0.5 and ln 0.05 = -2.996 at 0.95. Their difference over 0.45 gives c2 = 5.117, and
  // c1 = 5.117 x 0.5 - 0.693 = 1.865. Back at x = 0.5 that is 0.5 / (0.5 + 0.5) = 0.5.
  EXPECT_DOUBLE_EQ(bp.snow_cover_curve_c2, c2);
  EXPECT_DOUBLE_EQ(bp.snow_cover_curve_c1, c2 * 0.5 + std::log(0.5));
  // Carbon model 1 opens its profile file with the one header record.
  state->units.close_all();
  EXPECT_EQ(dir.read("deruz_profile.txt"), " year;day;hru;cmass;sol_rsd;mancmass\n");
}

TEST_F(BasinParametersTest, RulesOfSingleItems) {
  // The lines are edits made to a fresh file, as line number and new text; check then looks at the
  // parameters read from it.
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    std::function<void(const basin_parameters&)> check;
  };
  const std::vector<Case> cases{
      {{{59, "0"}, {60, "0"}},
       [](const basin_parameters& bp) {
         EXPECT_EQ(bp.muskingum_weight_normal, 0.75);
         EXPECT_EQ(bp.muskingum_weight_low, 0.25);
       }},
      {{{59, "-1"}, {60, "-1"}},
       [](const basin_parameters& bp) {
         EXPECT_EQ(bp.muskingum_weight_normal, 0.75);
         EXPECT_EQ(bp.muskingum_weight_low, 0.25);
       }},
      {{{106, "0"}}, [](const basin_parameters& bp) { EXPECT_EQ(bp.unit_hydrograph_type, 1); }},
      {{{106, "3"}}, [](const basin_parameters& bp) { EXPECT_EQ(bp.unit_hydrograph_type, 1); }},
      {{{106, "2"}}, [](const basin_parameters& bp) { EXPECT_EQ(bp.unit_hydrograph_type, 2); }},
      {{{100, "-2"}}, [](const basin_parameters& bp) { EXPECT_EQ(bp.c_factor_method, 0); }},
      {{{100, "3"}}, [](const basin_parameters& bp) { EXPECT_EQ(bp.c_factor_method, 3); }},
      {{{86, "10.5"}},
       [](const basin_parameters& bp) { EXPECT_EQ(bp.dormancy_threshold_hours, 10.5); }},
      // An unreadable optional item keeps its value; the next item is read.
      {{{80, "  abc | UHALPHA"}, {81, "  1500"}},
       [](const basin_parameters& bp) {
         EXPECT_EQ(bp.subdaily_uh_time_base_adjust, 0);
         EXPECT_EQ(bp.impervious_layer_depth, 1500);
       }},
      // A blank value line: every later item comes one line late.
      {{{111, ""}, {112, "0.25"}, {113, "0.5"}},
       [](const basin_parameters& bp) {
         EXPECT_EQ(bp.splash_erosion_coef, 0.25);
         EXPECT_EQ(bp.rill_erodibility_multiplier, 0.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front().first);
    bsn = basin_lines();
    for (const auto& [n, text] : c.lines) set(n, text);
    // Without this read() would go on with the previous case's state, and a value left there could
    // pass for a default.
    state.reset();
    c.check(read());
    state->units.close_all();
  }
}

// Both ends of the 0-1 range, 0 and 1, are accepted silently. A value out of range prints a
// message but does not stop the reading. For the sediment model, 3 prints a message and -1 prints
// nothing.
TEST_F(BasinParametersTest, RangeMessagesOnStandardOutput) {
  struct Case {
    std::string bflo_dist;
    std::string sediment_model;
    std::string message;
  };
  const std::vector<Case> cases{
      {"0", "0", ""},
      {"1", "-1", ""},
      {"1.5", "0", "The range of BFLO_DIST in bsn file should be 0-1\n"},
      {"-0.1", "0", "The range of BFLO_DIST in bsn file should be 0-1\n"},
      {"0.5", "3",
       "Error in choosing channel erosion model:\t0-Bagnold, 1-Brownlie, 2-Yang\n"
       "Check *.bsn file to correct the error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bflo_dist + " " + c.sediment_model);
    bsn = basin_lines();
    set(105, c.bflo_dist);
    set(114, c.sediment_model);
    state.reset();
    ::testing::internal::CaptureStdout();
    const basin_parameters& bp = read();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    // The value is stored as given, not clamped: 1.5 stays 1.5 after its message.
    EXPECT_EQ(bp.bflo_dist, std::stod(c.bflo_dist));
    state->units.close_all();
  }
}

// Codes are four characters long and separated by commas. A longer one is cut (URHDX gives URHD),
// a blank after a code without a comma ends the list, and a lone code of three characters gives no
// entry.
TEST_F(BasinParametersTest, LandUseListOfLine109) {
  struct Case {
    std::string text;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases{
      {"URHD,URMD,", {"URHD", "URMD"}},
      {"URHD", {"URHD"}},
      {"URHD URMD", {"URHD"}},
      {"URHD, URMD, URLD", {"URHD", "URMD", "URLD"}},
      {"URHDX,UIDU", {"URHD", "UIDU"}},
      {"", {}},
      {"URH", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bsn = basin_lines();
    set(109, c.text);
    state.reset();
    const basin_parameters& bp = read();
    for (std::size_t k = 0; k < c.codes.size(); ++k) {
      EXPECT_EQ(bp.bmp_excluded_land_uses(static_cast<std::int64_t>(k + 1)).str(), c.codes[k]);
    }
    // The slot after the last expected code must be blank, which catches a surplus code. For an
    // empty list that is slot 1.
    EXPECT_TRUE(
        bp.bmp_excluded_land_uses(static_cast<std::int64_t>(c.codes.size() + 1)).is_blank());
    EXPECT_EQ(bp.splash_erosion_coef, 0);  // the lines after the list are read in place
    state->units.close_all();
  }

  // The list ends the file: line 109 must be there once line 108 is.
  bsn = basin_lines();
  bsn.resize(108);
  const FileLayerError e = read_error();
  EXPECT_EQ(e.file(), "basins.bsn");
}

// stream.wwq must exist before the reading, since the reader opens it on unit 101. Carbon model 2
// writes headers to two files, and its profile header differs from that of model 1.
TEST_F(BasinParametersTest, OpensTheStreamQualityAndCarbonFiles) {
  write("stream.wwq", "stream title\n");
  set(103, "   2   | CSWAT");
  read();
  // The first line is still to be read, so the reader opens the file without consuming its title.
  EXPECT_EQ(state->units.input(101).read_line(), "stream title");
  state->units.close_all();
  const std::string profile = dir.read("deruz_profile.txt");
  EXPECT_EQ(profile.substr(0, 30), " year  day  lay            hru");
  // Three columns of 5, 22 columns of 15 and the line end: 346 characters, so the file holds the
  // header alone.
  EXPECT_EQ(profile.size(), 3 * 5 + 22 * 15 + 1);
  const std::string daily = dir.read("deruz_daily.txt");
  EXPECT_EQ(daily.substr(0, 32), "year day     hru            rsdc");
  // Columns of 4, 4 and 8, then 47 of 16 and the line end: 769 characters. The last 17 are thus
  // one full column and the line end.
  EXPECT_EQ(daily.size(), 4 + 4 + 8 + 47 * 16 + 1);
  EXPECT_EQ(daily.substr(daily.size() - 17), "          WFSC11\n");
}

TEST_F(BasinParametersTest, BadInputsNameTheFileAndLine) {
  struct Case {
    int line;
    std::string text;
    std::string says;
  };
  const std::vector<Case> cases{
      {20, "  four  | SURLAG", "real"},
      {64, "../q.wwq", "plain name"},
      {12, "a\\pet.dat", "plain name"},
      {67, "   7   | IRTPEST", "7"},
      {136, "  11   | salt", "11"},
      {109, "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,AA,BB,CC,DD,EE", "31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bsn = basin_lines();
    set(c.line, c.text);
    const FileLayerError e = read_error();
    EXPECT_EQ(e.file(), "basins.bsn");
    EXPECT_EQ(e.line(), c.line);
    // Looks for a fragment only, so the wording around it may change.
    EXPECT_NE(e.what_expected().find(c.says), std::string::npos) << e.what_expected();
  }
}

}  // namespace
}  // namespace velk
