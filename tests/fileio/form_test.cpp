#include "fileio/form.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace velk {
namespace {

struct FormCase {
  const char* form;
  std::vector<FormValue> values;
  const char* expected;  // without the final '\n'
};

void check_cases(const std::vector<FormCase>& cases) {
  for (const FormCase& c : cases) {
    std::string out;
    Form(c.form).write(out, c.values);
    EXPECT_EQ(out, std::string(c.expected) + "\n") << "form " << c.form;
  }
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(FormTest, IntegerItems) {
  check_cases({
      {"(i5)", {42}, "   42"},
      {"(i5)", {-42}, "  -42"},
      {"(i2)", {0}, " 0"},
      {"(i5.3)", {7}, "  007"},
      {"(i5.3)", {-7}, " -007"},
      {"(i5.3)", {12345}, "12345"},
      {"(i3.3)", {-7}, "***"},  // sign and three digits need 4 columns
      {"(i3)", {-99}, "-99"},
      {"(i3)", {-100}, "***"},
      {"(i3)", {1000}, "***"},
      {"(i20)", {std::numeric_limits<long long>::min()}, "-9223372036854775808"},
      // A real under I is rounded to the nearest integer, ties away from zero.
      {"(i4)", {2.5}, "   3"},
      {"(i4)", {-2.5}, "  -3"},
      {"(i4)", {2.4999}, "   2"},
      {"(i4)", {nan}, "****"},
      {"(i4)", {1e30}, "****"},
  });
}

// The in-place integer layout of the rows writes what Iw writes, or refuses
// the value (asterisks are left to append_integer) and leaves the buffer as
// it was.
TEST(FormTest, InPlaceIntegerMatchesTheItem) {
  struct Case {
    long long value;
    int width;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {0, 1, "0"},
      {7, 5, "    7"},
      {-7, 2, "-7"},
      {-7, 1, nullptr},
      {9999, 4, "9999"},
      {10000, 4, nullptr},
      {-999, 4, "-999"},
      {-1000, 4, nullptr},
      {2001, 8, "    2001"},
      {std::numeric_limits<long long>::min(), 20, "-9223372036854775808"},
      {std::numeric_limits<long long>::min(), 19, nullptr},
      {std::numeric_limits<long long>::max(), 24, "     9223372036854775807"},
  };
  for (const Case& c : cases) {
    std::array<char, 26> field;
    field.fill('#');
    std::string item;
    append_integer(item, c.value, c.width);
    const bool written = write_plain_integer(field.data(), c.value, c.width);
    const std::string where = std::to_string(c.value) + " I" + std::to_string(c.width);
    if (c.expected == nullptr) {
      EXPECT_FALSE(written) << where;
      EXPECT_EQ(item, std::string(static_cast<std::size_t>(c.width), '*')) << where;
      EXPECT_EQ(std::string(field.data(), field.size()), std::string(field.size(), '#')) << where;
    } else {
      ASSERT_TRUE(written) << where;
      EXPECT_EQ(item, c.expected) << where;
      EXPECT_EQ(std::string(field.data(), static_cast<std::size_t>(c.width)), c.expected) << where;
      EXPECT_EQ(field[static_cast<std::size_t>(c.width)], '#') << where;
    }
  }
}

TEST(FormTest, FixedItems) {
  check_cases({
      {"(f8.3)", {12.3456}, "  12.346"},
      {"(f5.3)", {0.5}, "0.500"},
      {"(f4.3)", {0.5}, ".500"},  // no room for the zero before the point
      {"(f6.3)", {-0.5}, "-0.500"},
      {"(f5.3)", {-0.5}, "-.500"},
      {"(f4.3)", {-0.5}, "****"},
      {"(f6.1)", {1234.56}, "1234.6"},
      {"(f6.1)", {-1234.56}, "******"},
      {"(f10.3)", {1e10}, "**********"},
      {"(f5.2)", {0.0}, " 0.00"},
      {"(f3.2)", {0.0}, ".00"},
      {"(f2.2)", {0.0}, "**"},
      // Exact ties round away from zero.
      {"(f5.2)", {0.125}, " 0.13"},
      {"(f5.2)", {-0.125}, "-0.13"},
      {"(f5.2)", {0.375}, " 0.38"},
      {"(f3.0)", {2.5}, " 3."},
      {"(f3.0)", {-0.5}, "-1."},
      // The exact binary value decides: 2.675 and 9.995 lie just below the tie.
      {"(f5.2)", {2.675}, " 2.67"},
      {"(f5.2)", {9.995}, " 9.99"},
      // A carry adds an integer digit, which may no longer fit.
      {"(f5.2)", {9.996}, "10.00"},
      {"(f4.2)", {9.996}, "****"},
      {"(f5.2)", {-0.996}, "-1.00"},
      // A negative value that rounds to zero keeps its sign; -0.0 has none.
      {"(f6.2)", {-0.0001}, " -0.00"},
      {"(f4.2)", {-0.0001}, "-.00"},
      {"(f6.2)", {-0.0}, "  0.00"},
      // With no decimals a digit always precedes the point.
      {"(f5.0)", {0.3}, "   0."},
      {"(f2.0)", {0.3}, "0."},
      {"(f1.0)", {0.3}, "*"},
      {"(f6.0)", {1234.5}, " 1235."},
      // An integer under F is converted.
      {"(f6.2)", {3}, "  3.00"},
      {"(f6.2)", {-3}, " -3.00"},
      {"(f6.2)", {nan}, "   NaN"},
      {"(f5.1)", {-inf}, " -Inf"},
      {"(f9.1)", {inf}, " Infinity"},
      {"(f2.1)", {nan}, "**"},
  });
}

TEST(FormTest, ExponentItems) {
  check_cases({
      {"(e12.4)", {12.34}, "  0.1234E+02"},
      {"(e10.4)", {12.34}, "0.1234E+02"},
      {"(e10.5)", {1.5}, ".15000E+01"},  // only d + 5 wide: no leading zero
      {"(e9.4)", {12.34}, ".1234E+02"},
      {"(e8.4)", {12.34}, "********"},
      {"(e11.4)", {-12.34}, "-0.1234E+02"},
      {"(e10.4)", {-12.34}, "-.1234E+02"},
      {"(e9.4)", {-12.34}, "*********"},
      {"(e12.4)", {0.0001234}, "  0.1234E-03"},
      {"(e12.4)", {0.0}, "  0.0000E+00"},
      {"(e12.4)", {-0.0}, "  0.0000E+00"},
      // Exponents beyond two digits drop the letter E.
      {"(e12.4)", {1.234e100}, "  0.1234+101"},
      {"(e12.4)", {1.234e-100}, "  0.1234E-99"},
      {"(e12.4)", {1.234e-101}, "  0.1234-100"},
      {"(e12.4)", {-1.234e-101}, " -0.1234-100"},
      {"(e12.4)", {1e99}, "  0.1000+100"},  // 1e99 is stored as 9.99...e98
      // Rounding: exact ties away from zero, carries into the exponent.
      {"(e10.2)", {0.125}, "  0.13E+00"},
      {"(e10.2)", {-0.125}, " -0.13E+00"},
      {"(e10.1)", {250.0}, "   0.3E+03"},
      {"(e10.3)", {9.9996}, " 0.100E+02"},
      {"(e12.4)", {1.0}, "  0.1000E+01"},
      // An integer under E is converted.
      {"(e10.3)", {5}, " 0.500E+01"},
      {"(e12.4)", {inf}, "    Infinity"},
      {"(e4.1)", {-inf}, "-Inf"},
      {"(e3.1)", {-inf}, "***"},
  });
}

TEST(FormTest, TextItems) {
  check_cases({
      {"(a6)", {"abc"}, "   abc"},
      {"(a2)", {"abc"}, "ab"},
      {"(a3)", {"abc"}, "abc"},
      {"(a)", {"a b c "}, "a b c "},
      {"(a4,i5)", {FixedText<4>("NOCR"), 7}, "NOCR    7"},
      {"(a6)", {FixedText<4>("ab")}, "  ab  "},
  });
}

TEST(FormTest, PositionsLiteralsAndLines) {
  check_cases({
      {"(i2,3x,i2)", {1, 2}, " 1    2"},
      {"(x,i2)", {1}, "  1"},
      {"(t5,i2)", {7}, "     7"},
      {"(i2,t10,'|')", {3}, " 3       |"},
      {"(a5,t3,a2)", {"abcde", "XY"}, "abXYe"},  // a leftward tab overwrites
      {"(a3,t2,a1,t8,a1)", {"abc", "Z", "q"}, "aZc    q"},
      {"('it''s',\"  \"\"q\"\"\")", {}, "it's  \"q\""},
      {"('a, (b)/c')", {}, "a, (b)/c"},
      {"('header text',/,5x,e12.4)", {1.5}, "header text\n       0.1500E+01"},
      {"(1x,3/,'z')", {}, " \n\n\nz"},
      {"(2(i2,'/'),a)", {1, 2, "end"}, " 1/ 2/end"},
      {"(a4,i5,1x,3f6.1)", {"NOCR", 7, 1.0, 2.0, 3.0}, "NOCR    7    1.0   2.0   3.0"},
      {"(i4,2x,f8.3)", {12, 3.14159}, "  12     3.142"},
      {"i4,2x,f8.3", {12, 3.14159}, "  12     3.142"},            // outer parentheses optional
      {"( I4 , 2 X , F 8.3 )", {12, 3.14159}, "  12     3.142"},  // blanks and case ignored
      {"(i2 i2)", {1, 2}, " 1 2"},
  });
}

TEST(FormTest, EarlyStop) {
  check_cases({
      {"(i3,' x=',i3,' y=',i3)", {1, 2}, "  1 x=  2 y="},
      {"(i3,5x,i3)", {1}, "  1     "},  // blanks before the stop are written
      {"(i3,t10,i3)", {1}, "  1"},      // a tab before the stop writes nothing
      {"(i3,/,i3)", {1}, "  1\n"},
      {"(3i3)", {1, 2}, "  1  2"},
      {"(i3,' end')", {1}, "  1 end"},
      {"('n=',i3)", {}, "n="},
      {"(i3)", {}, ""},
      {"(2(i2,'/'),a)", {1}, " 1/"},
  });
}

// Tn only moves the position: the columns it passes become blanks only when a
// later character is written on the same line; nX writes its blanks.
TEST(FormTest, TabsMoveWithoutWriting) {
  check_cases({
      {"('YEAR',T25)", {}, "YEAR"},           // a header that ends on a tab
      {"(' banner',T20,I4)", {}, " banner"},  // the stop comes right after the tab
      {"(' banner',T20,I4)", {1999}, " banner            1999"},
      {"('ab',t6,'c')", {}, "ab   c"},           // a literal after the tab
      {"(a5,t2)", {"abcde"}, "abcde"},           // back over written text, nothing after
      {"(a5,t2,'Z')", {"abcde"}, "aZcde"},       // back, then a literal overwrites
      {"(a3,t2,a4)", {"abc", "WXYZ"}, "aWXYZ"},  // back, then past the old end
      {"(a2,t8,t4,'x')", {"ab"}, "ab x"},        // only the blanks before the write
      {"('ab',t10,/,'c')", {}, "ab\nc"},         // a line end drops the tab
      {"('a',t5,2x,i2)", {}, "a     "},          // X after a tab writes blanks
      {"(i2,t6)", {1, 2}, " 1\n 2"},             // reversion: no tab padding per line
  });
}

TEST(FormTest, Reversion) {
  check_cases({
      // Without groups the whole form starts again on a new line.
      {"(2i3)", {1, 2, 3, 4, 5}, "  1  2\n  3  4\n  5"},
      {"('v',i2)", {1, 2}, "v 1\nv 2"},
      // With groups writing resumes at the last top-level group, repeat
      // count included, and goes on to the end of the form.
      {"('x',2(i2),'|')", {1, 2, 3, 4, 5, 6, 7}, "x 1 2|\n 3 4|\n 5 6|\n 7"},
      {"(i2,(i3),'a',2(i1))", {1, 2, 3, 4, 5, 6, 7}, " 1  2a34\n56\n7"},
      {"(a,2(i1,2(i2)))", {"h", 1, 2, 3, 4, 5, 6, 7, 8}, "h1 2 34 5 6\n7 8"},
      {"(i1,/,(i2,'.'))", {1, 2, 3}, "1\n 2.\n 3."},
  });
}

TEST(FormTest, LongRepeatedRow) {
  const Form form("(a4,i5,1x,66f10.3)");
  std::vector<FormValue> values{"HRU1", 12};
  for (int k = 0; k < 66; ++k) values.emplace_back(k * 0.5);
  std::string out;
  form.write(out, values);
  ASSERT_EQ(out.size(), 4u + 5u + 1u + 660u + 1u);
  EXPECT_EQ(out.substr(0, 30), "HRU1   12      0.000     0.500");
  EXPECT_EQ(out.substr(out.size() - 11), "    32.500\n");
  // The form is reused: a second row is appended identically.
  form.write(out, values);
  EXPECT_EQ(out.substr(0, out.size() / 2), out.substr(out.size() / 2));
}

TEST(FormTest, MalformedFormsAndMisuseThrow) {
  for (const char* text : {"(i4", "i4)", "(q3)", "(f8)", "(e10.0)", "('abc)", "(0i3)", "(i0)",
                           "(a0)", "(t0)", "(2'x')", "(i4)(i4", "(i300)", "(2t4)"}) {
    EXPECT_THROW(Form{text}, std::invalid_argument) << text;
  }
  std::string out;
  EXPECT_THROW(Form("('only text')").write(out, {1}), std::invalid_argument);
  EXPECT_THROW(Form("(i3,('x'))").write(out, {1, 2}), std::invalid_argument);
  EXPECT_THROW(Form("(i3)").write(out, {"text"}), std::invalid_argument);
  EXPECT_THROW(Form("(f6.2)").write(out, {"text"}), std::invalid_argument);
  EXPECT_THROW(Form("(a3)").write(out, {1.5}), std::invalid_argument);
}

// Reference rounding: the exact decimal text of |x| rounded half-up on its
// digits, which is rounding to nearest with ties away from zero.
std::string round_digits_up(std::string digits, std::size_t keep, bool& carried) {
  const bool up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  carried = false;
  if (!up) return digits;
  std::size_t k = keep;
  while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
  if (k == 0) {
    digits.insert(digits.begin(), '1');
    carried = true;
  } else {
    ++digits[k - 1];
  }
  return digits;
}

std::string exact_text(double a) {
  std::array<char, 1500> buf;  // 309 integer digits, the point and 1100 decimals
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, 1100);
  return std::string(buf.data(), r.ptr);
}

// The reference layout of a fixed text in w columns: the zero before the
// point goes first when the text does not fit, then the field is asterisks.
std::string fixed_field(std::string text, int w, int d) {
  const std::size_t zero = text[0] == '-' ? 1 : 0;
  if (static_cast<int>(text.size()) > w && d > 0 && text.compare(zero, 2, "0.") == 0) {
    text.erase(zero, 1);
  }
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// Fw.d for d = 0..6 (w = 40 and the narrower fields of the rows, 24 .. 5)
// and E20.d for d = 1..6 of x against the reference rounding of its exact
// decimal text.
void expect_exact_rounding(double x) {
  const std::string exact = exact_text(std::fabs(x));
  const std::size_t point = exact.find('.');
  const std::string int_part = exact.substr(0, point);
  const std::string frac_part = exact.substr(point + 1);
  for (int d = 0; d <= 6; ++d) {
    bool carried = false;
    std::string all = round_digits_up(int_part + frac_part, int_part.size() + d, carried);
    const std::size_t int_len = all.size() - d;
    std::string expected = all.substr(0, int_len) + "." + all.substr(int_len);
    if (x < 0) expected = "-" + expected;
    for (const int w : {40, 24, 10, 7, 5}) {
      if (d + 1 > w) continue;
      std::string out;
      append_fixed(out, x, w, d);
      EXPECT_EQ(out, fixed_field(expected, w, d)) << x << " F" << w << "." << d;
      // The in-place layout of the rows writes the same field, or leaves it
      // to append_fixed.
      std::array<char, 40> field;
      field.fill('#');
      if (w <= 24 && write_plain_fixed(field.data(), x, w, d)) {
        EXPECT_EQ(std::string(field.data(), static_cast<std::size_t>(w)), out)
            << x << " F" << w << "." << d << " in place";
        EXPECT_EQ(field[static_cast<std::size_t>(w)], '#') << x << " F" << w << "." << d;
      }
    }
  }
  if (x == 0) return;
  const std::size_t first = (int_part + frac_part).find_first_not_of('0');
  const std::string significant = (int_part + frac_part).substr(first);
  for (int d = 1; d <= 6; ++d) {
    bool carried = false;
    const std::string digits = round_digits_up(significant, d, carried);
    int q = static_cast<int>(int_part.size()) - static_cast<int>(first) + (carried ? 1 : 0);
    std::string expected = std::string(x < 0 ? "-" : "") + "0." + digits.substr(0, d) + "E" +
                           (q < 0 ? "-" : "+") + (std::abs(q) < 10 ? "0" : "") +
                           std::to_string(std::abs(q));
    std::string out;
    append_exponent(out, x, 20, d);
    EXPECT_EQ(out, std::string(20 - expected.size(), ' ') + expected) << x << " E20." << d;
    // The in-place layout of the rows writes what append_exponent writes, or
    // nothing.
    for (const int w : {20, 12, 10, 9}) {
      std::array<char, 24> field;
      field.fill('#');
      std::string whole;
      append_exponent(whole, x, w, d);
      if (write_plain_exponent(field.data(), x, w, d)) {
        EXPECT_EQ(std::string(field.data(), static_cast<std::size_t>(w)), whole)
            << x << " E" << w << "." << d << " in place";
        EXPECT_EQ(field[static_cast<std::size_t>(w)], '#') << x << " E" << w << "." << d;
      } else {
        EXPECT_EQ(field[0], '#') << x << " E" << w << "." << d << " refused but written";
      }
    }
  }
}

TEST(FormTest, RoundingMatchesExactDecimalRounding) {
  // Values with few binary digits, many of them exact ties.
  for (int m = -2001; m <= 2001; m += 2) {
    for (int k = 0; k <= 12; ++k) {
      expect_exact_rounding(std::ldexp(m, -k) * (k % 3 == 0 ? 1000.0 : 1.0));
    }
  }
}

TEST(FormTest, RoundingBesideHalfWayPointsMatchesExactDecimalRounding) {
  // The doubles nearest to decimal half-way points (1.5, 0.15, 0.015, ...
  // 12345.65, ...) and their neighbours lie a few units of the last binary
  // place from the tie; large values give more than 2^52 units of the last
  // decimal; tiny ones scale by more than 10^22.
  const double bases[] = {1.5, 2.675, 9.995, 0.125, 12345.65, 99999.95, 4503599627370.5};
  for (const double base : bases) {
    for (int shift = -8; shift <= 8; ++shift) {
      double x = base * std::pow(10.0, shift);
      for (int step = 0; step < 3; ++step) {
        expect_exact_rounding(x);
        expect_exact_rounding(-x);
        expect_exact_rounding(std::nextafter(x, 0.0));
        x = std::nextafter(x, 1e300);
      }
    }
  }
  for (const double x : {9.9999995e15, 1.2345e20, 3.0e-25, 9.9999999999999995e-23}) {
    expect_exact_rounding(x);
  }
}

// A run of in-place fields is the fields one by one, up to the first value
// the plain layout refuses (a NaN, an exact tie, a value too wide for the
// field, a three-digit exponent), for the widths the rows specialise and one
// they do not.
TEST(FormTest, InPlaceRunsStopAtTheFirstRefusedValue) {
  struct Case {
    bool exponent;
    int width, decimals;
    std::vector<double> values;
    int written;
  };
  const std::vector<Case> cases{
      {false, 10, 3, {1.5, -0.25, 0.0, 123456.789}, 4},
      {false, 10, 3, {1.5, 0.0625, 2.0}, 1},  // 62.5 thousandths: a tie
      {false, 10, 3, {-2.0, 1e7, 2.0}, 1},    // 10000000.000 is 12 wide
      {false, 10, 3, {nan}, 0},
      {false, 7, 2, {3.25, -1.0, 0.125, 1.0}, 2},        // 12.5 hundredths
      {true, 12, 4, {12.5, -0.001, 0.0, 9.9996e-7}, 4},  // the last carries
      {true, 12, 4, {12.5, 1.234e-101, 1.0}, 1},
      {true, 10, 3, {0.0625, 2.5, inf, 1.0}, 2},
      {true, 10, 3, {2.5, 0.03125, 1.0}, 1},  // 312.5 thousandths: a tie
      {true, 10, 5, {1.5, -1.5}, 1},          // 11 wide with its sign
      {true, 9, 2, {0.5, 0.125, 1.0}, 1},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.values.size());
    std::string run(static_cast<std::size_t>(n * c.width) + 1, '#');
    const int written =
        c.exponent ? write_plain_exponent_run(run.data(), c.values.data(), n, c.width, c.decimals)
                   : write_plain_fixed_run(run.data(), c.values.data(), n, c.width, c.decimals);
    const std::string where = std::string(c.exponent ? "E" : "F") + std::to_string(c.width) + "." +
                              std::to_string(c.decimals) + " from " + std::to_string(c.values[0]);
    ASSERT_EQ(written, c.written) << where;
    std::string one_by_one;
    for (int k = 0; k < written; ++k) {
      std::string field(static_cast<std::size_t>(c.width), '#');
      const double v = c.values[static_cast<std::size_t>(k)];
      ASSERT_TRUE(c.exponent ? write_plain_exponent(field.data(), v, c.width, c.decimals)
                             : write_plain_fixed(field.data(), v, c.width, c.decimals))
          << where << " value " << k;
      one_by_one += field;
    }
    if (written < n) {
      std::string field(static_cast<std::size_t>(c.width), '#');
      const double v = c.values[static_cast<std::size_t>(written)];
      EXPECT_FALSE(c.exponent ? write_plain_exponent(field.data(), v, c.width, c.decimals)
                              : write_plain_fixed(field.data(), v, c.width, c.decimals))
          << where;
    }
    EXPECT_EQ(run, one_by_one + std::string(run.size() - one_by_one.size(), '#')) << where;
  }
}

// Zero of either sign in place, as the items write it: no sign, the zero
// before the point where it fits.
TEST(FormTest, InPlaceZeroMatchesTheItems) {
  struct Case {
    bool exponent;
    int width, decimals;
    const char* expected;  // nullptr: refused in place
  };
  const Case cases[] = {
      {false, 10, 3, "     0.000"},
      {false, 5, 3, "0.000"},
      {false, 4, 3, nullptr},
      {false, 7, 0, "     0."},
      {false, 24, 15, "       0.000000000000000"},
      {false, 24, 6, "                0.000000"},
      {true, 12, 4, "  0.0000E+00"},
      {true, 10, 5, ".00000E+00"},
      {true, 10, 3, " 0.000E+00"},
      {true, 9, 4, ".0000E+00"},
      {true, 8, 4, nullptr},
      {true, 21, 15, "0.000000000000000E+00"},
  };
  for (const Case& c : cases) {
    for (const double zero : {0.0, -0.0}) {
      std::string item;
      if (c.exponent) {
        append_exponent(item, zero, c.width, c.decimals);
      } else {
        append_fixed(item, zero, c.width, c.decimals);
      }
      std::string field(static_cast<std::size_t>(c.width) + 1, '#');
      const bool written = c.exponent
                               ? write_plain_exponent(field.data(), zero, c.width, c.decimals)
                               : write_plain_fixed(field.data(), zero, c.width, c.decimals);
      const std::string where = std::string(c.exponent ? "E" : "F") + std::to_string(c.width) +
                                "." + std::to_string(c.decimals) +
                                (std::signbit(zero) ? " -0" : " 0");
      if (c.expected == nullptr) {
        EXPECT_FALSE(written) << where;
        EXPECT_EQ(field, std::string(field.size(), '#')) << where;
      } else {
        EXPECT_EQ(item, c.expected) << where;
        ASSERT_TRUE(written) << where;
        EXPECT_EQ(field, std::string(c.expected) + "#") << where;
      }
    }
  }
}

// F10.3 of x from the exact decimal text of |x|, rounded half away from zero.
std::string reference_f10_3(double x) {
  const std::string exact = exact_text(std::fabs(x));
  const std::size_t point = exact.find('.');
  const std::string int_part = exact.substr(0, point);
  bool carried = false;
  const std::string all =
      round_digits_up(int_part + exact.substr(point + 1), int_part.size() + 3, carried);
  std::string text = all.substr(0, all.size() - 3) + "." + all.substr(all.size() - 3);
  if (x < 0) text = "-" + text;
  return fixed_field(text, 10, 3);
}

// F10.3 in place, the item of nearly every daily HRU value, against the exact
// rounding: values of random magnitude and sign, thousandths and the doubles
// beside their half-way points, the carries into 1, 10, 100 and 1000, values
// that round to a signed zero, both zeros, the widest values and those past
// the field, NaN and the infinities. In a run each field is the single one.
TEST(FormTest, InPlaceThousandthsMatchExactRounding) {
  std::vector<double> values = {
      0.0,        -0.0,    0.0004,     -0.0004,     0.0005,     -0.0005,     0.00049999, 0.0010001,
      0.9995,     -0.9995, 9.9995,     99.9995,     999.9995,   -999.9995,   999.999,    -999.999,
      1000.0,     -1000.0, 999999.999, 999999.9995, -99999.999, -99999.9995, 1e6,        -1e5,
      123456.789, 5e-324,  1e-300,     1e300,       -1e300,     nan,         inf,        -inf};
  for (int k = -1001; k <= 1001; ++k) {
    const double tie = (k + 0.5) / 1000;
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 1e300));
    values.push_back(std::nextafter(tie, -1e300));
    values.push_back(k / 1000.0);
  }
  const std::size_t first_random = values.size();
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> exponent(-7.0, 7.5);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int k = 0; k < 20000; ++k) {
    const double x = std::pow(10.0, exponent(random));
    values.push_back(sign(random) != 0 ? -x : x);
  }
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double x = values[k];
    std::string item;
    append_fixed(item, x, 10, 3);
    std::string field(11, '#');
    if (std::isfinite(x)) {
      EXPECT_EQ(item, reference_f10_3(x)) << x;
    }
    const bool written = write_plain_fixed(field.data(), x, 10, 3);
    // A random value that fits goes in place (one within 2^-50 of a tie
    // would not, but none of them is).
    if (k >= first_random && std::fabs(x) < 1e5) {
      EXPECT_TRUE(written) << x;
    }
    if (written) {
      EXPECT_EQ(field, item + "#") << x;
      std::string run(21, '#');
      const double pair[2] = {x, 0.0};
      ASSERT_EQ(write_plain_fixed_run(run.data(), pair, 2, 10, 3), 2) << x;
      EXPECT_EQ(run, item + "     0.000#") << x;
    } else {
      EXPECT_EQ(field, std::string(11, '#')) << x;
      const double pair[2] = {x, 0.0};
      EXPECT_EQ(write_plain_fixed_run(field.data(), pair, 2, 10, 3), 0) << x;
    }
  }
}

// Ew.d of x (finite) from the exact decimal text of |x|, rounded half away
// from zero: the sign, the zero before the point where the field holds it,
// the digits and the exponent (E+qq, or +qqq beyond 99); asterisks when the
// field is too narrow.
std::string reference_exponent(double x, int w, int d) {
  std::string digits(static_cast<std::size_t>(d), '0');
  int q = 0;
  if (x != 0) {
    const std::string exact = exact_text(std::fabs(x));
    const std::size_t point = exact.find('.');
    const std::string all = exact.substr(0, point) + exact.substr(point + 1);
    const std::size_t first = all.find_first_not_of('0');
    bool carried = false;
    digits = round_digits_up(all.substr(first), static_cast<std::size_t>(d), carried)
                 .substr(0, static_cast<std::size_t>(d));
    q = static_cast<int>(point) - static_cast<int>(first) + (carried ? 1 : 0);
  }
  const int e = std::abs(q);
  const std::string exponent =
      e <= 99 ? std::string("E") + (q < 0 ? "-" : "+") + (e < 10 ? "0" : "") + std::to_string(e)
              : std::string(q < 0 ? "-" : "+") + std::to_string(e);
  std::string text = "." + digits + exponent;
  if (static_cast<int>(text.size()) + (x < 0 ? 1 : 0) + 1 <= w) text = "0" + text;
  if (x < 0) text = "-" + text;
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// E10.3 and E12.4 in place, the items of the daily subbasin, HRU, reach and
// sediment rows, and E10.5 beside them, against the exact rounding: random
// magnitudes and signs, the doubles beside the carries into a new power of
// ten, exponents of one, two and three digits, zeros, NaN and the
// infinities. In a run each field is the single one.
TEST(FormTest, InPlaceRowExponentsMatchExactRounding) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                0.09995,
                                0.099995,
                                9.995,
                                9.9995,
                                -9.9995,
                                99950.0,
                                99995.0,
                                0.9995,
                                0.99995,
                                1e-99,
                                9.9951e-100,
                                9.99949e-100,
                                1e99,
                                9.9995e99,
                                1.2345e-101,
                                1e150,
                                5e-324,
                                1.7976931348623157e308,
                                nan,
                                inf,
                                -inf};
  for (int k = -40; k <= 40; ++k) {
    const double p = std::pow(10.0, k);
    for (const double m : {1.0, 0.9995, 0.99995, 0.999995}) {
      for (double x = m * p, step = 0; step < 3; ++step, x = std::nextafter(x, 0.0)) {
        values.push_back(x);
        values.push_back(std::nextafter(x, 1e308));
        values.push_back(-x);
      }
    }
  }
  std::mt19937_64 random(20240612);
  std::uniform_real_distribution<double> exponent(-12.0, 12.0);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int k = 0; k < 20000; ++k) {
    const double x = std::pow(10.0, exponent(random));
    values.push_back(sign(random) != 0 ? -x : x);
  }
  struct Item {
    int width, decimals;
  };
  for (const Item item : {Item{10, 3}, Item{12, 4}, Item{10, 5}}) {
    int written = 0;
    for (const double x : values) {
      const std::string where = std::to_string(x) + " E" + std::to_string(item.width) + "." +
                                std::to_string(item.decimals);
      std::string whole;
      append_exponent(whole, x, item.width, item.decimals);
      if (std::isfinite(x)) {
        EXPECT_EQ(whole, reference_exponent(x, item.width, item.decimals)) << where;
      }
      std::string field(static_cast<std::size_t>(item.width) + 1, '#');
      const double pair[2] = {x, 0.0};
      std::string run(static_cast<std::size_t>(2 * item.width) + 1, '#');
      const int in_run = write_plain_exponent_run(run.data(), pair, 2, item.width, item.decimals);
      if (write_plain_exponent(field.data(), x, item.width, item.decimals)) {
        ++written;
        EXPECT_EQ(field, whole + "#") << where;
        ASSERT_EQ(in_run, 2) << where;
        std::string zero;
        append_exponent(zero, 0.0, item.width, item.decimals);
        EXPECT_EQ(run, whole + zero + "#") << where;
      } else {
        EXPECT_EQ(field, std::string(field.size(), '#')) << where;
        EXPECT_EQ(in_run, 0) << where;
      }
    }
    // E10.5 holds no sign: half the values are refused there.
    EXPECT_GT(written, static_cast<int>(values.size()) * (item.decimals == 5 ? 4 : 9) / 10)
        << item.width << "." << item.decimals;
  }
}

// E10.3 written directly, in place, in a run and through append_exponent,
// against the general layout of the same digits (E11.3 is a blank and then
// E10.3, and takes the general digit loop): a million values drawn over the
// binary exponents the direct path serves and past its ends, and any finite
// double; and against the exact rounding: every power of ten a double comes
// nearest to with the doubles beside it, the half-way points after three
// digits (nnn5 x 10^k) with the doubles beside them, and exact ties.
TEST(FormTest, DirectE10_3MatchesTheGeneralLayout) {
  const auto general = [](double x) {
    std::string text;
    append_exponent(text, x, 11, 3);
    return text.substr(1);
  };
  const auto check = [&](double x, bool exact) {
    const std::string where = exact_text(x).substr(0, 40) + " E10.3";
    const std::string expected = general(x);
    if (exact && std::isfinite(x)) {
      EXPECT_EQ(expected, reference_exponent(x, 10, 3)) << where;
    }
    std::string whole;
    append_exponent(whole, x, 10, 3);
    EXPECT_EQ(whole, expected) << where;
    std::string field(11, '#');
    const double pair[2] = {x, 1.0};
    std::string run(21, '#');
    const int in_run = write_plain_exponent_run(run.data(), pair, 2, 10, 3);
    const bool written = write_plain_exponent(field.data(), x, 10, 3);
    if (written) {
      EXPECT_EQ(field, expected + "#") << where;
      EXPECT_EQ(in_run, 2) << where;
      EXPECT_EQ(run, expected + " 0.100E+01#") << where;
    } else {
      EXPECT_EQ(field, std::string(11, '#')) << where;
      EXPECT_EQ(in_run, 0) << where;
    }
    return written;
  };

  std::mt19937_64 random(20261231);
  std::uniform_int_distribution<int> binary_exponent(-110, 116);
  std::uniform_int_distribution<std::uint64_t> mantissa(0, (std::uint64_t{1} << 52) - 1);
  std::uniform_int_distribution<int> sign(0, 1);
  int drawn_in_range = 0;
  int written_in_range = 0;
  for (int k = 0; k < 1000000; ++k) {
    std::uint64_t bits = 0;
    if (k % 10 == 9) {
      do {
        bits = random();
      } while (!std::isfinite(std::bit_cast<double>(bits)));
    } else {
      const int e2 = binary_exponent(random);
      bits = static_cast<std::uint64_t>(e2 + 1023) << 52 | mantissa(random) |
             static_cast<std::uint64_t>(sign(random)) << 63;
    }
    const double x = std::bit_cast<double>(bits);
    const bool written = check(x, false);
    // 10^-26 .. 10^28: the direct path, which refuses only values within
    // 2^-50 of a tie.
    if (std::fabs(x) >= 1e-26 && std::fabs(x) < 1e28) {
      ++drawn_in_range;
      written_in_range += written ? 1 : 0;
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GE(written_in_range, drawn_in_range - drawn_in_range / 10000);

  for (int k = -323; k <= 308; ++k) {
    const std::string text = "1e" + std::to_string(k);
    const double p = std::strtod(text.c_str(), nullptr);
    for (const double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308)}) {
      check(x, true);
      check(-x, true);
    }
  }
  for (int k = -32; k <= 32; ++k) {
    for (int n = 100; n <= 999; n += n < 990 ? 7 : 1) {
      // 0.nnn5 x 10^k, half-way between two three-digit texts.
      const std::string text = std::to_string(n) + "5e" + std::to_string(k - 4);
      const double h = std::strtod(text.c_str(), nullptr);
      for (const double x : {h, std::nextafter(h, 0.0), std::nextafter(h, 1e308)}) {
        check(x, true);
        check(-x, true);
      }
    }
  }
  for (int n = 100; n <= 999; ++n) {
    // n + 1/2 and (n + 1/2) x 1000 are exact ties, rounded away from zero:
    // 100.5 is 0.101E+03.
    check(n + 0.5, true);
    check(-(n + 0.5), true);
    check((n + 0.5) * 1000, true);
  }
}

// Iw in place for the small non-negative values of the rows (numbers, days,
// months, years) and their neighbours, in every width it serves, against Iw.
TEST(FormTest, InPlaceSmallIntegersMatchTheItem) {
  std::vector<long long> values;
  for (long long v = -120; v <= 1200; ++v) values.push_back(v);
  for (const long long v : {9899LL, 9900LL, 9998LL, 9999LL, 10000LL, 10001LL, 99999LL, 100000LL,
                            -999LL, -1000LL, -9999LL, 2001LL, 1999LL, 2024LL}) {
    values.push_back(v);
  }
  for (const long long v : values) {
    for (int width = 1; width <= 24; ++width) {
      std::string item;
      append_integer(item, v, width);
      std::string field(static_cast<std::size_t>(width) + 1, '#');
      const std::string where = std::to_string(v) + " I" + std::to_string(width);
      if (write_plain_integer(field.data(), v, width)) {
        EXPECT_EQ(field, item + "#") << where;
      } else {
        EXPECT_EQ(item, std::string(static_cast<std::size_t>(width), '*')) << where;
        EXPECT_EQ(field, std::string(field.size(), '#')) << where;
      }
    }
  }
}

TEST(FormTest, SingleItemHelpersAppend) {
  std::string out = "x";
  append_integer(out, -5, 4, 2);
  append_fixed(out, 0.5, 4, 3);
  append_exponent(out, 1.5, 10, 5);
  append_text(out, "abc", 5);
  append_text(out, "abcdef", 2);
  EXPECT_EQ(out, "x -05.500.15000E+01  abcab");
}

TEST(FormTest, FreeFormLines) {
  EXPECT_EQ(free_line({"Warning:", 5, 1.5}), " Warning:            5        1.5000000000000000\n");
  EXPECT_EQ(free_line({}), " \n");
  struct RealCase {
    double value;
    const char* text;  // right-justified in 25 columns
  };
  const RealCase cases[] = {
      {0.0, "0.0000000000000000"},           {0.5, "0.50000000000000000"},
      {0.1, "0.10000000000000001"},  // 0.1 is stored as 0.1000000000000000055...
      {-12.5, "-12.500000000000000"},        {12345678.9, "12345678.900000000"},
      {1e8, "1.0000000000000000E+008"},      {0.01, "1.0000000000000000E-002"},
      {-2.5e-5, "-2.5000000000000001E-005"},  // stored as 2.50000000000000011980e-5
      {1e300, "1.0000000000000001E+300"},    {nan, "NaN"},
  };
  for (const RealCase& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(free_line({c.value}), " " + std::string(25 - text.size(), ' ') + text + "\n")
        << c.text;
  }
  EXPECT_EQ(free_line({-123456789012LL, 0}), " -123456789012            0\n");
}

}  // namespace
}  // namespace velk
