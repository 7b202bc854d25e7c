#include "core/random.h"

#include <cmath>

#include "core/single.h"

namespace velk {

using uniform_generator::seed_to_uniform;

double draw_normal_deviate(double u1, double u2) {
  const double two_pi = single(6.283185f);
  // A first deviate of 0 (a seed of 0, or a source on [0, 1)) takes the
  // smallest value the generator yields, so the logarithm stays finite.
  if (!(u1 > 0)) u1 = seed_to_uniform;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(two_pi * u2);
}

double sample_triangular_distribution(double minimum, double mode, double maximum,
                                      std::int32_t& seed) {
  const double a = minimum;
  const double c = mode;
  const double b = maximum;
  const double u = draw_uniform_random(seed);

  const double h = 2.0 / (b - a);
  const double t = u / h;
  double x = 0;
  if (u <= (c - a) / (b - a)) {
    const double radicand = 2.0 * t * (c - a);
    x = a + (radicand > 0 ? std::sqrt(radicand) : 0.0);
  } else {
    const double radicand = ((c - a) - 2.0 * t) * (b - c) + (b - c) * (b - c);
    x = b - (radicand > 0 ? std::sqrt(radicand) : 0.0);
  }

  double y = x * c / ((a + c + b) / 3.0);
  if (y >= 1.0) y = single(0.99f);
  if (y <= 0.0) y = single(0.001f);
  return y;
}

}  // namespace velk
