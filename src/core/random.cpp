#include "core/random.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/single.h"

namespace velk {

using uniform_generator::seed_to_uniform;

namespace {

// The normal deviates of the pairs of uniform numbers met lately on one
// thread, by the pairs' bits. The monthly corrections of the generated
// precipitation draw the same thousands of pairs for every subbasin whose
// seeds are the defaults; a repeated pair gives the kept value and spares its
// logarithm and cosine.
class DeviateMemo {
 public:
  template <class F>
  double operator()(double u1, double u2, F&& f) {
    const auto b1 = std::bit_cast<std::uint64_t>(u1);
    const auto b2 = std::bit_cast<std::uint64_t>(u2);
    if (kept_.empty()) kept_.resize(std::size_t{1} << index_bits);
    Entry& e = kept_[((b1 ^ (b2 << 1)) * 0x9E3779B97F4A7C15ULL) >> (64 - index_bits)];
    if (e.u1_bits != b1 || e.u2_bits != b2) e = {b1, b2, f(u1, u2)};
    return e.value;
  }

 private:
  static constexpr int index_bits = 15;
  // A first number whose bits are 0 (+0) is never looked up, so an entry of
  // zeros is an empty one.
  struct Entry {
    std::uint64_t u1_bits = 0;
    std::uint64_t u2_bits = 0;
    double value = 0;
  };
  std::vector<Entry> kept_;
};

}  // namespace

double draw_normal_deviate(double u1, double u2) {
  // A first deviate of 0 (a seed of 0, or a source on [0, 1)) takes the
  // smallest value the generator yields, so the logarithm stays finite.
  if (!(u1 > 0)) u1 = seed_to_uniform;
  thread_local DeviateMemo kept;
  return kept(u1, u2, [](double a, double b) {
    const double two_pi = single(6.283185f);
    return std::sqrt(-2.0 * std::log(a)) * std::cos(two_pi * b);
  });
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
