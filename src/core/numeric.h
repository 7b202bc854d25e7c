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

// Whether any of the count values from first is NaN. With SSE2 (every
// x86-64) eight values are compared per step, two per instruction; the rest
// one by one.
inline bool any_nan(const double* first, std::size_t count) {
  std::size_t i = 0;
  bool any = false;
#ifdef __SSE2__
  __m128d found = _mm_setzero_pd();
  for (; i + 8 <= count; i += 8) {
    const __m128d a = _mm_loadu_pd(first + i);
    const __m128d b = _mm_loadu_pd(first + i + 2);
    const __m128d c = _mm_loadu_pd(first + i + 4);
    const __m128d d = _mm_loadu_pd(first + i + 6);
    found = _mm_or_pd(found, _mm_or_pd(_mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)),
                                       _mm_or_pd(_mm_cmpunord_pd(c, c), _mm_cmpunord_pd(d, d))));
  }
  any = _mm_movemask_pd(found) != 0;
#endif
  for (; i < count; ++i) any |= std::isnan(first[i]);
  return any;
}

// True when the whole text, apart from surrounding blanks, is one 32-bit
// integer with an optional sign.
bool check_text_is_integer(std::string_view text);

}  // namespace velk
