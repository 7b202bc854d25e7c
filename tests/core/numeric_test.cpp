#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace velk {
namespace {

TEST(ComputeManningDischarge, UsesTheSinglePrecisionExponent) {
  struct Case {
    double area, radius, n, slope, expected;
  };
  // 10 m2, R 1, n 0.05, slope 0.0004: 10 x 1 x 0.02 / 0.05 = 4. With R 0.5 the
  // radius term is 0.5^0.6665999889373779, slightly above 0.5^(2/3).
  const Case cases[] = {{10, 1, 0.05, 0.0004, 4.0},
                        {10, 0.5, 0.05, 0.0004, 2.519958563233057},
                        {2.5, 1, 0.025, 0.01, 10.0},
                        {0, 1, 0.05, 0.0004, 0.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(compute_manning_discharge(c.area, c.radius, c.n, c.slope), c.expected)
        << "area " << c.area << " radius " << c.radius;
  }
  EXPECT_GT(compute_manning_discharge(10, 0.5, 0.05, 0.0004),
            10 * std::pow(0.5, 2.0 / 3.0) * 0.02 / 0.05);
}

TEST(ComputeManningDischarge, HasNoGuards) {
  EXPECT_TRUE(std::isinf(compute_manning_discharge(10, 1, 0, 0.0004)));
  EXPECT_TRUE(std::isnan(compute_manning_discharge(10, 1, 0.05, -0.0004)));
}

TEST(FitSCurveCoefficients, CurvePassesThroughBothPoints) {
  struct Case {
    double y1, y2, x1, x2;
  };
  const Case cases[] = {{0.05, 0.95, 15, 50}, {0.5, 0.95, 0.3, 0.95}, {0.1, 0.9, 120, 400}};
  for (const Case& c : cases) {
    const SCurve fit = fit_s_curve_coefficients({.x = c.x1, .y = c.y1}, {.x = c.x2, .y = c.y2});
    const auto curve = [&](double x) { return x / (x + std::exp(fit.c1 - fit.c2 * x)); };
    EXPECT_NEAR(curve(c.x1), c.y1, 1e-12) << "x1 " << c.x1;
    EXPECT_NEAR(curve(c.x2), c.y2, 1e-12) << "x2 " << c.x2;
  }
}

TEST(FitSCurveCoefficients, WorkedCoefficients) {
  // L1 = ln(15 / 0.05 - 15) = ln 285, L2 = ln(50 / 0.95 - 50);
  // c2 = (L1 - L2) / 35, c1 = 15 c2 + L1.
  const SCurve fit = fit_s_curve_coefficients({.x = 15, .y = 0.05}, {.x = 50, .y = 0.95});
  EXPECT_DOUBLE_EQ(fit.c2, 0.13385443297162697);
  EXPECT_DOUBLE_EQ(fit.c1, 7.660305674843055);
}

TEST(ApproximateErfc, WorkedValuesAndSymmetry) {
  struct Case {
    double z, expected;
  };
  // 1 / P^4 with x = 1.4142 z and the single-precision coefficients.
  const Case cases[] = {{0, 1.0},
                        {0.5, 0.47939716140330724},
                        {1, 0.15732346015557397},
                        {2, 0.0051349419585371425},
                        {-1, 1.842676539844426}};
  for (const Case& c : cases) {
    EXPECT_NEAR(approximate_erfc(c.z), c.expected, 1e-15) << "z " << c.z;
    EXPECT_NEAR(approximate_erfc(c.z), std::erfc(c.z), 5e-4) << "z " << c.z;
  }
  for (double z : {0.3, 1.7, 4.0}) {
    EXPECT_DOUBLE_EQ(approximate_erfc(-z), 2.0 - approximate_erfc(z)) << "z " << z;
  }
}

TEST(CheckValuesInBounds, FlagsAnyValueOutside) {
  const std::vector<double> lows{0, 0, 10};
  const std::vector<double> highs{1, 5, 20};
  struct Case {
    std::vector<double> values;
    int count;
    int flag;
  };
  const Case cases[] = {{{0.5, 5, 10}, 3, 0},    // bounds are inclusive
                        {{-0.1, 2, 15}, 3, 1},   // below the first low
                        {{0.5, 2, 20.5}, 3, 1},  // above the last high
                        {{0.5, 2, 99}, 2, 0},    // only the first count values are checked
                        {{9, 9, 9}, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(check_values_in_bounds(c.count, c.values, lows, highs), c.flag)
        << c.values[0] << " " << c.values[1] << " " << c.values[2] << " count " << c.count;
  }
}

// The quick search against a value-by-value one: every length up to three
// steps of eight, with one NaN (of either sign) at every place, and values
// that are large, infinite or tiny but numbers.
TEST(AnyNan, FindsANanAtEveryPlaceAndNothingElse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (std::size_t count = 0; count <= 25; ++count) {
    std::vector<double> v(count);
    for (std::size_t i = 0; i < count; ++i) {
      const double numbers[] = {0.0, -0.0, inf, -inf, 1e308, 4.9e-324, -2.5};
      v[i] = numbers[i % 7];
    }
    EXPECT_FALSE(any_nan(v.data(), count)) << count;
    for (std::size_t at = 0; at < count; ++at) {
      for (const double bad : {nan, -nan}) {
        std::vector<double> w = v;
        w[at] = bad;
        EXPECT_TRUE(any_nan(w.data(), count)) << count << " " << at;
        // A NaN just past the counted values is not one of them.
        EXPECT_FALSE(any_nan(w.data(), at)) << count << " " << at;
      }
    }
  }
}

// The search by sums against the values themselves: every length up to
// three blocks of sixteen, from an aligned start and from one value past it,
// with one NaN (of either sign) at every place. The numbers among them are
// infinities of both signs and values whose sum overflows, whose sum is NaN
// though none of them is.
TEST(AnyNan, FindsANanFromAnyStartThoughTheNumbersSumToNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double numbers[] = {1e308, 1e308, -1e308, -1e308, inf, -inf, 0.0, -0.0, 4.9e-324, -2.5, 7};
  for (std::size_t skip = 0; skip <= 1; ++skip) {
    for (std::size_t count = 0; count <= 50; ++count) {
      std::vector<double> v(count + skip + 1);
      for (std::size_t i = 0; i < v.size(); ++i) v[i] = numbers[i % std::size(numbers)];
      const double* first = v.data() + skip;
      EXPECT_FALSE(any_nan(first, count)) << skip << " " << count;
      for (std::size_t at = 0; at < count; ++at) {
        for (const double bad : {nan, -nan}) {
          std::vector<double> w = v;
          w[skip + at] = bad;
          EXPECT_TRUE(any_nan(w.data() + skip, count)) << skip << " " << count << " " << at;
          // A NaN just past the counted values is not one of them.
          EXPECT_FALSE(any_nan(w.data() + skip, at)) << skip << " " << count << " " << at;
        }
      }
    }
  }
}

TEST(CheckTextIsInteger, WholeTextMustBeOneInteger) {
  struct Case {
    std::string_view text;
    bool expected;
  };
  const Case cases[] = {{"42", true},          {"  -17  ", true},    {"+5", true},
                        {"0", true},           {"2147483647", true}, {"-2147483648", true},
                        {"2147483648", false}, {"", false},          {"   ", false},
                        {"1.0", false},        {"12 34", false},     {"1e3", false},
                        {"abc", false},        {"+", false},         {"+-3", false},
                        {"7x", false},         {"\t8\t", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(check_text_is_integer(c.text), c.expected) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace velk
