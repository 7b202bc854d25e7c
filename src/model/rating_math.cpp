/*
 * Passes both calculations on to the shared numeric helpers; the S-curve fit regroups its
 * arguments, since the helper takes both y values before both x values.
 */
#include "model/rating_math.h"

#include "run/numeric_helpers.h"

namespace velk::rating_math {

double manning_discharge(double area_m2, double hydraulic_radius_m, double manning_n,
                         double slope) {
  return compute_manning_discharge(area_m2, hydraulic_radius_m, manning_n, slope);
}

SCurve fit_s_curve(double x1, double y1, double x2, double y2) {
  SCurve curve;
  fit_s_curve_coefficients(y1, y2, x1, x2, curve.c1, curve.c2);
  return curve;
}

}  // namespace velk::rating_math
