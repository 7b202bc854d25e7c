/*
 * Gives each term of a balance a sign by its side, sums the terms to a residual and compares that
 * with a tolerance scaled by the largest term. A failure lists the terms as they were given,
 * unsigned, next to their side.
 */
#include "support/budget.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace velk::testing {

namespace {

// Storage of 10 before and 11 after adds 10 - 11 = -1, the same as a single storage change of 1.
double signed_value(const BudgetTerm& term) {
  switch (term.side) {
    case BudgetSide::in:
    case BudgetSide::storage_before:
      return term.value;
    case BudgetSide::out:
    case BudgetSide::storage_after:
    case BudgetSide::storage_change:
      return -term.value;
  }
  return 0;
}

const char* side_name(BudgetSide side) {
  switch (side) {
    case BudgetSide::in:
      return "in";
    case BudgetSide::out:
      return "out";
    case BudgetSide::storage_before:
      return "storage before";
    case BudgetSide::storage_after:
      return "storage after";
    case BudgetSide::storage_change:
      return "storage change";
  }
  return "";
}

}  // namespace

double budget_residual(const Budget& budget) {
  double residual = 0;
  for (const BudgetTerm& term : budget.terms) residual += signed_value(term);
  return residual;
}

::testing::AssertionResult budget_closes(const Budget& budget) {
  double largest = 0;
  // std::max keeps the earlier value when a term is NaN, so NaN reaches the comparison through the
  // residual.
  for (const BudgetTerm& term : budget.terms) largest = std::max(largest, std::abs(term.value));
  const double residual = budget_residual(budget);
  const double tolerance = budget.absolute_tolerance + budget.relative_tolerance * largest;
  // Written so that a NaN residual or term fails too.
  if (std::abs(residual) <= tolerance) return ::testing::AssertionSuccess();

  std::ostringstream text;
  // 17 significant digits tell any two doubles apart, so a tiny residual can be traced from the
  // message.
  text.precision(17);
  text << budget.balance << " budget of " << budget.entity << " " << budget.number << " on day "
       << budget.day;
  if (budget.year != 0) text << " of " << budget.year;
  text << " does not close: in - out - change in storage = " << residual << " (tolerance "
       << tolerance << ")";
  for (const BudgetTerm& term : budget.terms) {
    text << "\n  " << side_name(term.side) << " " << term.name << " = " << term.value;
  }
  return ::testing::AssertionFailure() << text.str();
}

}  // namespace velk::testing
