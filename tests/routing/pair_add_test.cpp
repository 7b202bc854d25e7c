// Two neighbouring adds (and products) as one: bit for bit the lone ones,
// special values and an output that is one of the inputs included.
#include "routing/pair_add.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velk {
namespace {

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// The bits of a sum, but any NaN as one value: which operand's NaN a sum of
// two NaNs carries depends on the order the compiler gives the operands,
// for the lone add as much as for the pair.
std::uint64_t sum_bits(double x) {
  return std::isnan(x) ? bits(std::numeric_limits<double>::quiet_NaN()) : bits(x);
}

TEST(PairAdd, EachLaneIsTheLoneOperationBitForBit) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double sub = std::numeric_limits<double>::denorm_min();
  constexpr double big = std::numeric_limits<double>::max();
  const double values[] = {0.0,  -0.0, 1.0,  0.1, 0.2,  -3.5e-300,          sub,       -sub, big,
                           -big, inf,  -inf, nan, 1e16, 1.0000000000000002, 123456.789};
  for (double a0 : values) {
    for (double b0 : values) {
      // The second lane walks the table the other way round.
      const double a1 = -b0 * 0.5;
      const double b1 = a0 * 3;
      const double a[2] = {a0, a1};
      const double b[2] = {b0, b1};
      double out[2];
      add_pair(out, a, b);
      EXPECT_EQ(sum_bits(out[0]), sum_bits(a0 + b0)) << a0 << " + " << b0;
      EXPECT_EQ(sum_bits(out[1]), sum_bits(a1 + b1)) << a1 << " + " << b1;
      // The output may be the first or the second input.
      double into_a[2] = {a0, a1};
      add_pair(into_a, into_a, b);
      EXPECT_EQ(sum_bits(into_a[0]), sum_bits(a0 + b0));
      EXPECT_EQ(sum_bits(into_a[1]), sum_bits(a1 + b1));
      double into_b[2] = {b0, b1};
      add_pair(into_b, a, into_b);
      EXPECT_EQ(sum_bits(into_b[0]), sum_bits(a0 + b0));
      EXPECT_EQ(sum_bits(into_b[1]), sum_bits(a1 + b1));
      // Both lanes times one factor, in place too.
      double scaled[2];
      scale_pair(scaled, a, b0);
      EXPECT_EQ(sum_bits(scaled[0]), sum_bits(a0 * b0)) << a0 << " * " << b0;
      EXPECT_EQ(sum_bits(scaled[1]), sum_bits(a1 * b0)) << a1 << " * " << b0;
      double scaled_in_place[2] = {a0, a1};
      scale_pair(scaled_in_place, scaled_in_place, b0);
      EXPECT_EQ(sum_bits(scaled_in_place[0]), sum_bits(a0 * b0));
      EXPECT_EQ(sum_bits(scaled_in_place[1]), sum_bits(a1 * b0));
    }
  }
}

}  // namespace
}  // namespace velk
