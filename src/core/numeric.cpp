/*
 * Evaluates closed formulas and small checks that keep no state and do not call one another.
 * Constants wrapped in single() are single-precision values widened to double, so plain double
 * literals in their place would shift the results slightly.
 */
#include "core/numeric.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "core/single.h"

namespace velk {

double compute_manning_discharge(double area_m2, double hydraulic_radius_m, double manning_n,
                                 double slope) {
  const double radius_term = std::pow(hydraulic_radius_m, single(0.6666f));
  return area_m2 * radius_term * std::sqrt(slope) / manning_n;
}

SCurve fit_s_curve_coefficients(SCurvePoint first, SCurvePoint second) {
  // Solved for its exponent, the curve gives c1 - c2 x = ln(x / y - x), a straight line through
  // the two points. For (1, 0.5) and (2, 0.8) l1 is 0 and l2 is -0.693, so c2 and c1 both come to
  // 0.693.
  const double l1 = std::log(first.x / first.y - first.x);
  const double l2 = std::log(second.x / second.y - second.x);
  SCurve curve;
  curve.c2 = (l1 - l2) / (second.x - first.x);
  curve.c1 = curve.c2 * first.x + l1;
  return curve;
}

double approximate_erfc(double z) {
  const double x = single(1.4142f) * z;
  const double ax = std::abs(x);
  const double p = 1.0 + single(0.19684f) * ax + single(0.115194f) * x * x +
                   single(0.00034f) * ax * ax * ax + single(0.019527f) * x * x * x * x;
  const double d = 1.0 - 1.0 / (p * p * p * p);
  // The polynomial depends only on the size of z, so a negative z gives 2 minus the result for -z.
  return z >= 0 ? 1.0 - d : 1.0 + d;
}

std::int32_t check_values_in_bounds(std::int32_t count, std::span<const double> values,
                                    std::span<const double> lows, std::span<const double> highs) {
  for (std::int32_t i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (values[k] < lows[k] || values[k] > highs[k]) return 1;
  }
  return 0;
}

bool check_text_is_integer(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const auto last = text.find_last_not_of(" \t");
  std::string_view number = text.substr(first, last - first + 1);
  // from_chars takes a minus sign but not a plus sign.
  if (number.front() == '+') {
    number.remove_prefix(1);
    // Refuses "+-5", which from_chars would otherwise read as -5.
    if (number.empty() || number.front() == '-') return false;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Refuses trailing text, as in "12a", and numbers beyond 32 bits.
  return error == std::errc{} && end == number.data() + number.size();
}

}  // namespace velk
