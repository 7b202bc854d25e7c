/*
 * Draws uniform numbers from a multiplicative congruential generator and builds normal and
 * triangular deviates on it, as well as the start seeds of the weather streams. The generator
 * keeps no state of its own: each draw advances the seed its caller passes. Start-up gives every
 * HRU the default seeds, optionally varies those of HRU 1 and shuffles which slot each stream
 * uses, then makes the first draws of four streams.
 */
#include "run/random_numbers.h"

#include <cmath>
#include <string>

#include "model/model_state.h"

namespace velk {

namespace {

// Schrage's factorisation of the modulus: 2147483647 = 16807 x 127773 + 2836.
constexpr std::int32_t multiplier = 16807;
constexpr std::int32_t modulus = 2147483647;
constexpr std::int32_t quotient = 127773;
constexpr std::int32_t remainder = 2836;
// Scale of a seed to (0, 1), this decimal constant rather than 1 / modulus.
constexpr double seed_to_uniform = 4.656612875e-10;

// Index of the seed slot that stream k (1..9) draws from.
int slot_of_stream(std::span<const std::int32_t, weather_stream_count> order, int stream) {
  return order[static_cast<std::size_t>(stream - 1)];
}

}  // namespace

double draw_uniform_random(std::int32_t& seed) {
  // Every intermediate value stays within 32 bits for any 32-bit seed.
  const std::int32_t k = seed / quotient;
  // Gives 16807 x seed mod 2147483647 without forming the full product, which would overflow 32
  // bits. Seed 127774 has k = 1 and a rest of 1, so next = 16807 - 2836 = 13971. A seed of 0 stays
  // 0 for good, so a stream must start non-zero.
  std::int32_t next = multiplier * (seed - k * quotient) - remainder * k;
  if (next < 0) next += modulus;
  seed = next;
  return next * seed_to_uniform;
}

double draw_normal_deviate(double u1, double u2) {
  const double two_pi = single(6.283185f);
  // Box-Muller transform of two independent uniforms. u1 must be above 0, as log(0) makes the
  // result infinite; u1 = 0.1353 with u2 = 0 gives sqrt(4) x 1 = 2.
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
  // Inverts the triangular distribution function: up to the mode x = a + sqrt(u (b - a)(c - a)),
  // above it x = b - sqrt((1 - u)(b - a)(b - c)). For 0, 0.5, 1 and u = 0.875, t is 0.4375, the
  // radicand 0.0625 and x = 0.75.
  if (u <= (c - a) / (b - a)) {
    const double radicand = 2.0 * t * (c - a);
    x = a + (radicand > 0 ? std::sqrt(radicand) : 0.0);
  } else {
    const double radicand = ((c - a) - 2.0 * t) * (b - c) + (b - c) * (b - c);
    x = b - (radicand > 0 ? std::sqrt(radicand) : 0.0);
  }

  // The mean of the triangle is (a + b + c) / 3, so this factor moves the average of the draws to
  // the mode; the limits below then keep the result inside (0, 1).
  double y = x * c / ((a + c + b) / 3.0);
  if (y >= 1.0) y = single(0.99f);
  if (y <= 0.0) y = single(0.001f);
  return y;
}

void init_weather_seeds(std::int32_t random_generator_cycles,
                        std::span<std::int32_t, weather_stream_count> seed_stream_order,
                        Table<std::int32_t, 2>& random_seeds,
                        Table<double, 1>& radiation_spare_uniform,
                        Table<double, 1>& precip_spare_uniform,
                        Table<double, 1>& tmax_spare_uniform,
                        Table<double, 1>& tmin_spare_uniform) {
  const std::int64_t hru_count = random_seeds.extent(1);

  for (int k = 1; k <= weather_stream_count; ++k) seed_stream_order[k - 1] = k;

  for (std::int64_t j = 1; j <= hru_count; ++j) {
    for (int slot = 1; slot <= weather_stream_count; ++slot) {
      random_seeds(slot, j) = default_weather_seeds[slot - 1];
    }
  }

  if (random_generator_cycles != 0) {
    std::int32_t s = seed_cycle_chain_start;
    // The count times 100 is a 32-bit integer (wrapping as 32-bit arithmetic does).
    const auto cycles_x100 =
        static_cast<std::int32_t>(static_cast<std::int64_t>(random_generator_cycles) * 100);
    for (int slot = 1; slot <= weather_stream_count; ++slot) {
      const double u = draw_uniform_random(s);
      const auto extra_draws = static_cast<std::int64_t>(cycles_x100 * u);
      for (std::int64_t n = 0; n < extra_draws; ++n) draw_uniform_random(s);
      // Only HRU 1 takes the derived seeds; the others keep the defaults.
      if (hru_count >= 1) random_seeds(slot, 1) = s;
    }
    // Fisher-Yates shuffle from the top: u is below 1, so r lies in 1..k; k = 9 and u = 0.5 give r
    // = 5. Swapping keeps the order a permutation, so no two streams share a slot.
    for (int k = weather_stream_count; k >= 1; --k) {
      const std::int32_t t = seed_stream_order[k - 1];
      const auto r = static_cast<int>(draw_uniform_random(s) * k + 1);
      seed_stream_order[k - 1] = seed_stream_order[r - 1];
      seed_stream_order[r - 1] = t;
    }
  }

  const std::span<const std::int32_t, weather_stream_count> order = seed_stream_order;
  for (std::int64_t j = 1; j <= hru_count; ++j) {
    random_seeds(weather_seed_slot_count, j) = random_seeds(slot_of_stream(order, 6), j);
  }

  for (std::int64_t j = 1; j <= hru_count; ++j) {
    radiation_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 2), j));
    precip_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 3), j));
    tmax_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 8), j));
    tmin_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 9), j));
  }
}

void init_weather_seeds(ModelState& s) {
  Table<std::int32_t, 1>& order = s.run_control.seed_stream_order;
  // The fixed-size span below does not check the length itself, so a table of another size must be
  // stopped here.
  if (order.size() != weather_stream_count) {
    throw TableError("seed stream table " + std::string(order.name()) +
                     " does not have 9 elements");
  }
  hru_state& hru = s.hru_state;
  init_weather_seeds(
      s.run_control.random_generator_cycles,
      std::span<std::int32_t, weather_stream_count>(order.data(), weather_stream_count),
      hru.random_seeds, hru.radiation_spare_uniform, hru.precip_spare_uniform,
      hru.tmax_spare_uniform, hru.tmin_spare_uniform);
}

}  // namespace velk
