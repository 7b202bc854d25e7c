/*
 * Checks the two guards that compare a number read from an input file with what the tables can
 * hold: one for counts, one for indices. Both return quietly when the number fits and otherwise
 * throw an error that carries the file, the line and the full message.
 */
#include "model/table/extent_check.h"

#include <gtest/gtest.h>

#include "fileio/file_error.h"

namespace velk {
namespace {

TEST(ExtentCheck, CountWithinTheTablesPasses) {
  // Both ends pass: a count equal to the limit fills the table, and 0 leaves it unused.
  EXPECT_NO_THROW(require_within_extent("mgt1.mgt", 40, "management operations", 2001, 2001));
  EXPECT_NO_THROW(require_within_extent("mgt1.mgt", 40, "management operations", 0, 2001));
}

TEST(ExtentCheck, CountAboveTheTablesNamesFileLineValueAndLimit) {
  try {
    // 2002 is one above the limit. FAIL() is reached only if nothing is thrown.
    require_within_extent("mgt1.mgt", 2032, "management operations", 2002, 2001);
    FAIL();
  } catch (const FileLayerError& e) {
    EXPECT_EQ(e.file(), "mgt1.mgt");
    EXPECT_EQ(e.line(), 2032);
    EXPECT_EQ(e.what_expected(),
              "management operations: 2002 is more than VELK can take (at most 2001 "
              "management operations)");
  }
}

TEST(ExtentCheck, CountBelowZeroNamesFileLineAndValue) {
  // A count below 0 has a message of its own, which names no limit.
  for (const std::int64_t n : {-1, -2}) {
    try {
      require_within_extent("sub1.sub", 53, "HRUs of the subbasin", n, 10);
      FAIL() << n;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.file(), "sub1.sub");
      EXPECT_EQ(e.line(), 53);
      EXPECT_EQ(e.what_expected(),
                "HRUs of the subbasin: " + std::to_string(n) + " is below 0; a count is 0 or more");
    }
  }
}

TEST(ExtentCheck, TableIndexOutsideItsRange) {
  EXPECT_NO_THROW(require_table_index("fig.fig", 3, "reach number", 1, 1, 5));
  EXPECT_NO_THROW(require_table_index("fig.fig", 3, "reach number", 5, 1, 5));
  // 0 and 6 lie just outside the range of 1 to 5. Unlike a count, an index of 0 is refused here,
  // because the lower bound is 1.
  for (const std::int64_t n : {0, 6, -1}) {
    try {
      require_table_index("fig.fig", 3, "reach number", n, 1, 5);
      FAIL() << n;
    } catch (const FileLayerError& e) {
      EXPECT_EQ(e.line(), 3);
      EXPECT_EQ(e.what_expected(), "reach number " + std::to_string(n) +
                                       " is outside the range the model state was sized for "
                                       "(1 to 5)");
    }
  }
}

}  // namespace
}  // namespace velk
