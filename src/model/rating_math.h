// The shared Manning discharge and S-curve fit, in the argument order used by the derived values of
// the reach, grassed-waterway and plant-database records.
#pragma once

namespace velk::rating_math {

// Q = area x R^0.6666 x sqrt(slope) / n, m3/s; the exponent is the
// single-precision 0.6666. With area 1 the result is the velocity in m/s.
double manning_discharge(double area_m2, double hydraulic_radius_m, double manning_n, double slope);

struct SCurve {
  double c1 = 0;
  double c2 = 0;
};

// Coefficients of y = x / (x + exp(c1 - c2 x)) through (x1, y1) and (x2, y2).
SCurve fit_s_curve(double x1, double y1, double x2, double y2);

}  // namespace velk::rating_math
