// The organic matter of a fertilizer by carbon model, shared by scheduled and
// automatic applications.
#include <gtest/gtest.h>

#include "crop/fertilizer_pesticide.h"
#include "support/small_state.h"

namespace velk {
namespace {

// Sets organic fractions only, with no mineral ones, so what a test reads back from the pools
// comes from the organic N and P alone.
std::unique_ptr<ModelState> fertilizer_state(int carbon_model) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 2});
  s->basin_parameters.carbon_model = carbon_model;
  s->fertilizer_db_record.organic_n_fraction(1) = 0.2;
  s->fertilizer_db_record.organic_p_fraction(1) = 0.05;
  return s;
}

TEST(FertilizerOrganicMatter, EachCarbonModelTakesItsOwnPools) {
  // 100 kg/ha with 20 % organic N and 5 % organic P into layer 1.
  struct Case {
    int carbon_model;
    LitterSplitPrecision precision;
  };
  // Model 2 runs once per precision against the same expectations, so its litter checks allow 1e-5
  // or 1e-4 for float rounding.
  const Case cases[] = {{0, LitterSplitPrecision::double_precision},
                        {1, LitterSplitPrecision::double_precision},
                        {2, LitterSplitPrecision::double_precision},
                        {2, LitterSplitPrecision::single_precision}};
  for (const Case& c : cases) {
    auto s = fertilizer_state(c.carbon_model);
    add_fertilizer_organic_matter(*s, 1, 1, 1, 100, c.precision);
    const hru_layer_state& L = s->hru_layer_state;
    SCOPED_TRACE(c.carbon_model);
    switch (c.carbon_model) {
      case 0:
        // 100 x 0.2 = 20 kg/ha of organic N and 100 x 0.05 = 5 of organic P, each halved between
        // the fresh and the humus pool.
        EXPECT_DOUBLE_EQ(L.fresh_organic_n(1, 1), 10);
        EXPECT_DOUBLE_EQ(L.active_organic_n(1, 1), 10);
        EXPECT_DOUBLE_EQ(L.sol_fop(1, 1), 2.5);
        EXPECT_DOUBLE_EQ(L.sol_orgp(1, 1), 2.5);
        EXPECT_EQ(L.fertilizer_organic_n(1, 1), 0);
        break;
      case 1:
        // Manure carbon is ten times its organic N.
        EXPECT_DOUBLE_EQ(L.fertilizer_organic_c(1, 1), 200);
        EXPECT_DOUBLE_EQ(L.fertilizer_organic_n(1, 1), 20);
        EXPECT_DOUBLE_EQ(L.fertilizer_organic_p(1, 1), 5);
        EXPECT_EQ(L.fresh_organic_n(1, 1), 0);
        break;
      default:
        // Half the N to the slow humus, half to the litter split 0.7 : 0.3.
        EXPECT_DOUBLE_EQ(L.sol_HSN(1, 1), 10);
        // The active pool repeats the slow humus N exactly; it is the same 10 kg/ha, so adding
        // both would count it twice.
        EXPECT_EQ(L.active_organic_n(1, 1), L.sol_HSN(1, 1));
        EXPECT_NEAR(L.sol_LMN(1, 1), 7, 1e-5);
        EXPECT_NEAR(L.sol_LSN(1, 1), 3, 1e-5);
        // The fresh pool is the litter total, 7 + 3.
        EXPECT_NEAR(L.fresh_organic_n(1, 1), 10, 1e-5);
        // Litter mass splits the whole 100 kg/ha by the same 0.7 : 0.3, and lignin is 0.175 of the
        // structural 30, or 5.25.
        EXPECT_NEAR(L.sol_LM(1, 1), 70, 1e-4);
        EXPECT_NEAR(L.sol_LS(1, 1), 30, 1e-4);
        EXPECT_NEAR(L.structural_lignin(1, 1), 0.175 * 30, 1e-4);
        EXPECT_DOUBLE_EQ(L.sol_fop(1, 1) + L.sol_orgp(1, 1), 5);
        // The litter carbon is not changed.
        EXPECT_EQ(L.sol_LMC(1, 1), 0);
        EXPECT_EQ(L.sol_LSC(1, 1), 0);
        break;
    }
  }
}

// Both paths start from the float 0.7f; they differ in whether the amount is also narrowed to
// float before multiplying. The results lie less than 1e-8 apart, so the comparisons must stay
// exact: a tolerance would let either precision pass for the other.
TEST(FertilizerOrganicMatter, AutomaticApplicationsSplitTheLitterInSinglePrecision) {
  auto scheduled = fertilizer_state(2);
  auto automatic = fertilizer_state(2);
  add_fertilizer_organic_matter(*scheduled, 1, 1, 1, 0.1, LitterSplitPrecision::double_precision);
  add_fertilizer_organic_matter(*automatic, 1, 1, 1, 0.1, LitterSplitPrecision::single_precision);
  EXPECT_EQ(scheduled->hru_layer_state.sol_LM(1, 1), static_cast<double>(0.7f) * 0.1);
  EXPECT_EQ(automatic->hru_layer_state.sol_LM(1, 1), static_cast<double>(0.7f * 0.1f));
}

}  // namespace
}  // namespace velk
