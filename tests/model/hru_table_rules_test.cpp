// The soil-temperature depth grid and node weights, the pesticide layer
// values, and the HRU nutrient parameter defaults.
#include "model/rules/hru_table_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/rules/hru_nutrient_rules.h"

namespace velk {
namespace {

// The dimensions keep their defaults here, so the twenty nodes must come out without any extent
// being set by the caller. Tables are allocated first because set_soil_heat_grid writes into their
// elements.
TEST(SoilHeatGrid, HoldsTheFixedTwentyNodes) {
  model_dimensions dims;
  soil_heat_grid grid;
  for (FieldBase* f : grid.fields.fields()) f->allocate(dims);
  set_soil_heat_grid(grid);
  const std::vector<double> depth = {1,  2,  3,  4,  6,  8,  12,  16,  20,  24,
                                     29, 34, 40, 47, 60, 75, 100, 200, 500, 1000};
  const std::vector<double> width = {1, 1, 1, 1, 2,  2,  4,  4,   4,   4,
                                     5, 5, 6, 7, 13, 15, 25, 100, 300, 500};
  // Boundary 1 is the surface and boundary j + 1 is the bottom of node j, so a node spans boundary
  // j to j + 1 and its width is the difference: node 7 runs from 8 to 12, width 4.
  EXPECT_EQ(grid.node_boundary(1), 0);
  for (int j = 1; j <= 20; ++j) {
    EXPECT_EQ(grid.node_depth(j), depth[j - 1]) << j;
    EXPECT_EQ(grid.node_width(j), width[j - 1]) << j;
    EXPECT_EQ(grid.node_boundary(j + 1), depth[j - 1]) << j;
  }
}

TEST(SoilTemperatureWeights, FirstRuleThatAppliesGivesThePair) {
  // In each row W equals d - v and T equals t - e; a new row must keep both, since the function
  // takes them as separate arguments.
  struct Case {
    int i, n;
    double v, d, W, e, t, T;
    double layer_share, node_share;
  };
  // The shares are the overlap over T and over W. Node 80 to 120 and layer 10 to 100 overlap by
  // 20, giving 20/90 and 20/40. A deepest layer that begins inside the node also takes the rest of
  // it: (20 - 12)/10 = 0.8, where a layer with another below it gets 3/10.
  const std::vector<Case> cases = {
      {3, 3, 340, 400, 60, 100, 300, 200, 0, 1},         // node below the deepest layer
      {2, 3, 120, 160, 40, 10, 100, 90, 0, 0},           // layer ends above the node
      {3, 3, 10, 20, 10, 100, 300, 200, 0, 0},           // node ends above the layer
      {2, 3, 10, 20, 10, 10, 100, 90, 10.0 / 90, 1},     // node inside the layer
      {2, 3, 80, 120, 40, 10, 100, 90, 20.0 / 90, 0.5},  // layer ends inside the node
      {2, 2, 10, 20, 10, 12, 15, 3, 1, 0.8},             // deepest layer inside the node
      {2, 3, 10, 20, 10, 12, 15, 3, 1, 0.3},             // layer inside the node
      {3, 3, 80, 120, 40, 100, 300, 200, 0.1, 0.5},      // layer begins inside the node
  };
  for (const Case& c : cases) {
    const auto [layer_share, node_share] =
        soil_temperature_weight_pair(c.i, c.n, c.v, c.d, c.W, c.e, c.t, c.T);
    EXPECT_DOUBLE_EQ(layer_share, c.layer_share) << "layer " << c.i << " node top " << c.v;
    EXPECT_DOUBLE_EQ(node_share, c.node_share) << "layer " << c.i << " node top " << c.v;
  }
}

TEST(SoilTemperatureWeights, ThreeLayerProfile) {
  model_dimensions dims;
  dims.hru_dim = 2;
  dims.soil_layer_dim = 5;
  soil_heat_grid grid;
  hru_soil_temperature_node nodes;
  for (FieldBase* f : grid.fields.fields()) f->allocate(dims);
  for (FieldBase* f : nodes.fields.fields()) f->allocate(dims);
  set_soil_heat_grid(grid);
  nodes.layer_share.fill(9);  // stale values of an earlier call are replaced
  const std::vector<double> depth = {10, 100, 300};
  const std::vector<double> thickness = {10, 90, 200};
  set_soil_temperature_node_weights(nodes, grid, 2, depth, thickness);

  struct Pair {
    int node, layer;
    double layer_share, node_share;
  };
  // Grid depths count ten times in profile units: node 7, from 8 to 12, covers 80 to 120 and
  // shares 20 with layer 2. Node 12 covers 290 to 340, so layer 3 gives it 10/200 and fills 10/50.
  // Nodes 13 to 20 lie below the profile and take layer 3 whole, while node 21 is past the grid
  // and gets zeros.
  const std::vector<Pair> pairs = {
      {1, 1, 1, 1},         {2, 1, 0, 0},           {1, 2, 0, 0},     {2, 2, 10.0 / 90, 1},
      {5, 2, 20.0 / 90, 1}, {7, 2, 20.0 / 90, 0.5}, {8, 2, 0, 0},     {6, 3, 0, 0},
      {7, 3, 0.1, 0.5},     {8, 3, 0.2, 1},         {11, 3, 0.25, 1}, {12, 3, 0.05, 0.2},
      {13, 3, 0, 1},        {20, 3, 0, 1},          {21, 3, 0, 0},    {5, 4, 0, 0}};
  for (const Pair& p : pairs) {
    EXPECT_DOUBLE_EQ(nodes.layer_share(p.node, p.layer, 2), p.layer_share)
        << "node " << p.node << " layer " << p.layer;
    EXPECT_DOUBLE_EQ(nodes.node_share(p.node, p.layer, 2), p.node_share)
        << "node " << p.node << " layer " << p.layer;
  }
  // Layers inside the grid are spread over the nodes without loss.
  for (int layer = 2; layer <= 3; ++layer) {
    // Summing to node 25 also proves that the entries past the grid were overwritten, as one
    // leftover 9 would spoil the total. Layer 2 collects 10 + 10 + 10 + 20 + 20 + 20 = 90 of its
    // 90.
    double sum = 0;
    for (int node = 1; node <= 25; ++node) sum += nodes.layer_share(node, layer, 2);
    EXPECT_NEAR(sum, 1, 1e-12) << "layer " << layer;
  }
  EXPECT_EQ(nodes.layer_share(1, 1, 1), 9);  // other HRUs untouched
}

// The second kd argument acts as a percentage: 0.5 * 300 / 100 = 1.5. The amount is the product of
// the three arguments over 100, as in 300 * 5 * 1.4 / 100 = 21.
TEST(PesticideLayers, SorptionAndAmountFromConcentration) {
  EXPECT_DOUBLE_EQ(pesticide_layer_kd(2.0, 100), 2.0);
  EXPECT_DOUBLE_EQ(pesticide_layer_kd(0.5, 300), 1.5);
  // The same concentration puts more pesticide into a thicker or denser layer.
  EXPECT_DOUBLE_EQ(pesticide_layer_amount_kg_ha(300, 5, 1.4), 21);
  EXPECT_DOUBLE_EQ(pesticide_layer_amount_kg_ha(10, 5, 1.4), 0.7);
  EXPECT_DOUBLE_EQ(pesticide_layer_amount_kg_ha(300, 5, 1.6), 24);
}

TEST(HruNutrientDefaults, InputsAtOrBelowTheirThresholds) {
  struct Case {
    double got, expected;
  };
  // The long decimals are 0.055 and 0.99 rounded to single precision. The anion fraction is capped
  // at 0.99 even when it comes from the default, as with 1.5, and an input of 9e-7 counts as not
  // given. The nitrate row is 2 * 500 / 100 = 10.
  const std::vector<Case> cases = {
      {positive_or_default(0, 0.4), 0.4},
      {positive_or_default(-1, 0.4), 0.4},
      {positive_or_default(0.2, 0.4), 0.2},
      {positive_or_default(0, default_carbon_model_turnover_rate), 0.054999999701976776},
      {anion_exclusion_fraction_from_input(0, 0.2), 0.2},
      {anion_exclusion_fraction_from_input(9e-7, 0.2), 0.2},
      {anion_exclusion_fraction_from_input(0.3, 0.2), 0.3},
      {anion_exclusion_fraction_from_input(1.0, 0.2), 0.9900000095367432},
      {anion_exclusion_fraction_from_input(0, 1.5), 0.9900000095367432},
      {subsurface_organic_concentration_from_input(9e-7), 0},
      {subsurface_organic_concentration_from_input(-2), 0},
      {subsurface_organic_concentration_from_input(0.5), 0.5},
      {shallow_aquifer_nitrate_kg_ha(2, 500), 10},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_DOUBLE_EQ(cases[k].got, cases[k].expected) << "case " << k;
  }
}

}  // namespace
}  // namespace velk
