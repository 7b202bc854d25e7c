// The shared budget check of the process tests: the terms of a balance that
// must close (water, mass), and a GoogleTest expectation that names the
// entity, the day and every term when it does not.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace velk::testing {

// Where a term enters the balance: in - out - (storage after - storage before)
// (or - storage change) must be 0.
enum class BudgetSide { in, out, storage_before, storage_after, storage_change };

struct BudgetTerm {
  std::string_view name;  // as the term is named in the failure, e.g. "snowfall_mm"
  double value = 0;
  BudgetSide side = BudgetSide::in;
};

struct Budget {
  std::string_view balance;  // what is balanced, e.g. "snow water"
  std::string_view entity;   // e.g. "HRU", "reach"
  std::int64_t number = 0;   // the entity's number
  std::int32_t day = 0;      // day of the year
  std::int32_t year = 0;     // calendar year; 0: not shown
  std::vector<BudgetTerm> terms;
  // The balance closes when |in - out - change in storage| is at most
  // absolute_tolerance + relative_tolerance x the largest |term|.
  double absolute_tolerance = 1e-9;
  double relative_tolerance = 0;
};

// in - out - change in storage of a budget.
double budget_residual(const Budget& budget);

// Success, or a failure naming the balance, entity, day, residual and every
// term with its side and value.
::testing::AssertionResult budget_closes(const Budget& budget);

// Adds a non-fatal failure when the budget does not close.
inline void expect_budget_closes(const Budget& budget) {
  EXPECT_TRUE(budget_closes(budget));
}

}  // namespace velk::testing
