// Reach file and reach water-quality file: what each line fills, the defaults
// of values not given, and the errors of required lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/reader_fixture.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::error_of;

std::vector<std::string> required_lines() {
  return {"reach title",  "10.0   | width", "1.5 | depth",        "0.002 | slope",
          "4.5 | length", "0.05 | n",       "0.5 | conductivity", "0.3 | erodibility factor"};
}

class ReachFileTest : public testing::ReaderTest {
 protected:
  // The basin-wide values are nonzero because the reader falls back on them when the reach file
  // gives none, for instance 1.2 for the peak rate factor. Using reach 2 instead of 1 exposes a
  // value stored at a fixed first position.
  ReachFileTest() {
    s.basin_parameters.peak_rate_adjust_channel = 1.2;
    s.basin_parameters.channel_sediment_coef = 0.0001;
    s.basin_parameters.channel_sediment_exp = 1.5;
    s.basin_parameters.channel_org_n_factor = 1100;
    s.basin_parameters.channel_org_p_factor = 210;
    s.current_objects.reach = 2;
  }
  // The reader closes unit 103 when it succeeds, so a test can call this repeatedly. The state is
  // kept between calls, and a later file overwrites the fields of the same reach.
  void read(const std::vector<std::string>& lines) {
    open(103, "reach.rte", lines);
    read_reach_file(s);
  }
};

TEST_F(ReachFileTest, EightLinesGiveTheDefaultsOfEveryOptionalItem) {
  read(required_lines());
  const reach_state& r = s.reach_state;
  const channel_geometry& g = s.channel_geometry;
  // The first index picks the channel, 2 for the main one and 1 for the tributary one; the second
  // is the reach.
  EXPECT_EQ(g.width_m(2, 2), 10.0);
  EXPECT_EQ(r.main_channel_depth_m(2), 1.5);
  EXPECT_EQ(g.slope(2, 2), 0.002);
  EXPECT_EQ(r.main_channel_length_km(2), 4.5);
  EXPECT_EQ(g.manning_n(2, 2), 0.05);
  EXPECT_EQ(g.conductivity_mm_hr(2, 2), 0.5);
  EXPECT_EQ(g.width_m(1, 2), 0.0) << "the tributary channel is not touched";
  EXPECT_EQ(r.main_channel_depth_m(1), 0.0) << "only the command's reach is filled";

  for (double v : {r.water_temp_winter_intercept(2), r.water_temp_spring_intercept(2),
                   r.water_temp_summer_intercept(2), r.water_temp_fall_intercept(2)}) {
    EXPECT_EQ(v, 5.0);
  }
  for (double v : {r.water_temp_winter_slope(2), r.water_temp_spring_slope(2),
                   r.water_temp_summer_slope(2), r.water_temp_fall_slope(2)}) {
    EXPECT_EQ(v, 0.75);
  }
  EXPECT_EQ(r.sediment_equation(2), 0);
  EXPECT_EQ(r.channel_erodibility_factor(2), 0.3);
  EXPECT_EQ(r.channel_cover_factor(2), 0.0);
  EXPECT_EQ(r.width_depth_ratio(2), 3.5);
  EXPECT_EQ(r.main_channel_side_slope(2), 2.0);
  EXPECT_EQ(r.bank_d50_um(2), 50.0);
  EXPECT_EQ(r.bed_d50_um(2), 500.0);
  // The median sizes pick the fractions: 50 um gives a bank that is mostly silt, 500 um a bed that
  // is mostly sand. The expected values go through single() because 0.15f widened to double is not
  // equal to the double 0.15, and the comparison is exact.
  EXPECT_EQ(r.bank_clay_fraction(2), single(0.15f));
  EXPECT_EQ(r.bank_silt_fraction(2), single(0.65f));
  EXPECT_EQ(r.bank_sand_fraction(2), single(0.15f));
  EXPECT_EQ(r.bank_gravel_fraction(2), single(0.05f));
  EXPECT_EQ(r.bed_clay_fraction(2), single(0.15f));
  EXPECT_EQ(r.bed_silt_fraction(2), single(0.15f));
  EXPECT_EQ(r.bed_sand_fraction(2), single(0.65f));
  EXPECT_EQ(r.bed_gravel_fraction(2), single(0.05f));
  EXPECT_EQ(r.bank_bulk_density(2), single(1.4f));
  EXPECT_EQ(r.bed_bulk_density(2), 1.5);
  EXPECT_EQ(r.peak_rate_factor(2), 1.2);
  EXPECT_EQ(r.sediment_capacity_coef(2), 0.0001);
  EXPECT_EQ(r.sediment_capacity_exp(2), 1.5);
  EXPECT_EQ(r.eroded_organic_n_mg_kg(2), 1100.0);
  EXPECT_EQ(r.eroded_organic_p_mg_kg(2), 210.0);
  // Silt-dominant bank (SC = 80) times the erodibility factor; the bed's
  // computed stress times the zero cover factor.
  EXPECT_EQ(r.bank_critical_shear(2), 20.271202087402344 * 0.3);
  EXPECT_EQ(r.bed_critical_shear(2), 0.0);
  // The coefficient is 0.2 over the root of the critical shear: 20.27 x 0.3 = 6.08, whose root is
  // 2.47, giving about 0.081.
  EXPECT_EQ(r.bank_erodibility_coef(2), single(0.2f) / std::sqrt(20.271202087402344 * 0.3));
  // The bed's critical shear is 0, which would make the same formula divide by zero, so the
  // coefficient stays at 0.2.
  EXPECT_EQ(r.bed_erodibility_coef(2), single(0.2f));
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(r.monthly_erodibility(2, m), 0.3) << m;
  EXPECT_EQ(r.salt_passthrough(2), 0.0f);
  EXPECT_EQ(r.initial_depth_m(2), 1.5);
  EXPECT_EQ(r.initial_length_km(2), 4.5);
  EXPECT_EQ(r.initial_slope(2), 0.002);
  EXPECT_EQ(r.initial_width_m(2), 10.0);
  EXPECT_FALSE(s.units.is_open(103));
}

TEST_F(ReachFileTest, EveryLineOfAFullFileGoesToItsField) {
  std::vector<std::string> lines = required_lines();
  lines[7] = "0.5 | erodibility factor";
  for (const char* line :
       {"0.4 | cover", "6.0 | width-depth", "0.05 | bank alpha", "1 | hold", "900 | org N",
        "150 | org P", "1.5 | side slope", "1.6 | bank bd", "1.7 | bed bd", "0.01 | bank coef",
        "0.02 | bed coef", "20 | bank d50", "3000 | bed d50", "5 | bank shear", "6 | bed shear",
        //   1     2     3     4     5     6     7     8     9    10    11    12
        "   10   0.2    30  0.40                                             150"}) {
    lines.push_back(line);
  }
  // The last three entries form one list of eight temperature numbers: reading passes over the
  // blank line and goes on until it has them. They come as intercept and slope pairs for winter,
  // spring, summer and fall.
  for (const char* line :
       {"2 | equation", "1.1 | peak", "0.002 | coef", "1.2 | exp",
        "  100   0.5                                                          ", "0.8 | salt",
        "1 0.8 2 0.9", "", "3 1.0 4 1.1 | temperatures on two lines after a blank one"}) {
    lines.push_back(line);
  }
  read(lines);
  const reach_state& r = s.reach_state;
  EXPECT_EQ(r.channel_erodibility_factor(2), 0.5);
  EXPECT_EQ(r.channel_cover_factor(2), 0.4);
  EXPECT_EQ(r.width_depth_ratio(2), 6.0);
  EXPECT_EQ(r.bank_alpha_per_day(2), 0.05);
  EXPECT_EQ(r.hold_outflow_flag(2), 1);
  EXPECT_EQ(r.eroded_organic_n_mg_kg(2), 900.0);
  EXPECT_EQ(r.eroded_organic_p_mg_kg(2), 150.0);
  EXPECT_EQ(r.main_channel_side_slope(2), 1.5);
  EXPECT_EQ(r.bank_bulk_density(2), 1.6);
  EXPECT_EQ(r.bed_bulk_density(2), 1.7);
  // A coefficient given in the file replaces the computed one. Likewise the critical shears 5 and
  // 6 below are stored as they stand, not multiplied by the erodibility or cover factor as the
  // computed ones are.
  EXPECT_EQ(r.bank_erodibility_coef(2), 0.01);
  EXPECT_EQ(r.bed_erodibility_coef(2), 0.02);
  EXPECT_EQ(r.bank_d50_um(2), 20.0);
  // 20 um still counts as silt, like the default 50, while 3000 um moves the bed from sand to
  // gravel.
  EXPECT_EQ(r.bank_silt_fraction(2), single(0.65f));
  EXPECT_EQ(r.bed_d50_um(2), 3000.0);
  EXPECT_EQ(r.bed_gravel_fraction(2), single(0.65f));
  EXPECT_EQ(r.bank_critical_shear(2), 5.0);
  EXPECT_EQ(r.bed_critical_shear(2), 6.0);
  // 12F6.2: digits without a point take two decimals; blank fields read 0.
  const std::vector<double> months = {0.10, 0.2, 0.30, 0.40, 0, 0, 0, 0, 0, 0, 0, 1.50};
  for (int m = 1; m <= 12; ++m) EXPECT_DOUBLE_EQ(r.monthly_erodibility(2, m), months[m - 1]) << m;
  EXPECT_EQ(r.sediment_equation(2), 2);
  EXPECT_EQ(r.peak_rate_factor(2), 1.1);
  EXPECT_EQ(r.sediment_capacity_coef(2), 0.002);
  EXPECT_EQ(r.sediment_capacity_exp(2), 1.2);
  // The salt line uses the same fixed fields: 100 reads as 1.00, 0.5 keeps its own point, and the
  // blank twelfth field gives 0.
  EXPECT_EQ(r.monthly_salt_factor(2, 1), 1.0f);
  EXPECT_EQ(r.monthly_salt_factor(2, 2), 0.5f);
  EXPECT_EQ(r.monthly_salt_factor(2, 12), 0.0f);
  EXPECT_EQ(r.salt_passthrough(2), 0.8f);
  EXPECT_EQ(r.water_temp_winter_intercept(2), 1.0);
  EXPECT_EQ(r.water_temp_winter_slope(2), 0.8);
  EXPECT_EQ(r.water_temp_spring_intercept(2), 2.0);
  EXPECT_EQ(r.water_temp_spring_slope(2), 0.9);
  EXPECT_EQ(r.water_temp_summer_intercept(2), 3.0);
  EXPECT_EQ(r.water_temp_summer_slope(2), 1.0);
  EXPECT_EQ(r.water_temp_fall_intercept(2), 4.0);
  EXPECT_EQ(r.water_temp_fall_slope(2), 1.1);
}

TEST_F(ReachFileTest, ChannelRoughnessAndFactorBounds) {
  struct Case {
    const char* n;
    const char* equation;
    const char* erodibility;
    double expected_n;
    int expected_equation;
    double expected_erodibility;
  };
  // 0.01 read as a double lies above the single-precision bound and stays.
  for (const Case& c : std::vector<Case>{{"0.005", "2", "0.5", single(0.01f), 2, 0.5},
                                         {"0.8", "2", "30", single(0.7f), 2, 25},
                                         {"0.05", "0", "30", 0.05, 0, 1},
                                         {"0.01", "-1", "0.4", 0.01, 0, 0.4}}) {
    std::vector<std::string> lines = required_lines();
    lines[5] = c.n;
    lines[7] = c.erodibility;
    lines.resize(24, "0");
    lines.push_back("");  // monthly erodibility, all 0
    lines.push_back(c.equation);
    read(lines);
    EXPECT_EQ(s.channel_geometry.manning_n(2, 2), c.expected_n) << c.n;
    EXPECT_EQ(s.reach_state.sediment_equation(2), c.expected_equation) << c.equation;
    EXPECT_EQ(s.reach_state.channel_erodibility_factor(2), c.expected_erodibility) << c.erodibility;
  }
}

TEST_F(ReachFileTest, AnUnreadableOptionalLineIsPassedOver) {
  std::vector<std::string> lines = required_lines();
  lines.push_back("0.4");
  // A word where a number belongs uses up its line and leaves the default 3.5 in place, so the
  // 0.05 after it still lands in bank_alpha_per_day and does not slide up into the ratio.
  lines.push_back("wide");  // width-to-depth ratio
  lines.push_back("0.05");
  read(lines);
  EXPECT_EQ(s.reach_state.channel_cover_factor(2), 0.4);
  EXPECT_EQ(s.reach_state.width_depth_ratio(2), 3.5);
  EXPECT_EQ(s.reach_state.bank_alpha_per_day(2), 0.05);
}

TEST_F(ReachFileTest, RequiredLinesAndTheReachNumberAreChecked) {
  std::vector<std::string> short_file = required_lines();
  short_file.pop_back();
  FileLayerError e = error_of([&] { read(short_file); });
  EXPECT_EQ(e.file(), "reach.rte");
  EXPECT_NE(e.what_expected().find("end of file"), std::string::npos) << e.what_expected();

  std::vector<std::string> bad_slope = required_lines();
  bad_slope[3] = "steep";
  e = error_of([&] { read(bad_slope); });
  EXPECT_EQ(e.file(), "reach.rte");
  EXPECT_EQ(e.line(), 4);

  // The file read next is complete and readable, so the error has to come from the reach number.
  s.current_objects.reach = 4;  // three reaches
  e = error_of([&] { read(required_lines()); });
  EXPECT_NE(e.what_expected().find("reach number"), std::string::npos) << e.what_expected();
  EXPECT_NE(e.what_expected().find('4'), std::string::npos) << e.what_expected();
}

class ReachWaterQualityTest : public testing::ReaderTest {
 protected:
  ReachWaterQualityTest() { s.current_objects.reach = 3; }
  void read(const std::vector<std::string>& lines) {
    open(104, "reach.swq", lines);
    read_reach_water_quality_file(s);
  }
};

TEST_F(ReachWaterQualityTest, AnEmptyFileGivesTheDefaultsDividedBy24InSubDailyRuns) {
  for (int option : {0, 1}) {
    s.basin_parameters.rainfall_runoff_routing_option = option;
    // The CBOD settling rate has no default, so it is set to 0 before each pass; otherwise the 0.0
    // expected below would depend on what the state held.
    s.reach_state.cbod_settling_rate(3) = 0;
    read({});
    // Option 0 leaves the rates per day, option 1 makes them hourly. The expected values multiply
    // by 1/24 because the comparisons are exact, and x * (1/24) can differ from x / 24 in the last
    // bit.
    const double k = option == 0 ? 1.0 : 1.0 / 24.0;
    const reach_state& r = s.reach_state;
    EXPECT_EQ(r.algae_settling_rate(3), 1 * k) << option;
    EXPECT_EQ(r.benthic_p_source_rate(3), single(0.05f) * k);
    EXPECT_EQ(r.benthic_nh4_source_rate(3), 0.5 * k);
    EXPECT_EQ(r.organic_n_settling_rate(3), single(0.05f) * k);
    EXPECT_EQ(r.organic_p_settling_rate(3), single(0.05f) * k);
    EXPECT_EQ(r.cbod_decay_rate(3), single(1.71f) * k);
    EXPECT_EQ(r.reaeration_rate(3), 1 * k);
    EXPECT_EQ(r.cbod_settling_rate(3), 0.0);
    EXPECT_EQ(r.benthic_oxygen_demand(3), 2 * k);
    EXPECT_EQ(r.ammonium_oxidation_rate(3), single(0.55f) * k);
    EXPECT_EQ(r.nitrite_oxidation_rate(3), single(1.1f) * k);
    EXPECT_EQ(r.organic_n_hydrolysis_rate(3), single(0.21f) * k);
    EXPECT_EQ(r.organic_p_mineralization_rate(3), single(0.35f) * k);
    // Pesticide values are never converted.
    EXPECT_EQ(r.pesticide_reaction_rate(3), single(0.007f));
    EXPECT_EQ(r.pesticide_volatilization_velocity(3), single(0.01f));
    EXPECT_EQ(r.pesticide_partition_coef(3), 0.0);
    EXPECT_EQ(r.pesticide_settling_velocity(3), 1.0);
    EXPECT_EQ(r.pesticide_resuspension_velocity(3), single(0.002f));
    EXPECT_EQ(r.pesticide_mixing_velocity(3), single(0.001f));
    EXPECT_EQ(r.bed_pesticide_mg_m3(3), 0.0);
    EXPECT_EQ(r.bed_pesticide_reaction_rate(3), single(0.05f));
    EXPECT_EQ(r.pesticide_burial_velocity(3), single(0.002f));
    EXPECT_EQ(r.active_bed_depth_m(3), single(0.03f));
    EXPECT_FALSE(s.units.is_open(104));
  }
}

TEST_F(ReachWaterQualityTest, ValuesAsReadAndTheThresholdsOfTheirDefaults) {
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  read({"title", "heading", "0.8",  "0.04", "0.3",   "0.02",  "0.03", "9",    "9",     "1.5",
        "1.2",   "-0.1",    "5e-7", "9",    "9",     "0.6",   "1.2",  "0.3",  "0.4",   "heading",
        "0.009", "0.02",    "5e-7", "2.5",  "0.003", "0.004", "2",    "0.06", "0.005", "0.05"});
  const reach_state& r = s.reach_state;
  const double k = 1.0 / 24.0;
  EXPECT_EQ(r.algae_settling_rate(3), 0.8 * k);
  EXPECT_EQ(r.benthic_p_source_rate(3), 0.04 * k);
  EXPECT_EQ(r.organic_p_settling_rate(3), 0.03 * k);
  EXPECT_EQ(r.cbod_decay_rate(3), 1.5 * k);
  EXPECT_EQ(r.cbod_settling_rate(3), -0.1 * k) << "no default for the CBOD settling rate";
  EXPECT_EQ(r.benthic_oxygen_demand(3), 5e-7 * k) << "its rule is <= 0";
  EXPECT_EQ(r.organic_p_mineralization_rate(3), 0.4 * k);
  // From here on the expected values carry no factor k: pesticide values are stored as read even
  // though the option is 1.
  EXPECT_EQ(r.pesticide_reaction_rate(3), 0.009);
  EXPECT_EQ(r.pesticide_partition_coef(3), 0.0) << "5e-7 is below the 1e-6 threshold";
  EXPECT_EQ(r.pesticide_settling_velocity(3), 2.5);
  EXPECT_EQ(r.bed_pesticide_mg_m3(3), 2.0);
  EXPECT_EQ(r.active_bed_depth_m(3), 0.05);
}

}  // namespace
}  // namespace velk
