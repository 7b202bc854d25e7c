#include "model/rating_math.h"

#include <cmath>

#include "model/table.h"

namespace velk::rating_math {

double manning_discharge(double area_m2, double hydraulic_radius_m, double manning_n,
                         double slope) {
  const double radius_term = std::pow(hydraulic_radius_m, single(0.6666f));
  return area_m2 * radius_term * std::sqrt(slope) / manning_n;
}

SCurve fit_s_curve(double x1, double y1, double x2, double y2) {
  const double l1 = std::log(x1 / y1 - x1);
  const double l2 = std::log(x2 / y2 - x2);
  SCurve curve;
  curve.c2 = (l1 - l2) / (x2 - x1);
  curve.c1 = curve.c2 * x1 + l1;
  return curve;
}

}  // namespace velk::rating_math
