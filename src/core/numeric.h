// Small formulas shared by many processes: Manning's discharge, the S-curve
// fit, and a few general numeric checks.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velk {

// Discharge (m3/s) of a cross-section of area_m2 with the hydraulic radius (m),
// Manning's n and the slope (m/m): area x R^0.6666 x sqrt(slope) / n, the
// exponent the single-precision 0.6666; with area 1 it is the velocity (m/s). No guard: n = 0 gives infinity, a negative
// slope NaN.
double compute_manning_discharge(double area_m2, double hydraulic_radius_m, double manning_n,
                                 double slope);

// A point of an S-curve, and the coefficients of y = x / (x + exp(c1 - c2 x)).
struct SCurvePoint {
  double x = 0;
  double y = 0;
};
struct SCurve {
  double c1 = 0;
  double c2 = 0;
};

// The S-curve through two points. No guard: y of 0 or 1, or two points of one
// x, give infinite or NaN coefficients.
SCurve fit_s_curve_coefficients(SCurvePoint first, SCurvePoint second);

// The complementary error function by a fourth-order rational approximation.
double approximate_erfc(double z);

// 1 when one of the first count values lies below its low or above its high
// bound, else 0.
std::int32_t check_values_in_bounds(std::int32_t count, std::span<const double> values,
                                    std::span<const double> lows, std::span<const double> highs);

// Whether any of the count values from first is NaN. A sum that takes in a
// NaN is NaN, so the values are summed first (with SSE2, every x86-64: one
// add for each pair read straight from aligned memory); only a NaN sum, which
// infinities of both signs or an overflow also make, is searched value by
// value.
inline bool any_nan(const double* first, std::size_t count) {
#ifdef __SSE2__
  std::size_t i = 0;
  double rest = 0;
  if (count > 0 && reinterpret_cast<std::uintptr_t>(first) % 16 != 0) rest = first[i++];
  __m128d x = _mm_setzero_pd();
  __m128d y = _mm_setzero_pd();
  for (; i + 16 <= count; i += 16) {
    x = _mm_add_pd(x, _mm_load_pd(first + i));
    y = _mm_add_pd(y, _mm_load_pd(first + i + 2));
    x = _mm_add_pd(x, _mm_load_pd(first + i + 4));
    y = _mm_add_pd(y, _mm_load_pd(first + i + 6));
    x = _mm_add_pd(x, _mm_load_pd(first + i + 8));
    y = _mm_add_pd(y, _mm_load_pd(first + i + 10));
    x = _mm_add_pd(x, _mm_load_pd(first + i + 12));
    y = _mm_add_pd(y, _mm_load_pd(first + i + 14));
  }
  for (; i + 2 <= count; i += 2) x = _mm_add_pd(x, _mm_load_pd(first + i));
  if (i < count) rest += first[i];
  x = _mm_add_pd(x, y);
  const double sum = rest + _mm_cvtsd_f64(x) + _mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
  if (!std::isnan(sum)) return false;
#endif
  for (std::size_t k = 0; k < count; ++k) {
    if (std::isnan(first[k])) return true;
  }
  return false;
}

// True when the whole text, apart from surrounding blanks, is one 32-bit
// integer with an optional sign.
bool check_text_is_integer(std::string_view text);

}  // namespace velk
