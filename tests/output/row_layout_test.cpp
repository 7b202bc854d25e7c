#include "output/row_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velk {
namespace {

// A row tells whether every real value it laid out was finite, wherever the
// NaN or infinity stands: alone under E, first, inside or last in a run of
// F or E fields, after a value refused for being a tie or too wide. The
// fields are those of the edit helpers in every case.
TEST(RowLayoutTest, TellsWhetherEveryRealValueWasFinite) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double single;
    std::vector<double> fixeds;
    std::vector<double> exponents;
    bool finite;
  };
  const std::vector<Case> cases = {
      {"all finite", 1.5, {0.0, -2.25, 0.0625, 1e9}, {0.5, 0.03125}, true},
      {"NaN alone under E", nan, {0.0, 1.0}, {2.0}, false},
      {"infinity first in the F run", 1.5, {inf, 1.0, 2.0}, {2.0}, false},
      {"NaN after a tie in the F run", 1.5, {1.0, 0.0625, nan, 2.0}, {2.0}, false},
      {"NaN after a wide value in the F run", 1.5, {1e9, nan}, {2.0}, false},
      {"negative infinity last in the E run", 1.5, {1.0}, {2.0, 0.03125, -inf}, false},
  };
  for (const Case& c : cases) {
    const auto fixed_count = static_cast<int>(c.fixeds.size());
    const auto exponent_count = static_cast<int>(c.exponents.size());
    std::string line = "x";
    RowLayout f(line, 10 + 10 * c.fixeds.size() + 10 * c.exponents.size() + 1);
    f.exponent(c.single, 10, 5);
    f.fixeds(c.fixeds.data(), fixed_count, 10, 3);
    f.exponents(c.exponents.data(), exponent_count, 10, 3);
    f.end_line();
    EXPECT_EQ(f.all_finite(), c.finite) << c.name;
    std::string expected = "x";
    append_exponent(expected, c.single, 10, 5);
    for (const double v : c.fixeds) append_fixed(expected, v, 10, 3);
    for (const double v : c.exponents) append_exponent(expected, v, 10, 3);
    EXPECT_EQ(line, expected + "\n") << c.name;
  }
}

}  // namespace
}  // namespace velk
