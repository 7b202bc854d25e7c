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

// 64 slots a reach as a power of 2, 64 at the least; a memo made while the
// limit is lower takes that many slots (and still gives the function's
// values), one made at the former limit keeps its own size.
TEST(BitsMemo, TakesTheSlotsTheRunAllows) {
  struct Case {
    int reaches;
    int bits;
  };
  // 1 reach: 64 slots (2^6); 2: 128; 3: 192 -> 256; 100: 6,400 -> 8,192.
  for (const Case c : {Case{0, 6}, Case{1, 6}, Case{2, 7}, Case{3, 8}, Case{100, 13}}) {
    EXPECT_EQ(memo_slot_bits_for_reaches(c.reaches), c.bits) << c.reaches << " reaches";
  }
  struct LimitGuard {
    int kept = memo_slot_bits.load();
    ~LimitGuard() { memo_slot_bits.store(kept); }
  } guard;
  int computed = 0;
  const auto square = [&](const std::array<double, 1>& a) {
    ++computed;
    return a[0] * a[0];
  };
  // 300 arguments twice: a memo of 4,096 slots keeps nearly all of them, one
  // of 2 slots works nearly all out again.
  const auto count_for = [&](int limit) {
    memo_slot_bits.store(limit);
    BitsMemo<double, 1> memo;
    computed = 0;
    for (int round = 0; round < 2; ++round) {
      for (int k = 0; k < 300; ++k) EXPECT_EQ(memo.get({k + 0.5}, square), (k + 0.5) * (k + 0.5));
    }
    return computed;
  };
  EXPECT_GT(count_for(1), 550);
  EXPECT_LT(count_for(30), 350);
  EXPECT_EQ(memo_slots(1024), 1024u);
  memo_slot_bits.store(6);
  EXPECT_EQ(memo_slots(1024), 64u);
}

}  // namespace
}  // namespace velk
