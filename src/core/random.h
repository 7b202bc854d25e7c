// The uniform generator of the weather streams and the normal and triangular
// deviates drawn from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>


namespace velk {

// Weather streams per HRU, and seed slots per HRU (slot 10 is the second seed
// of the half-hour rainfall intensity).
inline constexpr int weather_stream_count = 9;
inline constexpr int weather_seed_slot_count = 10;

// Stream names as the input summary prints them.
inline constexpr std::array<std::string_view, weather_stream_count> weather_stream_names{
    "wet/dry day prob", "radiation",         "precipitation",   "0.5 hr rainfall", "wind speed",
    "irrigation",       "relative humidity", "max temperature", "min temperature"};

// Start of the chain that derives HRU 1's seeds from a non-zero seed-cycle count.
inline constexpr std::int32_t seed_cycle_chain_start = 64298628;

namespace uniform_generator {
// Schrage's factorisation of the modulus: 2147483647 = 16807 x 127773 + 2836.
inline constexpr std::int32_t multiplier = 16807;
inline constexpr std::int32_t modulus = 2147483647;
inline constexpr std::int32_t quotient = 127773;
inline constexpr std::int32_t remainder = 2836;
// Scale of a seed to (0, 1), this decimal constant rather than 1 / modulus.
inline constexpr double seed_to_uniform = 4.656612875e-10;
}  // namespace uniform_generator

// Returns a uniform number in (0, 1) and advances the seed: the multiplicative
// congruential generator 16807 s mod 2147483647. A seed of 0 stays 0 and
// yields 0. Inline, since the weather draws it for every HRU every day.
inline double draw_uniform_random(std::int32_t& seed) {
  using namespace uniform_generator;
  std::int32_t next = 0;
  if (seed >= 0) [[likely]] {
    // 16807 s = a 2^31 + b, and 2^31 is 1 modulo 2^31 - 1: the residue is
    // a + b, below twice the modulus. For every seed from 0 to 2^31 - 1 this
    // is the residue Schrage's terms give below.
    const std::uint64_t product =
        std::uint64_t{multiplier} * static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    std::uint64_t folded = (product & std::uint64_t{modulus}) + (product >> 31);
    if (folded >= std::uint64_t{modulus}) folded -= std::uint64_t{modulus};
    next = static_cast<std::int32_t>(folded);
  } else {
    // Schrage's factorisation: every intermediate value stays within 32
    // bits for any 32-bit seed.
    const std::int32_t k = seed / quotient;
    next = multiplier * (seed - k * quotient) - remainder * k;
    if (next < 0) next += modulus;
  }
  seed = next;
  return next * seed_to_uniform;
}

// A standard normal number from two uniform numbers in (0, 1] (Box-Muller);
// a first number of 0 counts as the generator's smallest value, 4.656612875e-10.
double draw_normal_deviate(double u1, double u2);

// One draw from the triangular distribution on [minimum, maximum] with its peak
// at mode, rescaled so that its mean is the mode, and kept within
// [0.001, 0.99]; advances the seed by one draw.
double sample_triangular_distribution(double minimum, double mode, double maximum,
                                      std::int32_t& seed);

}  // namespace velk
