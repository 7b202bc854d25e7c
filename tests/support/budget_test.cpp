/*
 * Checks the budget helper on a snow balance whose melt can be varied: closed at 2.5 mm, open at
 * other values. The failing cases run through GoogleTest's failure interception, so an expected
 * failure is matched against its text and does not fail the test.
 */
#include "support/budget.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <limits>

namespace velk::testing {
namespace {

// Snow before 10 + snowfall 4 = snow after 11 + melt 2.5 + sublimation 0.5.
Budget snow_budget(double melt_mm) {
  return {.balance = "snow water",
          .entity = "HRU",
          .number = 3,
          .day = 45,
          .year = 2001,
          .terms = {{"sno_before_mm", 10, BudgetSide::storage_before},
                    {"snofall_mm", 4, BudgetSide::in},
                    {"sno_after_mm", 11, BudgetSide::storage_after},
                    {"snomelt_mm", melt_mm, BudgetSide::out},
                    {"sublimation_mm", 0.5, BudgetSide::out}}};
}

TEST(Budget, AClosedBalancePasses) {
  // The terms are exact in binary, so the residual is exactly 0.
  EXPECT_EQ(budget_residual(snow_budget(2.5)), 0);
  expect_budget_closes(snow_budget(2.5));
  // A change of storage given as one term counts as after - before.
  expect_budget_closes({.balance = "water",
                        .entity = "reach",
                        .number = 1,
                        .day = 2,
                        .terms = {{"inflow_m3", 5, BudgetSide::in},
                                  {"outflow_m3", 3, BudgetSide::out},
                                  {"storage_change_m3", 2, BudgetSide::storage_change}}});
}

TEST(Budget, AnOpenBalanceNamesTheEntityTheDayAndEveryTerm) {
  // 10 + 4 - 11 - 2 - 0.5 = 0.5.
  EXPECT_EQ(budget_residual(snow_budget(2.0)), 0.5);
  EXPECT_NONFATAL_FAILURE(expect_budget_closes(snow_budget(2.0)),
                          "snow water budget of HRU 3 on day 45 of 2001 does not close: "
                          "in - out - change in storage = 0.5");
  // The closing newline pins the whole value: 4 must not be followed by more digits.
  EXPECT_NONFATAL_FAILURE(expect_budget_closes(snow_budget(2.0)), "in snofall_mm = 4\n");
  EXPECT_NONFATAL_FAILURE(expect_budget_closes(snow_budget(2.0)), "out snomelt_mm = 2\n");
  EXPECT_NONFATAL_FAILURE(expect_budget_closes(snow_budget(2.0)),
                          "storage after sno_after_mm = 11");
}

TEST(Budget, ToleranceAndNotANumber) {
  // The residual of about -1e-7 exceeds the default absolute tolerance of 1e-9. The relative part
  // then raises the limit to 1e-9 + 1e-8 x 11 = 1.11e-7, which admits it.
  Budget b = snow_budget(2.5 + 1e-7);
  EXPECT_FALSE(budget_closes(b));
  b.relative_tolerance = 1e-8;  // of the largest term, 11
  EXPECT_TRUE(budget_closes(b));
  EXPECT_FALSE(budget_closes(snow_budget(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace velk::testing
