// The memo of exponentials: its slots start as true entries of +0, and
// whichever slot an argument finds, and however often arguments take each
// other's slots, the value is std::exp's to the bit.
#include "core/exp_memo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace velk {
namespace {

std::uint64_t bits_of(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// Special arguments first in a fresh memo (so +0 meets its preset slot and
// -0 a slot of its own), then a few thousand arguments for 256 slots, so
// that most find their slot held by another; three rounds in a changed order.
TEST(ExpMemo, GivesStdExpToTheBitForEveryArgumentWhicheverSlotItFinds) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<double> args = {0.0,  -0.0,   std::numeric_limits<double>::quiet_NaN(),
                              inf,  -inf,   -745.2, 709.8, 1e-310, -1e-310,
                              -2.5, -0.105, 1.748};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> spread(-20, 5);
  for (int k = 0; k < 3000; ++k) args.push_back(spread(random));
  // A few repeated values among the others, as the model's arguments repeat.
  for (int k = 0; k < 200; ++k) args.push_back(args[random() % args.size()]);
  ExpMemo memo;
  for (int round = 0; round < 3; ++round) {
    for (double x : args) {
      EXPECT_EQ(bits_of(memo(x)), bits_of(std::exp(x))) << "x " << x << " round " << round;
    }
    std::shuffle(args.begin(), args.end(), random);
  }
}

// The preset slots hold exp(+0) = 1 exactly, and a constant memo (as the
// thread_local ones are) starts the same.
TEST(ExpMemo, ThePresetSlotsAreTrueEntriesOfZero) {
  constinit static ExpMemo memo;
  EXPECT_EQ(bits_of(memo(0.0)), bits_of(1.0));
  EXPECT_EQ(bits_of(memo(-0.0)), bits_of(std::exp(-0.0)));
  EXPECT_EQ(bits_of(memo(0.0)), bits_of(1.0));
}

}  // namespace
}  // namespace velk
