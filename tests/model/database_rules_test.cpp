/*
 * Checks the rules that turn plant, pesticide, urban and septic records as read into the values
 * the model stores. Plant tests start from one complete crop record, change a few items by
 * position and pass it to derive_plant_record. The curve coefficients it returns are put back into
 * the curve to see whether they meet the points they came from. Many expected values are
 * single-precision constants widened to double, such as 0.6499999761581421 for 0.65, so they are
 * compared exactly.
 */
#include "model/rules/database_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/table/table.h"

namespace velk {
namespace {

// Evaluates the curve apart from the code that solves for c1 and c2, so a wrong solution shows as
// a missed point.
double s_curve(double x, double c1, double c2) {
  return x / (x + std::exp(c1 - c2 * x));
}

// A crop with every item of its record given.
PlantRecordInput corn() {
  PlantRecordInput in;
  in.name = "CORN";
  //          rue  hi   lai  x1    y1    x2   y2    decl  ht   root
  in.line2 = {39, 0.5, 6, 0.15, 0.05, 0.5, 0.95, 0.7, 2.5, 2};
  //          opt base yN     yP      n1    n2    n3     p1     p2     p3
  in.line3 = {25, 8, 0.014, 0.0016, 0.047, 0.0177, 0.0138, 0.0048, 0.0018, 0.0014};
  //          hi_min c    gmax   vpd f    rue_dec co2 rue2 rsd    lai_min
  in.line4 = {0.3, 0.2, 0.007, 4, 0.75, 7.2, 660, 45, 0.05, 0.1};
  in.tree_biomass_t_ha = 0;
  in.light_extinction_coef = 0.45;
  in.biomass_dieoff_fraction = 0.1;
  in.root_shoot_ratio_start = 0.3;
  in.root_shoot_ratio_maturity = 0.15;
  in.stover_removal_fraction = 0.1;
  return in;
}

TEST(PlantDatabase, CurvesPassThroughTheirPoints) {
  const PlantRecordInput in = corn();
  const PlantRecordValues v = derive_plant_record(in, 0.05);
  ASSERT_TRUE(v.has_derived_values);
  EXPECT_NEAR(s_curve(0.15, v.lai_curve_c1, v.lai_curve_c2), 0.05, 1e-12);
  EXPECT_NEAR(s_curve(0.5, v.lai_curve_c1, v.lai_curve_c2), 0.95, 1e-12);
  // The radiation use efficiencies are scaled by 0.01: 39 at 330 and 45 at 660 become 0.39 and
  // 0.45.
  EXPECT_NEAR(s_curve(330, v.co2_curve_c1, v.co2_curve_c2), single(0.01f) * 39, 1e-12);
  EXPECT_NEAR(s_curve(660, v.co2_curve_c1, v.co2_curve_c2), single(0.01f) * 45, 1e-12);
  // Uptake: (0.5, 1 - (f2 - f3) / (f1 - f3)) and (1, 1 - 1e-5 / (f1 - f3)).
  const double n_span = 0.047 - 0.0138;
  EXPECT_NEAR(s_curve(0.5, v.n_uptake_curve_c1, v.n_uptake_curve_c2),
              1 - (0.0177 - 0.0138) / n_span, 1e-12);
  EXPECT_NEAR(s_curve(1.0, v.n_uptake_curve_c1, v.n_uptake_curve_c2), 1 - single(1e-5f) / n_span,
              1e-12);
  const double p_span = 0.0048 - 0.0014;
  EXPECT_NEAR(s_curve(0.5, v.p_uptake_curve_c1, v.p_uptake_curve_c2),
              1 - (0.0018 - 0.0014) / p_span, 1e-12);
  EXPECT_NEAR(s_curve(1.0, v.p_uptake_curve_c1, v.p_uptake_curve_c2), 1 - single(1e-5f) / p_span,
              1e-12);
  EXPECT_EQ(v.n_uptake_fractions, (std::array<double, 3>{0.047, 0.0177, 0.0138}));
  EXPECT_NEAR(v.ln_min_usle_c, std::log(0.2), 1e-15);
  // The factor falls from 1 to 0.75 while the deficit goes from 1 to 4: 0.25 over 3.
  EXPECT_NEAR(v.vpd_conductance_slope, 0.25 / 3, 1e-15);
  // Stored as read where no rule applies.
  EXPECT_EQ(v.max_lai, 6);
  EXPECT_EQ(v.residue_decomposition_coef, 0.05);
  EXPECT_EQ(v.light_extinction_coef, 0.45);
  EXPECT_EQ(v.biomass_dieoff_fraction, 0.1);
  EXPECT_EQ(v.root_shoot_ratio_start, 0.3);
  EXPECT_EQ(v.root_shoot_ratio_maturity, 0.15);
  EXPECT_EQ(v.stover_removal_fraction, 0.1);
}

// Either condition is enough: the name WATR with rue still 39, or rue 0 under the name CORN. The
// derived values then stay 0, and three equal N fractions are kept as read instead of being made
// to fall.
TEST(PlantDatabase, NoDerivedValuesForOpenWaterOrWithoutGrowth) {
  for (const bool water : {true, false}) {
    PlantRecordInput in = corn();
    if (water) {
      in.name = "WATR";
    } else {
      in.line2[0] = 0;
    }
    in.line3[4] = in.line3[5] = in.line3[6] = 0.06;
    const PlantRecordValues v = derive_plant_record(in, 0.05);
    EXPECT_FALSE(v.has_derived_values);
    EXPECT_EQ(v.lai_curve_c1, 0);
    EXPECT_EQ(v.co2_curve_c2, 0);
    EXPECT_EQ(v.ln_min_usle_c, 0);
    EXPECT_EQ(v.vpd_conductance_slope, 0);
    EXPECT_EQ(v.n_uptake_fractions, (std::array<double, 3>{0.06, 0.06, 0.06}));
  }
}

// For N, three times 0.05 becomes 0.05, 0.0499 and 0.0375. For P, 0.003 is not below 0.002 and
// becomes 0.0019, and 0.004 becomes three quarters of itself, 0.003.
TEST(PlantDatabase, UptakeFractionsAreMadeToFall) {
  PlantRecordInput in = corn();
  in.line3[4] = in.line3[5] = in.line3[6] = 0.05;
  const PlantRecordValues v = derive_plant_record(in, 0.05);
  EXPECT_EQ(v.n_uptake_fractions[0], 0.05);
  EXPECT_EQ(v.n_uptake_fractions[1], 0.049900000002526215);  // 0.05 - 0.0001 (single)
  EXPECT_EQ(v.n_uptake_fractions[2], 0.75 * 0.05);
  // P fractions rising in the file: f2 goes below f1 first, then f3 is cut.
  in.line3[7] = 0.002;
  in.line3[8] = 0.003;
  in.line3[9] = 0.004;
  const PlantRecordValues p = derive_plant_record(in, 0.05);
  EXPECT_EQ(p.p_uptake_fractions[1], 0.002 - single(1e-4f));
  EXPECT_EQ(p.p_uptake_fractions[2], 0.75 * 0.004);
}

TEST(PlantDatabase, BoundsAndDefaults) {
  struct Case {
    double read;
    double expected;
  };
  // The leaf area index is held between 0 and 13.
  for (const Case& c : std::vector<Case>{{15, 13}, {13, 13}, {-1, 0}, {4.5, 4.5}}) {
    PlantRecordInput in = corn();
    in.line2[2] = c.read;
    EXPECT_EQ(derive_plant_record(in, 0.05).max_lai, c.expected) << c.read;
  }
  // 0 or less is taken as 0.001, whose logarithm is about -6.9078, and 1 or more as 1, whose
  // logarithm is 0. The logarithm is thus never taken of 0 or of a negative number.
  for (const Case& c :
       std::vector<Case>{{0, -6.907755231484687}, {-2, -6.907755231484687}, {2.5, 0}, {1, 0}}) {
    PlantRecordInput in = corn();
    in.line4[1] = c.read;
    EXPECT_EQ(derive_plant_record(in, 0.05).ln_min_usle_c, c.expected) << c.read;
  }
  PlantRecordInput in = corn();
  in.line4[8] = 0;
  in.tree_biomass_t_ha = 2.5;
  in.light_extinction_coef = 0;
  in.biomass_dieoff_fraction = 0;
  in.root_shoot_ratio_start = 0;
  in.root_shoot_ratio_maturity = -1;
  in.stover_removal_fraction = -0.3;
  // The second argument stands in for a residue coefficient of 0 in the record; 0.07 differs from
  // the record's usual 0.05, so the source of the result is plain.
  const PlantRecordValues v = derive_plant_record(in, 0.07);
  EXPECT_EQ(v.residue_decomposition_coef, 0.07);
  // 2.5 t/ha times 1000.
  EXPECT_EQ(v.max_tree_biomass_kg_ha, 2500);
  EXPECT_EQ(v.light_extinction_coef, 0.6499999761581421);
  EXPECT_EQ(v.biomass_dieoff_fraction, 1);
  EXPECT_EQ(v.root_shoot_ratio_start, 0.4000000059604645);
  EXPECT_EQ(v.root_shoot_ratio_maturity, 0.20000000298023224);
  EXPECT_EQ(v.stover_removal_fraction, 0);
}

// Taken as read, 330 would put both points of the curve at the same CO2 level with different
// values, 0.39 and 0.45, and no curve meets both.
TEST(PlantDatabase, ElevatedCo2Of330IsTakenAs660) {
  PlantRecordInput in = corn();
  in.line4[6] = 330;
  const PlantRecordValues v = derive_plant_record(in, 0.05);
  EXPECT_NEAR(s_curve(660, v.co2_curve_c1, v.co2_curve_c2), single(0.01f) * 45, 1e-12);
}

// The factor is exp(-0.693 / half-life), and a half-life of 0 or less gives 0 without a division.
// 0.693 is a little under ln 2, so one day gives 0.50007, which the tolerance of 0.0001 allows
// for.
TEST(PesticideDatabase, DecayFactor) {
  EXPECT_EQ(pesticide_decay_factor(0), 0);
  EXPECT_EQ(pesticide_decay_factor(-4), 0);
  EXPECT_EQ(pesticide_decay_factor(10), std::exp(-single(0.693f) / 10));
  EXPECT_NEAR(pesticide_decay_factor(1), 0.5, 0.0001);  // half left after one half-life
}

TEST(UrbanDatabase, Defaults) {
  struct Case {
    double read, expected;
  };
  for (const Case& c : std::vector<Case>{{0, 0.05000000074505806},
                                         {-1, 0.05000000074505806},
                                         {1, 0.9900000095367432},
                                         {1.2, 0.9900000095367432},
                                         {0.4, 0.4}}) {
    EXPECT_EQ(bounded_impervious_fraction(c.read), c.expected) << c.read;
  }
  EXPECT_EQ(urban_max_solids(0), 1000);
  EXPECT_EQ(urban_max_solids(250), 250);
  EXPECT_EQ(urban_half_buildup_days(-2), 1);
  EXPECT_EQ(urban_half_buildup_days(3), 3);
  EXPECT_EQ(urban_impervious_cn(0.0f), 98);
  // The curve number comes in as a float, so the expected value is the widened 92.3f and not the
  // double 92.3.
  EXPECT_EQ(urban_impervious_cn(92.3f), static_cast<double>(92.3f));
}

TEST(SepticDatabase, NutrientDefaults) {
  struct Case {
    double total_n, total_p;
    SepticNutrients read, expected;
  };
  // The N pair and the P pair are filled separately. With both N forms 0, a total of 50 splits
  // into 40 and 10. One given form is enough to keep its pair as read: ammonium 5 leaves nitrate
  // at 0. The P defaults 5.1 and 0.9 come in only when total P is 0 as well.
  const std::vector<Case> cases = {
      {50,
       0,
       {0, 0, 0, 0},
       {40.00000059604645, 10.000000149011612, 5.099999904632568, 0.8999999761581421}},
      {50, 10, {5, 0, 0, 0}, {5, 0, 0, 0}},  // ammonium given; total P given
      {50, 0, {0, 0, 3, 0}, {40.00000059604645, 10.000000149011612, 3, 0}},
      {0, 0, {0, 7, 0, 2}, {0, 7, 0, 2}},
  };
  for (const Case& c : cases) {
    const SepticNutrients n = septic_nutrient_defaults(c.total_n, c.total_p, c.read);
    EXPECT_EQ(n.nh4_n, c.expected.nh4_n);
    EXPECT_EQ(n.no3_n, c.expected.no3_n);
    EXPECT_EQ(n.mineral_p, c.expected.mineral_p);
    EXPECT_EQ(n.organic_p, c.expected.organic_p);
  }
}

}  // namespace
}  // namespace velk
