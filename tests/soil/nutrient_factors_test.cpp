// The temperature and water factors that drive humus and residue
// mineralisation, and the layer they are read from.
#include "soil/nutrient_factors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/single.h"

namespace velk {
namespace {

TEST(NutrientFactorLayer, LayerOneReadsLayerTwoUnlessItIsTheOnlyLayer) {
  struct Case {
    std::int32_t k, layer_count, expected;
  };
  for (const Case c : {Case{1, 3, 2}, Case{2, 3, 2}, Case{3, 3, 3}, Case{1, 2, 2}, Case{1, 1, 1}}) {
    EXPECT_EQ(nutrient_factor_layer(c.k, c.layer_count), c.expected)
        << "layer " << c.k << " of " << c.layer_count;
  }
}

TEST(NutrientCyclingTemperatureFactor, RisesFromATenthToNearlyOne) {
  // 0.9 T / (T + exp(9.93 - 0.312 T)) + 0.1, worked for each T.
  struct Case {
    double t, expected;
  };
  for (const Case c : {Case{5, 0.1010415145}, Case{20, 0.3997758910}, Case{25, 0.7733529349},
                       Case{35, 0.9905455210}, Case{1, 0.1000598660}}) {
    EXPECT_NEAR(nutrient_cycling_temperature_factor(c.t), c.expected, 1e-9) << c.t << " deg C";
  }
}

TEST(NutrientCyclingWaterFactor, SquareRootOfTheFieldCapacityShareWithAFloor) {
  struct Case {
    double soil_water, field_capacity, expected;
  };
  for (const Case c : {
           Case{50, 50, single(0.9f) + single(0.1f)},  // at field capacity
           Case{0, 50, single(0.1f)},                  // dry
           Case{12.5, 50, single(0.9f) * 0.5 + single(0.1f)},
           Case{0, 0, 0.05},   // no water and no capacity: the floor, not NaN
           Case{10, 0, 0.05},  // water in a layer without capacity: the floor, not infinity
       }) {
    const double w = nutrient_cycling_water_factor(c.soil_water, c.field_capacity);
    EXPECT_FALSE(std::isnan(w));
    EXPECT_DOUBLE_EQ(w, c.expected) << c.soil_water << " mm of " << c.field_capacity;
  }
}

}  // namespace
}  // namespace velk
