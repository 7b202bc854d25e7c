// The memo of the routing's powers and exponentials: whatever the order of
// the arguments and however often they share a slot, a value from the memo
// is the value of the function, and a repeated argument is not worked out
// again.
#include "core/bits_memo.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace velk {
namespace {

// Ten arguments cycled through a memo of two slots, so that arguments take
// each other's slots, then through one of 4096: every value is that of the
// function, -0 and +0 keep their own values (1/x is -inf and +inf), and a
// NaN argument finds its kept value like any other.
TEST(BitsMemo, GivesTheFunctionsValueForEveryArgumentWhicheverSlotItFinds) {
  const std::vector<double> args = {
      1.5, -0.0, 0.0, 2.5, -7.25, 1e-300, 1e300, 3.0, std::numeric_limits<double>::quiet_NaN(),
      1.5};
  const auto f = [](double x) { return std::isnan(x) ? 42.0 : 1 / x; };
  BitsMemo<double, 1, 1> small;
  BitsMemo<double, 1> large;
  for (int round = 0; round < 3; ++round) {
    for (double x : args) {
      const auto compute = [&](const std::array<double, 1>& a) { return f(a[0]); };
      const double expected = f(x);
      EXPECT_EQ(small.get({x}, compute), expected) << "x " << x;
      EXPECT_EQ(large.get({x}, compute), expected) << "x " << x;
      EXPECT_EQ(std::signbit(small.get({x}, compute)), std::signbit(expected)) << "x " << x;
    }
  }
}

// An argument asked for again at once, or after others in a memo with room
// for them, is worked out once; two-argument keys tell (a, b) from (b, a).
TEST(BitsMemo, WorksOutEachArgumentOnceWhileItKeepsItsSlot) {
  int computed = 0;
  const auto pow_of = [&](const std::array<double, 2>& a) {
    ++computed;
    return std::pow(a[0], a[1]);
  };
  BitsMemo<double, 2> memo;
  EXPECT_EQ(memo.get({2.0, 3.0}, pow_of), 8.0);
  EXPECT_EQ(memo.get({2.0, 3.0}, pow_of), 8.0);
  EXPECT_EQ(computed, 1);
  EXPECT_EQ(memo.get({3.0, 2.0}, pow_of), 9.0);
  EXPECT_EQ(computed, 2);
  EXPECT_EQ(memo.get({2.0, 3.0}, pow_of), 8.0);
  EXPECT_EQ(memo.get({3.0, 2.0}, pow_of), 9.0);
  EXPECT_LE(computed, 4);
  const int before = computed;
  EXPECT_EQ(memo.get({3.0, 2.0}, pow_of), 9.0);
  EXPECT_EQ(computed, before);
}

}  // namespace
}  // namespace velk
