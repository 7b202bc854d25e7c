#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/reader_test_support.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::error_of;

// c1 and c2 of y = x / (x + exp(c1 - c2 x)) through two points, worked out.
struct Curve {
  double c1, c2;
};
Curve s_curve(double x1, double y1, double x2, double y2) {
  const double c2 = (std::log(x1 / y1 - x1) - std::log(x2 / y2 - x2)) / (x2 - x1);
  return {c2 * x1 + std::log(x1 / y1 - x1), c2};
}

// A record of five lines.
std::vector<std::string> plant(const std::string& number_and_name, const std::string& line2,
                               const std::string& line3, const std::string& line4,
                               const std::string& line5) {
  return {number_and_name, line2, line3, line4, line5};
}

const std::string corn_line2 = "  33.50  0.45  3.00  0.15  0.05  0.50  0.95  0.64  2.50  2.00";
const std::string corn_line3 =
    "  30.00  8.00 0.0140 0.0016 0.0663 0.0255 0.0148 0.0053 0.0020 0.0012";
const std::string corn_line4 =
    "   0.25  0.200  0.0060  4.00  0.750  6.00  660.00  39.00  0.05  0.75";
const std::string corn_line5 = "   0.300   10  12.500   0.450   0.900   0.300   0.150   0.250";

class PlantDatabaseTest : public testing::ReaderTest {
 protected:
  plant_db_record& read(const std::vector<std::vector<std::string>>& records,
                        const std::vector<std::string>& tail = {}) {
    if (!state) make_state();
    state->basin_parameters.residue_decomposition_coef = 0.07;
    std::vector<std::string> lines;
    for (const auto& r : records) lines.insert(lines.end(), r.begin(), r.end());
    lines.insert(lines.end(), tail.begin(), tail.end());
    write("plant.dat", lines);
    state->units.open_input(104, "plant.dat");
    read_plant_database(*state);
    return state->plant_db_record;
  }
};

TEST_F(PlantDatabaseTest, StoresEachRecordAtItsNumberWithItsCurves) {
  const plant_db_record& p =
      read({plant("   3  CORN    4", corn_line2, corn_line3, corn_line4, corn_line5),
            plant("   1  WATR    6", corn_line2, corn_line3, corn_line4, corn_line5)});
  const int n = 3;
  EXPECT_EQ(p.CPNM(n).str(), "CORN");
  EXPECT_EQ(p.plant_type(n), 4);
  EXPECT_EQ(p.radiation_use_efficiency(n), 33.5);
  EXPECT_EQ(p.harvest_index(n), 0.45);
  EXPECT_EQ(p.max_lai(n), 3.0);
  EXPECT_EQ(p.lai_decline_fraction(n), 0.64);
  EXPECT_EQ(p.max_canopy_height_m(n), 2.5);
  EXPECT_EQ(p.max_root_depth_m(n), 2.0);
  EXPECT_EQ(p.optimal_temperature_c(n), 30.0);
  EXPECT_EQ(p.base_temperature_c(n), 8.0);
  EXPECT_EQ(p.yield_n_fraction(n), 0.014);
  EXPECT_EQ(p.yield_p_fraction(n), 0.0016);
  EXPECT_EQ(p.n_uptake_fractions(3, n), 0.0148);
  EXPECT_EQ(p.p_uptake_fractions(1, n), 0.0053);
  EXPECT_EQ(p.min_harvest_index(n), 0.25);
  EXPECT_EQ(p.max_stomatal_conductance(n), 0.006);
  EXPECT_EQ(p.rue_decline_per_vpd(n), 6.0);
  EXPECT_EQ(p.residue_decomposition_coef(n), 0.05);
  EXPECT_EQ(p.min_lai_dormancy(n), 0.75);
  EXPECT_EQ(p.leaf_fraction(n), 0.3);
  EXPECT_EQ(p.years_to_maturity(n), 10);
  EXPECT_EQ(p.max_tree_biomass_kg_ha(n), 12500);
  EXPECT_EQ(p.light_extinction_coef(n), 0.45);
  EXPECT_EQ(p.biomass_dieoff_fraction(n), 0.9);
  EXPECT_EQ(p.root_shoot_ratio_start(n), 0.3);
  EXPECT_EQ(p.root_shoot_ratio_maturity(n), 0.15);
  EXPECT_EQ(p.stover_removal_fraction(n), 0.25);

  const Curve lai = s_curve(0.15, 0.05, 0.50, 0.95);
  EXPECT_DOUBLE_EQ(p.lai_curve_c1(n), lai.c1);
  EXPECT_DOUBLE_EQ(p.lai_curve_c2(n), lai.c2);
  const Curve co2 = s_curve(330, single(0.01f) * 33.5, 660, single(0.01f) * 39);
  EXPECT_DOUBLE_EQ(p.co2_curve_c1(n), co2.c1);
  EXPECT_DOUBLE_EQ(p.co2_curve_c2(n), co2.c2);
  const double d = 0.0663 - 0.0148;
  const Curve n_uptake = s_curve(0.5, 1 - (0.0255 - 0.0148) / d, 1.0, 1 - single(1e-5f) / d);
  EXPECT_DOUBLE_EQ(p.n_uptake_curve_c1(n), n_uptake.c1);
  EXPECT_DOUBLE_EQ(p.n_uptake_curve_c2(n), n_uptake.c2);
  EXPECT_DOUBLE_EQ(p.ln_min_usle_c(n), std::log(0.2));
  EXPECT_DOUBLE_EQ(p.vpd_conductance_slope(n), (1 - 0.75) / (4.0 - 1));

  // Open water: stored as read, no curves.
  EXPECT_EQ(p.CPNM(1).str(), "WATR");
  EXPECT_EQ(p.radiation_use_efficiency(1), 33.5);
  EXPECT_EQ(p.lai_curve_c1(1), 0);
  EXPECT_EQ(p.co2_curve_c2(1), 0);
  EXPECT_EQ(p.n_uptake_curve_c1(1), 0);
  EXPECT_EQ(p.ln_min_usle_c(1), 0);
  EXPECT_EQ(p.vpd_conductance_slope(1), 0);
  EXPECT_EQ(p.n_uptake_fractions(2, 1), 0.0255);
  // Numbers never named keep their initial values.
  EXPECT_TRUE(p.CPNM(2).is_blank());
  EXPECT_EQ(p.max_lai(2), 0);
  EXPECT_FALSE(state->units.is_open(104));
}

TEST_F(PlantDatabaseTest, BoundsAndDefaultsOfARecord) {
  const plant_db_record& p = read({
      plant("   1  LAIX    5", "  33.50  0.45 15.00  0.15  0.05  0.50  0.95  0.64  2.50  2.00",
            "  30.00  8.00 0.0140 0.0016 0.05 0.05 0.05 0.0053 0.0020 0.0012",
            "   0.25  0.000  0.0060  4.00  0.750  6.00  330.00  39.00  0.00  0.75",
            "   0.000    0   0.000   0.000   0.000   0.000   0.000  -1.000"),
      plant("   2  LAIN    5", "  33.50  0.45 -1.00  0.15  0.05  0.50  0.95  0.64  2.50  2.00",
            corn_line3, "   0.25  2.500  0.0060  4.00  0.750  6.00  660.00  39.00  0.05  0.75",
            corn_line5),
  });
  EXPECT_EQ(p.max_lai(1), 13);
  EXPECT_EQ(p.max_lai(2), 0);
  EXPECT_EQ(p.residue_decomposition_coef(1), 0.07);  // the basin value
  EXPECT_EQ(p.light_extinction_coef(1), 0.6499999761581421);
  EXPECT_EQ(p.biomass_dieoff_fraction(1), 1.0);
  EXPECT_EQ(p.root_shoot_ratio_start(1), 0.4000000059604645);
  EXPECT_EQ(p.root_shoot_ratio_maturity(1), 0.20000000298023224);
  EXPECT_EQ(p.stover_removal_fraction(1), 0);
  EXPECT_EQ(p.ln_min_usle_c(1), -6.907755231484687);
  EXPECT_EQ(p.ln_min_usle_c(2), 0);
  // Falling N fractions: 0.05, 0.05 - 0.0001 (s), then 0.75 x 0.05.
  EXPECT_EQ(p.n_uptake_fractions(1, 1), 0.05);
  EXPECT_EQ(p.n_uptake_fractions(2, 1), 0.049900000002526215);
  EXPECT_EQ(p.n_uptake_fractions(3, 1), 0.75 * 0.05);
  // An elevated CO2 of exactly 330 ppm is taken as 660.
  const Curve co2 = s_curve(330, single(0.01f) * 33.5, 660, single(0.01f) * 39);
  EXPECT_DOUBLE_EQ(p.co2_curve_c1(1), co2.c1);
}

TEST_F(PlantDatabaseTest, WhereReadingEnds) {
  const std::vector<std::string> corn_lines = {corn_line2, corn_line3, corn_line4, corn_line5};
  auto with_number = [&](const std::string& first) {
    std::vector<std::string> r{first};
    r.insert(r.end(), corn_lines.begin(), corn_lines.end());
    return r;
  };
  // A first number of 0 yields no plant.
  plant_db_record* p = &read({with_number("   0  NONE    4"), with_number("   1  CORN    4")});
  EXPECT_TRUE(p->CPNM(1).is_blank());

  // A record cut off by the end of the file is not stored; blank lines after
  // the last record are no record.
  state.reset();
  p = &read({with_number("   1  CORN    4")}, {"   2  SOYB    1", corn_line2, "", ""});
  EXPECT_EQ(p->CPNM(1).str(), "CORN");
  EXPECT_TRUE(p->CPNM(2).is_blank());
  EXPECT_EQ(p->radiation_use_efficiency(2), 0);

  // A number met again replaces the fields; its curves only when it grows.
  state.reset();
  p = &read({with_number("   4  CORN    4"), with_number("   4  WATR    6")});
  EXPECT_EQ(p->CPNM(4).str(), "WATR");
  EXPECT_EQ(p->plant_type(4), 6);
  EXPECT_DOUBLE_EQ(p->ln_min_usle_c(4), std::log(0.2));
}

// Plant 0 on line 6 ends the records: its four other lines and the five of
// plant 2 are text never read. A last record of number 0 followed only by
// blank lines leaves nothing unread.
TEST_F(PlantDatabaseTest, TextAfterPlantZeroIsNamed) {
  const std::vector<std::string> rest = {corn_line2, corn_line3, corn_line4, corn_line5};
  auto record = [&](const std::string& first) {
    std::vector<std::string> r{first};
    r.insert(r.end(), rest.begin(), rest.end());
    return r;
  };
  ::testing::internal::CaptureStderr();
  read({record("   1  CORN    4"), record("   0  NONE    4"), record("   2  CORN    4")});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velk: warning: plant.dat line 6: the records end at this line, whose plant number is "
            "not above 0: the 9 lines of text after it are never read\n");

  state.reset();
  ::testing::internal::CaptureStderr();
  read({record("   1  CORN    4"), {"   0"}}, {"", ""});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Open water, which has no uptake curve, so that the fractions left at 0
// are kept.
TEST_F(PlantDatabaseTest, AnUnreadableValueLeavesTheRestOfItsLineAtZero) {
  const plant_db_record& p =
      read({plant("   2  WATR    4", corn_line2, "  30.00  warm 0.0140 0.0016 0.0663 0.0255",
                  corn_line4, corn_line5)});
  EXPECT_EQ(p.optimal_temperature_c(2), 30.0);
  EXPECT_EQ(p.base_temperature_c(2), 0);
  EXPECT_EQ(p.yield_n_fraction(2), 0);
  EXPECT_EQ(p.min_harvest_index(2), 0.25);  // the next line is read in place
  EXPECT_EQ(p.leaf_fraction(2), 0.3);
}

TEST_F(PlantDatabaseTest, ANumberBeyondTheTableIsAnError) {
  make_state();
  const FileLayerError e = error_of([&] {
    read({plant("   1  CORN    4", corn_line2, corn_line3, corn_line4, corn_line5),
          plant("   6  SOYB    4", corn_line2, corn_line3, corn_line4, corn_line5)});
  });
  EXPECT_EQ(e.file(), "plant.dat");
  EXPECT_EQ(e.line(), 6);
  EXPECT_NE(e.what_expected().find("plant number 6"), std::string::npos) << e.what_expected();
  EXPECT_NE(e.what_expected().find("1 to 5"), std::string::npos) << e.what_expected();
}

// A growing plant whose S-curve cannot be fitted (a logarithm of 0 or less)
// is refused at the line its points were read from, naming the plant; open
// water, which has no curves, keeps any values. Plant 2 follows a good plant
// 1, so its lines are 6 to 10.
TEST_F(PlantDatabaseTest, ACurveThatCannotBeFittedIsRefused) {
  struct Case {
    const char* name;
    std::string line2, line3, line4;
    long line;
    const char* what;
  };
  const Case cases[] = {
      {"first nitrogen fraction 0", corn_line2,
       "  30.00  8.00 0.0140 0.0016 0.0 0.0255 0.0148 0.0053 0.0020 0.0012", corn_line4, 8,
       "plant 2 (SOYB): nitrogen uptake fractions 0, 0.0255, 0.0148 make no uptake curve"},
      {"first phosphorus fraction negative", corn_line2,
       "  30.00  8.00 0.0140 0.0016 0.0663 0.0255 0.0148 -0.0053 0.0020 0.0012", corn_line4, 8,
       "plant 2 (SOYB): phosphorus uptake fractions -0.0053, 0.002, 0.0012 make no uptake "
       "curve"},
      // Fractions that rise: after the adjustments 0.0012, 0.0011, 0.003975
      // and a span below 0.
      {"phosphorus fractions rising", corn_line2,
       "  30.00  8.00 0.0140 0.0016 0.0663 0.0255 0.0148 0.0012 0.0020 0.0053", corn_line4, 8,
       "plant 2 (SOYB): phosphorus uptake fractions 0.0012, 0.002, 0.0053 make no uptake curve"},
      // A third fraction whose adjusted value, 0.75 x 0.01, is the first:
      // the span is 0.
      {"nitrogen span of 0", corn_line2,
       "  30.00  8.00 0.0140 0.0016 0.0075 0.005 0.01 0.0053 0.0020 0.0012", corn_line4, 8,
       "plant 2 (SOYB): nitrogen uptake fractions 0.0075, 0.005, 0.01 make no uptake curve"},
      // 0.15 / 1.5 - 0.15 is below 0.
      {"leaf-area point above 1", "  33.50  0.45  3.00  0.15  1.50  0.50  0.95  0.64  2.50  2.00",
       corn_line3, corn_line4, 7,
       "plant 2 (SOYB): the leaf-area curve points (0.15, 1.5) and (0.5, 0.95) make no curve"},
      {"elevated CO2 of 0", corn_line2, corn_line3,
       "   0.25  0.200  0.0060  4.00  0.750  6.00  0.00  39.00  0.05  0.75", 9,
       "plant 2 (SOYB): the CO2 response points (330 ppm, 33.5) and (0 ppm, 39) make no curve"},
  };
  for (const Case& c : cases) {
    make_state();
    const FileLayerError e = error_of([&] {
      read({plant("   1  CORN    4", corn_line2, corn_line3, corn_line4, corn_line5),
            plant("   2  SOYB    1", c.line2, c.line3, c.line4, corn_line5)});
    });
    EXPECT_EQ(e.file(), "plant.dat") << c.name;
    EXPECT_EQ(e.line(), c.line) << c.name;
    EXPECT_EQ(e.what_expected().rfind(c.what, 0), 0u) << c.name << ": " << e.what_expected();
  }
  make_state();
  const plant_db_record& p =
      read({plant("   1  WATR    4", corn_line2,
                  "  30.00  8.00 0.0140 0.0016 0.0 0.0255 0.0148 -0.0053 0.0020 0.0012", corn_line4,
                  corn_line5)});
  EXPECT_EQ(p.n_uptake_fractions(1, 1), 0);
  EXPECT_EQ(p.p_uptake_fractions(1, 1), -0.0053);
}

}  // namespace
}  // namespace velk
