// Output forms: parsing once into a flat list of items, and writing values
// through them; number text comes from std::to_chars.
//
// Choices where the notation leaves room:
// - Rounding is of the exact binary value; an exact tie (the binary value lies
//   exactly half-way, as 0.125 to two decimals) rounds away from zero.
// - A negative value keeps its minus sign when it rounds to zero (-0.0001
//   under F6.2 is " -0.00"): the sign belongs to the value, rounding only
//   shortens its digits. A zero stored as -0.0 is not negative and prints
//   without a sign.
// - NaN prints "NaN", infinities "Infinity"/"-Infinity" (or "Inf"/"-Inf"),
//   right-justified, when the field is wide enough, else w asterisks.
// - An integer value under F or E is converted to a real; a real value under I
//   is rounded to the nearest integer (half away from zero), and prints as w
//   asterisks when it is NaN, infinite or beyond 64-bit range. A text under a
//   numeric item, or a number under A, is a programming error
//   (std::invalid_argument).
// - Iw.0 is Iw: at least one digit is written.
// - Fw.0 always writes a digit before the point ("0." for 0.3).
// - nX and Tn extend the line with blanks up to the column they reach, so
//   blanks before an early stop are written.
#include "fileio/form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace velk {

namespace {

// Widths and decimals of numeric items stay within this bound, so that their
// text always fits a stack buffer.
constexpr int max_numeric_width = 255;
constexpr int max_group_depth = 16;

[[noreturn]] void bad_form(std::string_view text, std::string_view what) {
  throw std::invalid_argument("form \"" + std::string(text) + "\": " + std::string(what));
}

[[noreturn, gnu::noinline, gnu::cold]] void bad_numeric_item(int width, int decimals) {
  throw std::invalid_argument("numeric edit item with width " + std::to_string(width) + " and " +
                              std::to_string(decimals) + " digits");
}

inline void check_numeric_item(int width, int decimals, int min_decimals) {
  if (width < 1 || width > max_numeric_width || decimals < min_decimals ||
      decimals > max_numeric_width) [[unlikely]] {
    bad_numeric_item(width, decimals);
  }
}

void append_asterisks(std::string& out, int width) {
  out.append(static_cast<std::size_t>(width), '*');
}

void append_right(std::string& out, std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) {
    append_asterisks(out, width);
    return;
  }
  out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
}

void append_non_finite(std::string& out, double value, int width) {
  std::string_view text;
  if (std::isnan(value)) {
    text = "NaN";
  } else if (value > 0) {
    text = width >= 8 ? "Infinity" : "Inf";
  } else {
    text = width >= 9 ? "-Infinity" : "-Inf";
  }
  append_right(out, text, width);
}

// Writes a = m * 2^e with m odd (a finite and > 0) and returns e.
int odd_mantissa_exponent(double a, std::uint64_t& mantissa) {
  int exponent = 0;
  const double fraction = std::frexp(a, &exponent);  // a = fraction * 2^exponent
  std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  const int zeros = std::countr_zero(m);
  mantissa = m >> zeros;
  return exponent + zeros;
}

// True when a (> 0) lies exactly half-way between two multiples of 10^-d.
// a * 10^d * 2 is then an odd integer, which for a = m * 2^e (m odd) holds
// exactly when e = -(d + 1).
bool is_tie_at_decimals(double a, int decimals) {
  std::uint64_t m = 0;
  return odd_mantissa_exponent(a, m) == -(decimals + 1);
}

// True when a (> 0) lies exactly half-way between two numbers of `digits`
// significant digits: its exact decimal text has digits + 1 significant
// digits, the last a 5.
bool is_tie_at_significant_digits(double a, int digits) {
  std::uint64_t m = 0;
  const int e = odd_mantissa_exponent(a, m);
  if (e >= 0) {
    // An integer; a tie ends in 5 followed by zeros, so m is a multiple of 5.
    if (m % 5 != 0) return false;
  } else {
    // a has exactly -e decimals and ends in 5; its significant digit count is
    // floor(log10 a) - e + 1 (the estimate may be off by one).
    if (e < -400) return false;  // more than 256 significant digits
    const int estimate = static_cast<int>(std::floor(std::log10(a))) - e + 1;
    if (std::abs(estimate - (digits + 1)) > 1) return false;
  }
  // The exact decimal text: a has max(0, -e) decimals, so no rounding occurs.
  std::array<char, 800> buf;
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                                    std::chars_format::fixed, std::max(0, -e));
  if (result.ec != std::errc()) return false;
  const char* first = buf.data();
  const char* last = result.ptr;
  while (first < last && (*first == '0' || *first == '.')) ++first;
  while (last > first && (last[-1] == '0' || last[-1] == '.')) --last;
  int count = 0;
  for (const char* p = first; p < last; ++p) count += (*p != '.');
  return count == digits + 1 && last[-1] == '5';
}

// Moves an exact tie past the half-way point so that the correctly rounding
// to_chars rounds it away from zero.
double break_tie(double a) {
  const double next = std::nextafter(a, std::numeric_limits<double>::infinity());
  return std::isinf(next) ? a : next;
}

// The fixed text of a (> 0), an exact tie at `decimals` decimals, rounded
// away from zero, in [first, last); returns its end and sets start. The
// exact text has one decimal more, a 5: it is dropped and its carry goes into
// the digits before it. (Moving a to the next double instead would overshoot
// wherever a unit of the last binary place exceeds one of the last decimal.)
char* write_tie_rounded_up(char* first, char* last, double a, int decimals, char*& start) {
  char* end = std::to_chars(first + 1, last, a, std::chars_format::fixed, decimals + 1).ptr;
  --end;                     // the final 5
  if (decimals == 0) --end;  // and the point before it
  for (char* p = end; p > first + 1;) {
    --p;
    if (*p == '.') continue;
    if (*p != '9') {
      ++*p;
      start = first + 1;
      return end;
    }
    *p = '0';
  }
  *first = '1';  // every digit was a 9
  start = first;
  return end;
}

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> exact_powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest digit count the quick rounding below serves.
constexpr int quick_digits = 15;
constexpr std::array<std::uint64_t, quick_digits + 1> integer_powers_of_ten = {1ULL,
                                                                               10ULL,
                                                                               100ULL,
                                                                               1000ULL,
                                                                               10000ULL,
                                                                               100000ULL,
                                                                               1000000ULL,
                                                                               10000000ULL,
                                                                               100000000ULL,
                                                                               1000000000ULL,
                                                                               10000000000ULL,
                                                                               100000000000ULL,
                                                                               1000000000000ULL,
                                                                               10000000000000ULL,
                                                                               100000000000000ULL,
                                                                               1000000000000000ULL};

// a (>= 0, finite) times 10^k rounded to the nearest integer, when the one
// rounding of the product (or quotient) cannot have moved it across a
// half-way point: the product is then within x * 2^-53 of the exact one, and
// a fraction farther than x * 2^-50 from one half rounds as the exact value
// does. Returns false near a half-way point (exact ties among them) and for
// products of 2^52 or more (or of `limit`, a lower bound a caller may set);
// the caller then takes the exact decimal text.
[[gnu::always_inline]] inline bool round_scaled(double a, int k, std::uint64_t& n,
                                                double limit = 0x1p52) {
  if (k > 22 || k < -22) return false;
  const double x = k >= 0 ? a * exact_powers_of_ten[static_cast<std::size_t>(k)]
                          : a / exact_powers_of_ten[static_cast<std::size_t>(-k)];
  if (!(x < limit)) return false;
  // floor(x): x lies in [0, 2^52), where truncation is exact; the signed
  // conversions are single instructions, the unsigned ones are not.
  const auto truncated = static_cast<std::int64_t>(x);
  const double whole = static_cast<double>(truncated);
  const double fraction = x - whole;  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= x * 0x1p-50) return false;
  n = static_cast<std::uint64_t>(truncated) + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Fields up to this width take the quick layout of append_fixed.
constexpr int quick_fixed_width = 24;

// Blanks over f[0, width), eight at a time.
[[gnu::always_inline]] inline void fill_blanks(char* f, int width) {
  if (width >= 8) {
    for (int i = 0; i + 8 <= width; i += 8) std::memcpy(f + i, "        ", 8);
    std::memcpy(f + width - 8, "        ", 8);
  } else {
    for (int i = 0; i < width; ++i) f[i] = ' ';
  }
}

// Writes n / 10^decimals ("I.DDD", at least "0" before the point) right to
// left, ending just before p; returns where it starts. Two digits at a time,
// in the narrowest unsigned type that holds n (32-bit division is cheaper).
constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

template <class U>
[[gnu::always_inline]] inline char* write_scaled_right_to_left(char* p, U n, int decimals) {
  int k = decimals;
  for (; k >= 2; k -= 2) {
    const auto r = static_cast<std::size_t>(n % 100);
    n /= 100;
    p -= 2;
    p[0] = pairs[2 * r];
    p[1] = pairs[2 * r + 1];
  }
  if (k == 1) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  *--p = '.';
  while (n >= 100) {
    const auto r = static_cast<std::size_t>(n % 100);
    n /= 100;
    p -= 2;
    p[0] = pairs[2 * r];
    p[1] = pairs[2 * r + 1];
  }
  if (n >= 10) {
    p -= 2;
    p[0] = pairs[2 * n];
    p[1] = pairs[2 * n + 1];
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return p;
}

// Lays out n / 10^decimals (n below 2^52, decimals at most quick_digits; the
// sign before it when negative) right-justified in width characters at f, as
// append_fixed does when the integer digits and the point fit; false, writing
// nothing, when they do not.
[[gnu::always_inline]] inline bool lay_out_plain_fixed(char* f, bool negative, std::uint64_t n,
                                                       int width, int decimals) {
  // The columns beside the point and the sign hold the integer part (at
  // least "0") and the decimals: the text fits when at least one is left
  // for the integer part and n has no more digits than the columns (n is
  // below 2^52 < 10^16); known before anything is written.
  const int columns = width - 1 - (negative ? 1 : 0);
  if (columns - decimals < 1) return false;
  if (columns <= quick_digits && n >= integer_powers_of_ten[static_cast<std::size_t>(columns)]) {
    return false;
  }
  // Blanks over the whole field, then the text over them from its end.
  fill_blanks(f, width);
  char* p = n <= 0xffffffffU
                ? write_scaled_right_to_left(f + width, static_cast<std::uint32_t>(n), decimals)
                : write_scaled_right_to_left(f + width, n, decimals);
  if (negative) *--p = '-';
  return true;
}

// The text "III.DDD" (or "III" for no decimals) of n / 10^decimals, as
// to_chars writes it in fixed notation: no leading zero but a lone "0".
char* write_scaled_fixed(char* out, std::uint64_t n, int decimals) {
  const std::uint64_t scale = integer_powers_of_ten[static_cast<std::size_t>(decimals)];
  out = std::to_chars(out, out + 24, n / scale).ptr;
  if (decimals == 0) return out;
  *out++ = '.';
  std::uint64_t rest = n % scale;
  for (int k = decimals - 1; k >= 0; --k) {
    out[k] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return out + decimals;
}

// The doubles nearest 10^-30 .. 10^30.
constexpr int nearest_power_bias = 30;
constexpr std::array<double, 2 * nearest_power_bias + 1> nearest_powers_of_ten = {
    1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18,
    1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,
    1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,
    1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,
    1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30};

// The first `digits` digits (at most quick_digits) of a (> 0, finite)
// rounded, as the integer n in [10^(digits-1), 10^digits), and q with
// a ~ 0.n x 10^q, by one scaling to an integer of that many digits; false
// when that rounding could differ from the exact one.
[[gnu::always_inline]] inline bool quick_significant_digits(double a, int digits,
                                                            std::uint64_t& n_out, int& q_out) {
  const std::uint64_t low = integer_powers_of_ten[static_cast<std::size_t>(digits - 1)];
  const std::uint64_t high = low * 10;
  // 10^(q-1) <= 2^e2 <= a, so q is right or one short; e2 is read off the
  // exponent bits of a normal a, and floor(e2 log10 2) is (e2 * 78913) >> 18
  // for every e2 a double has.
  const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff;
  const int e2 = biased != 0 ? biased - 1023 : std::ilogb(a);
  int q = ((e2 * 78913) >> 18) + 1;
  // One more when a >= 10^q, so that the first scaling is nearly always the
  // last; the double nearest 10^q may differ from it by a fraction of a unit,
  // and a value that close is put right by the loop below as before.
  if (q >= -nearest_power_bias && q <= nearest_power_bias &&
      a >= nearest_powers_of_ten[static_cast<std::size_t>(q + nearest_power_bias)]) {
    ++q;
  }
  std::uint64_t n = 0;
  for (int tries = 0;; ++tries) {
    if (tries == 3 || !round_scaled(a, digits - q, n)) return false;
    if (n >= high) {
      if (n == high) {
        // Rounded up to the next power of ten.
        n = low;
        ++q;
        break;
      }
      ++q;
    } else if (n < low) {
      --q;
    } else {
      break;
    }
  }
  n_out = n;
  q_out = q;
  return true;
}

// The `count` digits of n (below 10^count), leading zeros included, written
// right to left ending just before p, two at a time; returns where they
// start.
template <class U>
[[gnu::always_inline]] inline char* write_digits_right_to_left(char* p, U n, int count) {
  for (; count >= 2; count -= 2) {
    const auto r = static_cast<std::size_t>(n % 100);
    n /= 100;
    p -= 2;
    p[0] = pairs[2 * r];
    p[1] = pairs[2 * r + 1];
  }
  if (count == 1) *--p = static_cast<char>('0' + n);
  return p;
}

int exact_significant_digits(double a, int digits, char* out_digits);

// The d significant digits of a (> 0, finite) rounded, and the exponent q
// with a ~ 0.digits x 10^q.
[[gnu::always_inline]] inline int significant_digits(double a, int digits, char* out_digits) {
  int q = 0;
  std::uint64_t n = 0;
  if (digits <= quick_digits && quick_significant_digits(a, digits, n, q)) {
    write_digits_right_to_left(out_digits + digits, n, digits);
    return q;
  }
  return exact_significant_digits(a, digits, out_digits);
}

// The same from the exact decimal text of a.
[[gnu::noinline]] int exact_significant_digits(double a, int digits, char* out_digits) {
  if (is_tie_at_significant_digits(a, digits)) a = break_tie(a);
  std::array<char, 300> buf;
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                                    std::chars_format::scientific, digits - 1);
  // "D.DDDDe+XX", or "De+XX" when digits is 1.
  const char* p = buf.data();
  int n = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') out_digits[n++] = *p;
  }
  int exponent10 = 0;
  const char* exp_first = p + 1;
  if (*exp_first == '+') ++exp_first;
  std::from_chars(exp_first, result.ptr, exponent10);
  return exponent10 + 1;
}

void append_free_real(std::string& out, double value) {
  constexpr int width = 25;
  constexpr int digits = 17;
  if (!std::isfinite(value)) {
    append_non_finite(out, value, width);
    return;
  }
  std::array<char, 40> text;
  int n = 0;
  if (value < 0) text[n++] = '-';
  const double a = std::fabs(value);
  if (a == 0) {
    constexpr std::string_view zero = "0.0000000000000000";
    std::copy(zero.begin(), zero.end(), text.data() + n);
    n += static_cast<int>(zero.size());
  } else {
    std::array<char, digits> d;
    const int q = significant_digits(a, digits, d.data());
    if (q >= 0 && q <= 8) {
      // 0.1 <= |x| < 1e8 once rounded: fixed notation with 17 digits.
      if (q == 0) text[n++] = '0';
      for (int k = 0; k < digits; ++k) {
        if (k == q) text[n++] = '.';
        text[n++] = d[k];
      }
    } else {
      const int exponent10 = q - 1;
      text[n++] = d[0];
      text[n++] = '.';
      for (int k = 1; k < digits; ++k) text[n++] = d[k];
      text[n++] = 'E';
      text[n++] = exponent10 < 0 ? '-' : '+';
      const int e = std::abs(exponent10);
      text[n++] = static_cast<char>('0' + e / 100);
      text[n++] = static_cast<char>('0' + e / 10 % 10);
      text[n++] = static_cast<char>('0' + e % 10);
    }
  }
  append_right(out, std::string_view(text.data(), static_cast<std::size_t>(n)), width);
}

void append_free_integer(std::string& out, std::int64_t value) {
  std::array<char, 24> buf;
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  const std::size_t n = static_cast<std::size_t>(result.ptr - buf.data());
  if (n < 12) out.append(12 - n, ' ');
  out.append(buf.data(), n);
}

}  // namespace

void append_integer(std::string& out, std::int64_t value, int width, int min_digits) {
  check_numeric_item(width, min_digits, 0);
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::array<char, 24> buf;
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
  const int n = static_cast<int>(result.ptr - buf.data());
  const int digits = std::max(n, min_digits);
  const int length = digits + (negative ? 1 : 0);
  if (length > width) {
    append_asterisks(out, width);
    return;
  }
  out.append(static_cast<std::size_t>(width - length), ' ');
  if (negative) out.push_back('-');
  out.append(static_cast<std::size_t>(digits - n), '0');
  out.append(buf.data(), static_cast<std::size_t>(n));
}

bool write_plain_integer(char* out, std::int64_t value, int width) {
  if (width < 1 || width > 24) return false;
  if (value >= 0 && value < 10000 && width >= 4) {
    // The numbers, days and years of the rows: four columns of two digit
    // pairs from the end, their leading zeros but the last made blanks.
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint32_t high = v / 100;
    const std::uint32_t low = v - high * 100;
    const char text[4] = {v >= 1000 ? pairs[2 * high] : ' ', v >= 100 ? pairs[2 * high + 1] : ' ',
                          v >= 10 ? pairs[2 * low] : ' ', pairs[2 * low + 1]};
    if (width <= 8) {
      std::memcpy(out, "    ", 4);
    } else {
      fill_blanks(out, width - 4);
    }
    std::memcpy(out + width - 4, text, 4);
    return true;
  }
  if (value >= 0 && value < 100 && width >= 2) {
    // A month or day of the month, I2 (or I3).
    const auto v = static_cast<std::size_t>(value);
    char text[2] = {v >= 10 ? pairs[2 * v] : ' ', pairs[2 * v + 1]};
    if (width == 3) *out = ' ';
    std::memcpy(out + width - 2, text, 2);
    return true;
  }
  const bool negative = value < 0;
  std::uint64_t n =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The sign and digits right to left at the end of a field of 24; blanks
  // over the rest of the width once they are known to fit.
  std::array<char, 24> text;
  char* const end = text.data() + text.size();
  char* p = end;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  if (negative) *--p = '-';
  const int length = static_cast<int>(end - p);
  if (length > width) return false;
  std::fill_n(out, width - length, ' ');
  std::copy(p, end, out + (width - length));
  return true;
}

void append_fixed(std::string& out, double value, int width, int decimals) {
  check_numeric_item(width, decimals, 0);
  if (!std::isfinite(value)) {
    append_non_finite(out, value, width);
    return;
  }
  const bool negative = value < 0;
  double a = std::fabs(value);
  // The point and the decimals alone must fit; a value of 1e256 or more has
  // more integer digits than any field holds.
  if (decimals + 1 > width || a >= 1e256) {
    append_asterisks(out, width);
    return;
  }
  std::uint64_t scaled = 0;
  const bool quick = decimals <= quick_digits && round_scaled(a, decimals, scaled);
  if (quick && width <= quick_fixed_width) {
    std::array<char, quick_fixed_width> field;  // quick: n < 2^52, decimals <= quick_digits
    if (lay_out_plain_fixed(field.data(), negative, scaled, width, decimals)) {
      out.append(field.data(), static_cast<std::size_t>(width));
      return;
    }
  }
  std::array<char, 2 * max_numeric_width + 16> buf;
  char* start = buf.data();
  char* end = nullptr;
  if (quick) {
    end = write_scaled_fixed(buf.data(), scaled, decimals);
  } else {
    if (a != 0 && is_tie_at_decimals(a, decimals)) {
      end = write_tie_rounded_up(buf.data(), buf.data() + buf.size(), a, decimals, start);
    } else {
      end =
          std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, decimals)
              .ptr;
    }
  }
  const std::string_view text(start, static_cast<std::size_t>(end - start));
  // text is "III" (no decimals) or "III.DDD"; the integer part has no leading
  // zero except a lone "0".
  const int int_length = static_cast<int>(text.size()) - (decimals > 0 ? decimals + 1 : 0);
  const int sign = negative ? 1 : 0;
  int length = sign + int_length + 1 + decimals;
  bool write_int_part = true;
  if (length > width) {
    // The zero before the point is written only when it fits.
    if (decimals > 0 && int_length == 1 && text[0] == '0' && length - 1 <= width) {
      write_int_part = false;
      --length;
    } else {
      append_asterisks(out, width);
      return;
    }
  }
  // The field is laid out in place: blanks, sign, integer part, point, decimals.
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(width), ' ');
  char* f = out.data() + at + (width - length);
  if (negative) *f++ = '-';
  if (write_int_part) f = std::copy_n(text.data(), int_length, f);
  *f++ = '.';
  if (decimals > 0) std::copy_n(text.data() + int_length + 1, decimals, f);
}

namespace {

[[gnu::always_inline]] inline bool plain_fixed(char* out, double value, int width, int decimals) {
  if (!(width >= 1 && width <= quick_fixed_width && decimals >= 0 && decimals <= quick_digits &&
        decimals + 1 <= width && std::isfinite(value))) {
    return false;
  }
  if (value == 0 && width - decimals >= 2) {
    // Zero (of either sign), common in the rows: "0." and the decimals.
    fill_blanks(out, width);
    char* p = out + width - decimals;
    std::memcpy(p, "000000000000000", static_cast<std::size_t>(decimals));
    p[-1] = '.';
    p[-2] = '0';
    return true;
  }
  const double a = std::fabs(value);
  std::uint64_t scaled = 0;
  if (!round_scaled(a, decimals, scaled)) return false;
  return lay_out_plain_fixed(out, value < 0, scaled, width, decimals);
}

// The pieces of F10.3 for a value below 1000 in magnitude once rounded to
// thousandths: its integer part q right-justified in four columns, "   0" to
// " 999" at q, with the sign before it, "  -0" to "-999", at 1000 + q; and
// the point with the three decimals r, ".000" to ".999" at r (which E10.3
// takes for its point and three digits too).
struct ThousandthsText {
  std::array<std::array<char, 4>, 2000> whole{};
  std::array<std::array<char, 4>, 1000> decimals{};
};

constexpr ThousandthsText make_thousandths_text() {
  ThousandthsText t;
  for (int q = 0; q < 1000; ++q) {
    for (int negative = 0; negative <= 1; ++negative) {
      std::array<char, 4>& w = t.whole[static_cast<std::size_t>(negative * 1000 + q)];
      w = {' ', ' ', ' ', ' '};
      int k = 3;
      int rest = q;
      do {
        w[static_cast<std::size_t>(k--)] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      } while (rest != 0);
      if (negative != 0) w[static_cast<std::size_t>(k)] = '-';
    }
    t.decimals[static_cast<std::size_t>(q)] = {'.', static_cast<char>('0' + q / 100),
                                               static_cast<char>('0' + q / 10 % 10),
                                               static_cast<char>('0' + q % 10)};
  }
  return t;
}

constexpr ThousandthsText thousandths_text = make_thousandths_text();

// F10.3, the item of nearly every value of the daily HRU rows: as
// plain_fixed(out, value, 10, 3), with the zero as one constant and a value
// below 1000 once rounded laid out from the tables above, two blanks, the
// integer part and the decimals, without dividing digit by digit.
[[gnu::always_inline]] inline bool plain_fixed_10_3(char* out, double value) {
  if (value == 0) {
    std::memcpy(out, "     0.000", 10);
    return true;
  }
  // Below 999999 thousandths the rounded value has at most three integer
  // digits; the rest (NaN and the infinities among them) and the values
  // near a tie take the general layout, which refuses what it must.
  std::uint64_t scaled = 0;
  if (!round_scaled(std::fabs(value), 3, scaled, 999999.0)) [[unlikely]] {
    return plain_fixed(out, value, 10, 3);
  }
  const auto n = static_cast<std::uint32_t>(scaled);
  const std::uint32_t q = n / 1000;
  const std::uint32_t r = n - q * 1000;
  std::memcpy(out, "  ", 2);
  std::memcpy(out + 2, thousandths_text.whole[q + (value < 0 ? 1000 : 0)].data(), 4);
  std::memcpy(out + 6, thousandths_text.decimals[r].data(), 4);
  return true;
}

}  // namespace

bool write_plain_fixed(char* out, double value, int width, int decimals) {
  // The F10.3 of the daily HRU rows, with its width and decimals known.
  if (width == 10 && decimals == 3) return plain_fixed_10_3(out, value);
  return plain_fixed(out, value, width, decimals);
}

namespace {

template <class Plain>
[[gnu::always_inline]] inline int plain_run(char* out, const double* values, int count, int width,
                                            Plain plain) {
  int k = 0;
  while (k < count && plain(out, values[k])) {
    out += width;
    ++k;
  }
  return k;
}

}  // namespace

int write_plain_fixed_run(char* out, const double* values, int count, int width, int decimals) {
  if (width == 10 && decimals == 3) {
    return plain_run(out, values, count, 10,
                     [](char* f, double v) { return plain_fixed_10_3(f, v); });
  }
  return plain_run(out, values, count, width,
                   [&](char* f, double v) { return plain_fixed(f, v, width, decimals); });
}

namespace {

// Lays out Ew.d of the digits and exponent q (a ~ 0.digits x 10^q) in
// f[0, width), which holds at least `length` characters (point, digits, a
// four-character exponent: E+qq, or +qqq beyond 99, and the sign): blanks,
// sign, the zero before the point where it fits, point, digits, exponent.
[[gnu::always_inline]] inline void lay_out_exponent(char* f, bool negative, const char* digits,
                                                    int q, int length, int width, int decimals) {
  fill_blanks(f, width);
  const bool leading_zero = length + 1 <= width;
  f += width - length - (leading_zero ? 1 : 0);
  if (negative) *f++ = '-';
  if (leading_zero) *f++ = '0';
  *f++ = '.';
  // Four or eight digits at once: the exponent, written next, covers those
  // past d (the field holds d + 4 characters after the point).
  if (decimals <= 4) {
    std::memcpy(f, digits, 4);
    f += decimals;
  } else if (decimals <= 8) {
    std::memcpy(f, digits, 8);
    f += decimals;
  } else {
    f = std::copy_n(digits, decimals, f);
  }
  const int e = std::abs(q);
  if (e <= 99) {
    *f++ = 'E';
    *f++ = q < 0 ? '-' : '+';
  } else {
    *f++ = q < 0 ? '-' : '+';
    *f++ = static_cast<char>('0' + e / 100);
  }
  *f++ = static_cast<char>('0' + e / 10 % 10);
  *f = static_cast<char>('0' + e % 10);
}

// Characters of Ew.d past the blanks: point, d digits, a four-character
// exponent (E+qq, or +qqq beyond 99) and the sign.
int exponent_length(bool negative, int decimals) {
  return (negative ? 1 : 0) + 1 + decimals + 4;
}

// Ew.d into f[0, width) when the value takes the quick path; false, writing
// nothing, otherwise.
[[gnu::always_inline]] inline bool plain_exponent(char* f, double value, int width, int decimals) {
  if (!(width >= 1 && width <= max_numeric_width && decimals >= 1 && decimals <= quick_digits &&
        std::isfinite(value))) {
    return false;
  }
  const bool negative = value < 0;
  const int length = exponent_length(negative, decimals);
  if (length > width) return false;
  const double a = std::fabs(value);
  if (a == 0) {
    // Zero (of either sign), common in the rows: the zero where it fits, the
    // point, the zero digits and E+00.
    fill_blanks(f, width);
    char* p = f + width - 4;
    std::memcpy(p, "E+00", 4);
    p -= decimals;
    std::memcpy(p, "000000000000000", static_cast<std::size_t>(decimals));
    *--p = '.';
    if (length + 1 <= width) *--p = '0';
    return true;
  }
  std::uint64_t n = 0;
  int q = 0;
  if (!quick_significant_digits(a, decimals, n, q)) return false;
  if (q >= -99 && q <= 99) {
    // E10.3 and E12.4 with a two-digit exponent, the items of the daily
    // subbasin, HRU, reach and sediment rows, piece by piece from the left:
    // the sign or a blank and the zero, the point and the digits, "E" with
    // the exponent's sign, and its two digits.
    const auto e = static_cast<std::size_t>(q < 0 ? -q : q);
    if (width == 10 && decimals == 3) {
      std::memcpy(f, negative ? "-0" : " 0", 2);
      std::memcpy(f + 2, thousandths_text.decimals[n].data(), 4);
      std::memcpy(f + 6, q < 0 ? "E-" : "E+", 2);
      std::memcpy(f + 8, pairs + 2 * e, 2);
      return true;
    }
    if (width == 12 && decimals == 4) {
      const auto high = static_cast<std::size_t>(static_cast<std::uint32_t>(n) / 100);
      const auto low = static_cast<std::size_t>(n) - 100 * high;
      std::memcpy(f, negative ? " -0." : "  0.", 4);
      std::memcpy(f + 4, pairs + 2 * high, 2);
      std::memcpy(f + 6, pairs + 2 * low, 2);
      std::memcpy(f + 8, q < 0 ? "E-" : "E+", 2);
      std::memcpy(f + 10, pairs + 2 * e, 2);
      return true;
    }
  }
  // As lay_out_exponent lays out the digit text, right to left from the
  // field's end: the exponent, the digits of n, the point, the zero where
  // it fits and the sign.
  fill_blanks(f, width);
  char* p = f + width;
  const int e = std::abs(q);
  p -= 2;
  p[0] = pairs[2 * (e % 100)];
  p[1] = pairs[2 * (e % 100) + 1];
  if (e <= 99) {
    *--p = q < 0 ? '-' : '+';
    *--p = 'E';
  } else {
    *--p = static_cast<char>('0' + e / 100);
    *--p = q < 0 ? '-' : '+';
  }
  p = decimals <= 9 ? write_digits_right_to_left(p, static_cast<std::uint32_t>(n), decimals)
                    : write_digits_right_to_left(p, n, decimals);
  *--p = '.';
  if (length + 1 <= width) *--p = '0';
  if (negative) *--p = '-';
  return true;
}

// The exponents of plain_exponent_10_3, "E-27" to "E+31", by q + 27.
constexpr int e10_3_low_q = -27;
constexpr int e10_3_high_q = 31;
struct ExponentText {
  std::array<std::array<char, 4>, e10_3_high_q - e10_3_low_q + 1> text{};
};
constexpr ExponentText make_exponent_text() {
  ExponentText t;
  for (int q = e10_3_low_q; q <= e10_3_high_q; ++q) {
    const int e = q < 0 ? -q : q;
    t.text[static_cast<std::size_t>(q - e10_3_low_q)] = {
        'E', q < 0 ? '-' : '+', static_cast<char>('0' + e / 10), static_cast<char>('0' + e % 10)};
  }
  return t;
}
constexpr ExponentText exponent_text = make_exponent_text();

// E10.3, the item of the daily HRU rows' eight nutrient columns and of the
// subbasin rows: as plain_exponent(f, value, 10, 3), with the exponent found
// once from the binary exponent and a single multiplication by the nearest
// double of a power of ten in place of the digit loop and its division. The
// power and the product each round once, within x * 2^-52 of the exact
// product together, inside the margin round_scaled keeps from a half-way
// point; a value within a unit of a power of ten that lands on the wrong
// side of it rounds to the same text from either side (999.9.. and 1000.0
// both give 0.100 one power up). Values outside about 10^-27 .. 10^29 and
// those near a tie take the general path.
[[gnu::always_inline]] inline bool plain_exponent_10_3(char* f, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if ((bits << 1) == 0) {
    std::memcpy(f, " 0.000E+00", 10);  // zero of either sign
    return true;
  }
  // 2^e2 <= |value| < 2^(e2 + 1), for e2 from -90 to 96 (NaN and the
  // infinities, the subnormals and the rest outside take the general path).
  const int e2 = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  if (static_cast<unsigned>(e2 + 90) > 186U) [[unlikely]] {
    return plain_exponent(f, value, 10, 3);
  }
  const double a = std::fabs(value);
  // 10^(q-1) <= a < 10^q, as in quick_significant_digits.
  int q = ((e2 * 78913) >> 18) + 1;
  if (a >= nearest_powers_of_ten[static_cast<std::size_t>(q + nearest_power_bias)]) ++q;
  const double x = a * nearest_powers_of_ten[static_cast<std::size_t>(3 - q + nearest_power_bias)];
  const auto truncated = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(truncated);
  if (std::fabs(fraction - 0.5) <= x * 0x1p-50) [[unlikely]] {
    return plain_exponent(f, value, 10, 3);
  }
  auto n = static_cast<std::uint32_t>(truncated) + (fraction > 0.5 ? 1U : 0U);
  if (n - 100U >= 900U) [[unlikely]] {
    // Rounded up to the next power of ten; anything else is left to the
    // general path.
    if (n != 1000) return plain_exponent(f, value, 10, 3);
    n = 100;
    ++q;
  }
  std::memcpy(f, (bits >> 63) != 0 ? "-0" : " 0", 2);
  std::memcpy(f + 2, thousandths_text.decimals[n].data(), 4);
  std::memcpy(f + 6, exponent_text.text[static_cast<std::size_t>(q - e10_3_low_q)].data(), 4);
  return true;
}

// Ew.d appended to out: the quick path where it serves, else the digits of
// the exact decimal text.
[[gnu::always_inline]] inline void exponent_field(std::string& out, double value, int width,
                                                  int decimals) {
  check_numeric_item(width, decimals, 1);
  if (!std::isfinite(value)) {
    append_non_finite(out, value, width);
    return;
  }
  const bool negative = value < 0;
  const int length = exponent_length(negative, decimals);
  if (length > width) {
    append_asterisks(out, width);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(width));
  char* const f = out.data() + at;
  if (width == 10 && decimals == 3 ? plain_exponent_10_3(f, value)
                                   : plain_exponent(f, value, width, decimals)) {
    return;
  }
  const double a = std::fabs(value);
  std::array<char, max_numeric_width> digits;
  int q = 0;
  if (a == 0) {
    std::fill_n(digits.begin(), decimals, '0');
  } else {
    q = exact_significant_digits(a, decimals, digits.data());
  }
  lay_out_exponent(f, negative, digits.data(), q, length, width, decimals);
}

}  // namespace

bool write_plain_exponent(char* out, double value, int width, int decimals) {
  // The E10.5 and E10.3 fields of the daily HRU and subbasin rows and the
  // E12.4 of the reach and sediment rows, with their width and digits known
  // to the compiler.
  if (width == 10 && decimals == 5) return plain_exponent(out, value, 10, 5);
  if (width == 10 && decimals == 3) return plain_exponent_10_3(out, value);
  if (width == 12 && decimals == 4) return plain_exponent(out, value, 12, 4);
  return plain_exponent(out, value, width, decimals);
}

int write_plain_exponent_run(char* out, const double* values, int count, int width, int decimals) {
  const auto run = [&](auto plain) { return plain_run(out, values, count, width, plain); };
  if (width == 10 && decimals == 5) {
    return run([](char* f, double v) { return plain_exponent(f, v, 10, 5); });
  }
  if (width == 10 && decimals == 3) {
    return run([](char* f, double v) { return plain_exponent_10_3(f, v); });
  }
  if (width == 12 && decimals == 4) {
    return run([](char* f, double v) { return plain_exponent(f, v, 12, 4); });
  }
  return run([&](char* f, double v) { return plain_exponent(f, v, width, decimals); });
}

void append_exponent(std::string& out, double value, int width, int decimals) {
  // The digit counts of the result files' E items, known to the compiler.
  switch (decimals) {
    case 3:
      return exponent_field(out, value, width, 3);
    case 4:
      return exponent_field(out, value, width, 4);
    case 5:
      return exponent_field(out, value, width, 5);
    default:
      return exponent_field(out, value, width, decimals);
  }
}

void append_text(std::string& out, std::string_view text, int width) {
  if (width < 0) throw std::invalid_argument("text edit item with negative width");
  const std::size_t w = static_cast<std::size_t>(width);
  if (text.size() >= w) {
    out.append(text.substr(0, w));
  } else {
    out.append(w - text.size(), ' ');
    out.append(text);
  }
}

void append_free(std::string& out, std::span<const FormValue> values) {
  out.push_back(' ');
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) out.push_back(' ');
    const FormValue& v = values[k];
    switch (v.kind()) {
      case FormValue::Kind::integer:
        append_free_integer(out, v.integer());
        break;
      case FormValue::Kind::real:
        append_free_real(out, v.real());
        break;
      case FormValue::Kind::text:
        out.append(v.text());
        break;
    }
  }
  out.push_back('\n');
}

// ---------------------------------------------------------------------------
// Parsed form

struct Form::Item {
  enum class Op : std::uint8_t {
    integer,      // Iw.m: width, digits = m
    fixed,        // Fw.d
    exponent,     // Ew.d
    text,         // Aw
    whole_text,   // A
    skip,         // nX: width = n
    tab,          // Tn: width = n
    slash,        // repeat line ends
    literal,      // quoted text
    group_begin,  // repeat times the items up to the matching group_end
    group_end,
  };
  Op op;
  int repeat = 1;
  int width = 0;
  int digits = 0;
  std::string literal;

  bool takes_value() const { return op <= Op::whole_text; }
};

namespace {

using Item = Form::Item;
using Op = Form::Item::Op;

class FormParser {
 public:
  FormParser(std::string_view text, std::vector<Item>& items) : text_(text), items_(items) {}

  // Parses the whole form; returns the index of the last top-level group
  // (where writing resumes when the values outlast the form), or 0.
  std::size_t parse() {
    if (peek() == '(' && matching_close(pos_) == last_non_blank()) {
      ++pos_;
      parse_list(0, true);
      ++pos_;  // the outer ')'
      if (peek() != '\0') fail("text after the closing parenthesis");
    } else {
      parse_list(0, false);
    }
    return reversion_;
  }

 private:
  [[noreturn]] void fail(std::string_view what) const { bad_form(text_, what); }

  static bool is_blank(char c) { return c == ' ' || c == '\t'; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }

  // Next character that is not a blank, lower-cased; '\0' at the end.
  char peek() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? lower(text_[pos_]) : '\0';
  }

  std::size_t last_non_blank() const {
    std::size_t k = text_.size();
    while (k > 0 && is_blank(text_[k - 1])) --k;
    return k == 0 ? 0 : k - 1;
  }

  // Index of the ')' that closes the '(' at open, skipping quoted literals.
  std::size_t matching_close(std::size_t open) const {
    int depth = 0;
    for (std::size_t k = open; k < text_.size(); ++k) {
      const char c = text_[k];
      if (c == '\'' || c == '"') {
        for (++k; k < text_.size() && text_[k] != c; ++k) {
        }
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return k;
      }
    }
    return std::string_view::npos;
  }

  // An unsigned number; blanks between its digits are ignored.
  int number() {
    if (!is_digit(peek())) fail("a number is missing");
    long value = 0;
    while (is_digit(peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      if (value > 100000) fail("a number is too large");
    }
    return static_cast<int>(value);
  }

  void parse_list(int depth, bool closed) {
    while (true) {
      const char c = peek();
      if (c == ',') {
        ++pos_;
      } else if (c == ')') {
        if (!closed) fail("unbalanced ')'");
        return;
      } else if (c == '\0') {
        if (closed) fail("missing ')'");
        return;
      } else {
        parse_item(depth);
      }
    }
  }

  void parse_item(int depth) {
    int repeat = 1;
    const bool has_count = is_digit(peek());
    if (has_count) {
      repeat = number();
      if (repeat < 1) fail("a repeat count of 0");
    }
    const char c = peek();
    Item item{};
    item.repeat = repeat;
    switch (c) {
      case '(': {
        if (depth + 1 > max_group_depth) fail("groups nested too deeply");
        ++pos_;
        const std::size_t begin = items_.size();
        if (depth == 0) reversion_ = begin;
        item.op = Op::group_begin;
        items_.push_back(item);
        parse_list(depth + 1, true);
        ++pos_;  // ')'
        Item end{};
        end.op = Op::group_end;
        items_.push_back(end);
        return;
      }
      case 'x':
        ++pos_;
        item.op = Op::skip;
        item.width = repeat;  // "x" alone is one blank
        item.repeat = 1;
        break;
      case 't':
        if (has_count) fail("a count before T");
        ++pos_;
        item.op = Op::tab;
        item.width = number();
        if (item.width < 1) fail("T0");
        break;
      case '/':
        ++pos_;
        item.op = Op::slash;
        break;
      case 'i':
        ++pos_;
        item.op = Op::integer;
        item.width = number();
        if (peek() == '.') {
          ++pos_;
          item.digits = number();
        }
        check(item, 0);
        break;
      case 'f':
      case 'e':
        ++pos_;
        item.op = c == 'f' ? Op::fixed : Op::exponent;
        item.width = number();
        if (peek() != '.') fail("a real item needs its decimals");
        ++pos_;
        item.digits = number();
        check(item, c == 'f' ? 0 : 1);
        break;
      case 'a':
        ++pos_;
        if (is_digit(peek())) {
          item.op = Op::text;
          item.width = number();
          if (item.width < 1) fail("A0");
        } else {
          item.op = Op::whole_text;
        }
        break;
      case '\'':
      case '"':
        if (has_count) fail("a count before a literal");
        item.op = Op::literal;
        item.literal = literal(text_[pos_]);
        break;
      default:
        fail(std::string("unknown item '") + c + "'");
    }
    items_.push_back(std::move(item));
  }

  void check(const Item& item, int min_decimals) const {
    if (item.width < 1 || item.width > max_numeric_width || item.digits < min_decimals ||
        item.digits > max_numeric_width) {
      fail("a numeric item with an unusable width or digit count");
    }
  }

  // A quoted literal; a doubled quote inside stands for one quote.
  std::string literal(char quote) {
    std::string s;
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) fail("an unterminated literal");
      const char c = text_[pos_++];
      if (c == quote) {
        if (pos_ < text_.size() && text_[pos_] == quote) {
          s.push_back(quote);
          ++pos_;
        } else {
          return s;
        }
      } else {
        s.push_back(c);
      }
    }
  }

  std::string_view text_;
  std::vector<Item>& items_;
  std::size_t pos_ = 0;
  std::size_t reversion_ = 0;
};

// The current output line: a cursor that nX and Tn move and that fields
// write at, overwriting what a leftward tab left behind. A tab only moves the
// cursor: the columns it passes become blanks when something is written after
// them, so a line that ends after a tab ends at its last written character.
class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out), start_(out.size()) {}

  std::size_t length() const { return out_.size() - start_; }

  template <class Append>
  void field(Append&& append) {
    pad_to_cursor();
    if (cursor_ == length()) {
      append(out_);
      cursor_ = length();
      return;
    }
    scratch_.clear();
    append(scratch_);
    place(scratch_);
  }

  void place(std::string_view text) {
    pad_to_cursor();
    const std::size_t overlap = std::min(text.size(), length() - cursor_);
    std::copy_n(text.begin(), overlap,
                out_.begin() + static_cast<std::ptrdiff_t>(start_ + cursor_));
    out_.append(text.substr(overlap));
    cursor_ += text.size();
  }

  void move_to(std::size_t column) { cursor_ = column; }
  // nX writes its blanks (over nothing already written).
  void skip(std::size_t n) {
    cursor_ += n;
    pad_to_cursor();
  }

  void end_line() {
    out_.push_back('\n');
    start_ = out_.size();
    cursor_ = 0;
  }

 private:
  void pad_to_cursor() {
    if (cursor_ > length()) out_.append(cursor_ - length(), ' ');
  }

  std::string& out_;
  std::size_t start_;
  std::size_t cursor_ = 0;
  std::string scratch_;
};

std::int64_t count_values(const std::vector<Item>& items, std::size_t from) {
  std::array<std::int64_t, max_group_depth + 1> factor{};
  int depth = 0;
  factor[0] = 1;
  std::int64_t count = 0;
  for (std::size_t k = from; k < items.size(); ++k) {
    const Item& it = items[k];
    if (it.op == Op::group_begin) {
      factor[depth + 1] = std::min<std::int64_t>(factor[depth] * it.repeat, 1 << 30);
      ++depth;
    } else if (it.op == Op::group_end) {
      --depth;
    } else if (it.takes_value()) {
      count += factor[depth] * it.repeat;
    }
  }
  return count;
}

void write_value(LineWriter& line, const Item& item, const FormValue& value) {
  using Kind = FormValue::Kind;
  switch (item.op) {
    case Op::integer:
      if (value.kind() == Kind::integer) {
        line.field(
            [&](std::string& s) { append_integer(s, value.integer(), item.width, item.digits); });
      } else if (value.kind() == Kind::real) {
        const double r = value.real();
        // Outside +-2^63 (or NaN) no 64-bit integer holds the value.
        if (std::isfinite(r) && std::fabs(r) < 9.2e18) {
          line.field(
              [&](std::string& s) { append_integer(s, std::llround(r), item.width, item.digits); });
        } else {
          line.field([&](std::string& s) { append_asterisks(s, item.width); });
        }
      } else {
        throw std::invalid_argument("text value under an integer item");
      }
      return;
    case Op::fixed:
    case Op::exponent: {
      if (value.kind() == Kind::text) throw std::invalid_argument("text value under a real item");
      const double r =
          value.kind() == Kind::integer ? static_cast<double>(value.integer()) : value.real();
      if (item.op == Op::fixed) {
        line.field([&](std::string& s) { append_fixed(s, r, item.width, item.digits); });
      } else {
        line.field([&](std::string& s) { append_exponent(s, r, item.width, item.digits); });
      }
      return;
    }
    case Op::text:
    case Op::whole_text:
      if (value.kind() != Kind::text) throw std::invalid_argument("number under a text item");
      if (item.op == Op::text) {
        line.field([&](std::string& s) { append_text(s, value.text(), item.width); });
      } else {
        line.place(value.text());
      }
      return;
    default:
      return;
  }
}

enum class RunEnd { end_of_form, out_of_values };

// Writes from item `from` to the end of the form, or until a value item finds
// no value left.
RunEnd run_items(const std::vector<Item>& items, std::size_t from, LineWriter& line,
                 std::span<const FormValue> values, std::size_t& next_value) {
  struct Frame {
    std::size_t begin;
    int left;
  };
  std::array<Frame, max_group_depth + 1> stack;
  int depth = 0;
  std::size_t pc = from;
  while (pc < items.size()) {
    const Item& it = items[pc];
    switch (it.op) {
      case Op::group_begin:
        stack[depth++] = {pc, it.repeat - 1};
        break;
      case Op::group_end: {
        Frame& f = stack[depth - 1];
        if (f.left > 0) {
          --f.left;
          pc = f.begin + 1;
          continue;
        }
        --depth;
        break;
      }
      case Op::skip:
        line.skip(static_cast<std::size_t>(it.width));
        break;
      case Op::tab:
        line.move_to(static_cast<std::size_t>(it.width) - 1);
        break;
      case Op::slash:
        for (int r = 0; r < it.repeat; ++r) line.end_line();
        break;
      case Op::literal:
        line.place(it.literal);
        break;
      default:
        for (int r = 0; r < it.repeat; ++r) {
          if (next_value == values.size()) return RunEnd::out_of_values;
          write_value(line, it, values[next_value++]);
        }
        break;
    }
    ++pc;
  }
  return RunEnd::end_of_form;
}

}  // namespace

Form::Form(std::string_view text) : text_(text) {
  auto items = std::make_shared<std::vector<Item>>();
  reversion_ = FormParser(text_, *items).parse();
  has_value_items_ = count_values(*items, 0) > 0;
  reversion_has_value_items_ = count_values(*items, reversion_) > 0;
  items_ = std::move(items);
}

void Form::write(std::string& out, std::span<const FormValue> values) const {
  if (!values.empty() && !has_value_items_) {
    throw std::invalid_argument("form \"" + text_ + "\" takes no values");
  }
  LineWriter line(out);
  std::size_t next_value = 0;
  std::size_t from = 0;
  while (run_items(*items_, from, line, values, next_value) == RunEnd::end_of_form &&
         next_value < values.size()) {
    if (!reversion_has_value_items_) {
      throw std::invalid_argument("form \"" + text_ + "\" cannot take the remaining values");
    }
    line.end_line();
    from = reversion_;
  }
  line.end_line();
}

}  // namespace velk
