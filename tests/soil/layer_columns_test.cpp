// An HRU's column in the soil-layer tables, found once from one table.
#include "soil/layer_columns.h"

#include <gtest/gtest.h>

#include "../support/small_state.h"

namespace velk {
namespace {

TEST(LayerColumns, EveryTablesColumnHoldsTheHrusLayersInOrder) {
  // Several HRUs and layers, so that a wrong stride or lower bound shows; the
  // column is found from one table and used on the others.
  const auto s = testing::small_state({.hrus = 3, .layers = 4});
  hru_layer_state& l = s->hru_layer_state;
  const hru_layer_state& read_only = l;
  for (std::int32_t j = 1; j <= 3; ++j) {
    const LayerColumns column(l.sol_no3, j);
    for (Table<double, 2>* table : {&l.sol_no3, &l.temperature_c, &l.depth_mm, &l.solution_p}) {
      double* first = column(*table);
      for (std::int32_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(first + (k - 1), &(*table)(k, j)) << table->name() << " layer " << k << " HRU " << j;
      }
    }
    EXPECT_EQ(column(read_only.sol_st), &read_only.sol_st(1, j)) << "HRU " << j;
    // A table of whole numbers of the same shape: the offset counts elements.
    std::int32_t* days = column(l.p_sorption_days);
    for (std::int32_t k = 1; k <= 4; ++k) {
      EXPECT_EQ(days + (k - 1), &l.p_sorption_days(k, j)) << "layer " << k << " HRU " << j;
    }
  }
}

}  // namespace
}  // namespace velk
