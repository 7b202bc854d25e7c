#include "model/table.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

TEST(Table, PlaceholderBuilds) {
  EXPECT_EQ(single(0.5f), 0.5);
}

}  // namespace
}  // namespace velk
