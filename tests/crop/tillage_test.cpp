#include "crop/tillage.h"

#include <gtest/gtest.h>

#include "crop/management_operations.h"
#include "support/small_state.h"

namespace velk {
namespace {

// One HRU of three layers (bottoms 10, 100, 300 mm), tillage row 1.
std::unique_ptr<ModelState> soil_state(double efficiency, double depth_mm) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 3});
  hru_layer_state& L = s->hru_layer_state;
  const double bottoms[] = {10, 100, 300};
  for (int l = 1; l <= 3; ++l) {
    L.depth_mm(l, 1) = bottoms[l - 1];
    L.bulk_density(l, 1) = 1.2 + 0.1 * l;
    L.rock_pct(l, 1) = 5 * l;
    L.sol_no3(l, 1) = 10.0 / l;
    L.sol_rsd(l, 1) = l == 1 ? 3000 : 0;
    L.fresh_organic_n(l, 1) = 5 * l;
    L.clay_pct(l, 1) = 10 * l;
  }
  s->hru_state.layer_count(1) = 3;
  s->tillage_db_record.mixing_efficiency(1) = efficiency;
  s->tillage_db_record.mixing_depth_mm(1) = depth_mm;
  s->tillage_db_record.random_roughness_mm(1) = 25;
  s->current_operation.tillage_id = 1;
  s->simulation_clock.year_index = 1;
  return s;
}

double total(const Table<double, 2>& pool) {
  return pool(1, 1) + pool(2, 1) + pool(3, 1);
}

TEST(Tillage, KeepsEveryPoolsProfileTotal) {
  struct Case {
    const char* name;
    double efficiency, depth;
  };
  const Case cases[] = {{"cuts layer 2", 0.6, 50}, {"whole profile", 1, 300}, {"shallow", 0.3, 5}};
  for (const Case& c : cases) {
    auto s = soil_state(c.efficiency, c.depth);
    const hru_layer_state& L = s->hru_layer_state;
    const double no3 = total(L.sol_no3);
    const double rsd = total(L.sol_rsd);
    const double orgn = total(L.fresh_organic_n);
    mix_soil_layers(*s, 1, 0);
    EXPECT_NEAR(total(L.sol_no3), no3, 1e-12) << c.name;
    EXPECT_NEAR(total(L.sol_rsd), rsd, 1e-9) << c.name;  // the floor adds 1e-10 at most
    EXPECT_NEAR(total(L.fresh_organic_n), orgn, 1e-12) << c.name;
    EXPECT_EQ(s->hru_state.random_roughness_mm(1), 25) << c.name;
    EXPECT_EQ(s->hru_state.MIXEF(1), c.efficiency) << c.name;
  }
}

TEST(Tillage, FullMixingLeavesEqualConcentrations) {
  auto s = soil_state(1, 300);
  mix_soil_layers(*s, 1, 0);
  const hru_layer_state& L = s->hru_layer_state;
  auto mass = [&](int l) {
    const double top = l == 1 ? 0 : L.depth_mm(l - 1, 1);
    return (L.depth_mm(l, 1) - top) * 10000 * L.bulk_density(l, 1) * (1 - L.rock_pct(l, 1) / 100);
  };
  for (int l = 2; l <= 3; ++l) {
    EXPECT_NEAR(L.sol_no3(l, 1) / mass(l), L.sol_no3(1, 1) / mass(1), 1e-15);
    EXPECT_NEAR(L.clay_pct(l, 1), L.clay_pct(1, 1), 1e-12);
  }
}

TEST(Tillage, ShallowDepthsAndTheBacteria) {
  struct Case {
    double depth;
    double bacteria_after;
    bool reaches_layer_2;
  };
  // 5 mm mixes to 11 mm (into layer 2) but the bacteria rule sees 5 mm;
  // 10 mm stays 10 mm; 10.5 mm reduces the bacteria by the efficiency.
  const Case cases[] = {{5, 100, true}, {10, 100, false}, {10.5, 50, true}};
  for (const Case& c : cases) {
    auto s = soil_state(0.5, c.depth);
    s->hru_state.bact_p_soil_solution(1) = 100;
    const double layer2_no3 = s->hru_layer_state.sol_no3(2, 1);
    mix_soil_layers(*s, 1, 0);
    EXPECT_EQ(s->hru_state.bact_p_soil_solution(1), c.bacteria_after) << c.depth;
    EXPECT_EQ(s->hru_layer_state.sol_no3(2, 1) != layer2_no3, c.reaches_layer_2) << c.depth;
  }
}

TEST(Tillage, ResidueManagementLimitsTheEfficiency) {
  struct Case {
    double residue, expected;
  };
  const Case cases[] = {{4000, 0.25}, {2900, 0.05000000074505806}, {0, 0.05000000074505806}};
  for (const Case& c : cases) {
    auto s = soil_state(0.9, 50);
    s->hru_layer_state.sol_rsd(1, 1) = c.residue;
    s->hru_state.residue_management_kg_ha(1) = 3000;
    mix_soil_layers(*s, 1, 0);
    EXPECT_DOUBLE_EQ(s->hru_state.MIXEF(1), c.expected) << c.residue;
  }
}

TEST(BiologicalMixing, TopFiftyMillimetresAndNoTillageEffects) {
  auto s = soil_state(0.9, 300);
  s->hru_state.random_roughness_mm(1) = 7;
  s->current_operation.new_cn2 = 80;
  s->hru_state.bact_p_soil_solution(1) = 100;
  const double layer3_no3 = s->hru_layer_state.sol_no3(3, 1);
  const double no3 = total(s->hru_layer_state.sol_no3);
  mix_soil_layers(*s, 1, 0.2);
  EXPECT_EQ(s->hru_state.random_roughness_mm(1), 7);
  EXPECT_EQ(s->hru_layer_state.sol_no3(3, 1), layer3_no3);  // below 50 mm
  EXPECT_NEAR(total(s->hru_layer_state.sol_no3), no3, 1e-12);
  EXPECT_DOUBLE_EQ(s->hru_state.bact_p_soil_solution(1), 80);
  EXPECT_EQ(s->hru_state.MIXEF(1), 0.2);
}

// Biological mixing at 0.2 takes in the top 50 mm of a profile of 10, 100
// and 300 mm of soil at 1 t/m3 without rock: layer 1 (100,000 kg/ha) gives
// 0.2 x 100,000 = 20,000 kg, layer 2 (900,000 kg/ha), cut at 50 mm, gives
// 0.2 x 900,000 x (50 - 10) / 90 = 80,000 kg, layer 3 nothing. Of the
// nitrate 10, 5 and 10/3 kg/ha the pool is 0.2 x 10 + 5 x 80,000 / 900,000
// = 22/9, dealt back by 20,000 and 80,000 of the 100,000 kg: layer 1 keeps
// 8 and gets 22/45, layer 2 keeps 5 x 82/90 and gets 0.8 x 22/9. Clay of
// 10, 20 and 30 % mixes to the mean (10 x 20,000 + 20 x 80,000) / 100,000 =
// 18 %: layer 1 (10 x 80,000 + 18 x 20,000) / 100,000 = 11.6 %, layer 2
// (20 x 820,000 + 18 x 80,000) / 900,000 = 19.8222 %.
TEST(BiologicalMixing, TheTopFiftyMillimetresWorkedByHand) {
  auto s = soil_state(0.9, 300);
  hru_layer_state& L = s->hru_layer_state;
  for (int l = 1; l <= 3; ++l) {
    L.bulk_density(l, 1) = 1;
    L.rock_pct(l, 1) = 0;
  }
  mix_soil_layers(*s, 1, 0.2);
  const double no3[] = {8 + 22.0 / 45, 5 * 82.0 / 90 + 0.8 * 22 / 9, 10.0 / 3};
  const double clay[] = {11.6, 17.84 / 0.9, 30};
  for (int l = 1; l <= 3; ++l) {
    EXPECT_NEAR(L.sol_no3(l, 1), no3[l - 1], 1e-12) << "layer " << l;
    EXPECT_NEAR(L.clay_pct(l, 1), clay[l - 1], 1e-12) << "layer " << l;
  }
}

TEST(Tillage, SkippedYearsAddNoEfficiency) {
  auto s = soil_state(0.5, 50);
  s->run_control.skip_years = 1;
  mix_soil_layers(*s, 1, 0);
  EXPECT_EQ(s->hru_state.MIXEF(1), 0);
}

TEST(TillageFactor, OnlyLayersReachedChangeAndNeverForBiologicalMixing) {
  auto s = soil_state(0.5, 50);
  compute_tillage_factor(*s, 1, 0.5, 0.5, 50);
  EXPECT_EQ(s->hru_layer_state.tillage_factor(1, 1), 0);
  compute_tillage_factor(*s, 1, 0, 0.5, 50);
  EXPECT_GT(s->hru_layer_state.tillage_factor(1, 1), 0);
  EXPECT_GT(s->hru_layer_state.tillage_factor(2, 1), 0);
  EXPECT_EQ(s->hru_layer_state.tillage_factor(3, 1), 0);
}

}  // namespace
}  // namespace velk
