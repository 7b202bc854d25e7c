/*
 * Prepares the starting state of the weather random streams: the slot order, the seeds of each HRU
 * and four uniforms drawn ahead. A nonzero cycle count runs one chain of draws that first reseeds
 * HRU 1 and then shuffles the order. Every draw advances the seed it is given, so changing the
 * number or order of draws changes the results. The ModelState overload checks the order table and
 * passes the state's tables on.
 */
#include "model/rules/seed_rules.h"

#include <string>

#include "model/state/model_state.h"

namespace velk {

namespace {

// Index of the seed slot that stream k (1..9) draws from.
int slot_of_stream(std::span<const std::int32_t, weather_stream_count> order, int stream) {
  return order[static_cast<std::size_t>(stream - 1)];
}

}  // namespace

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

  // A count of 0 keeps the identity order and the default seeds.
  if (random_generator_cycles != 0) {
    std::int32_t s = seed_cycle_chain_start;
    // The count times 100 is a 32-bit integer (wrapping as 32-bit arithmetic does).
    const auto cycles_x100 =
        static_cast<std::int32_t>(static_cast<std::int64_t>(random_generator_cycles) * 100);
    for (int slot = 1; slot <= weather_stream_count; ++slot) {
      const double u = draw_uniform_random(s);
      // With 2 cycles and u = 0.37, 200 x 0.37 gives 74 discarded draws. The chain is not
      // restarted between slots, so each seed depends on the slots before it.
      const auto extra_draws = static_cast<std::int64_t>(cycles_x100 * u);
      for (std::int64_t n = 0; n < extra_draws; ++n) draw_uniform_random(s);
      // Only HRU 1 takes the derived seeds; the others keep the defaults.
      if (hru_count >= 1) random_seeds(slot, 1) = s;
    }
    for (int k = weather_stream_count; k >= 1; --k) {
      const std::int32_t t = seed_stream_order[k - 1];
      // Backward shuffle: with k = 9 and a draw of 0.5, r is 5 and entries 9 and 5 swap. A draw
      // below 1 keeps r within 1..k.
      const auto r = static_cast<int>(draw_uniform_random(s) * k + 1);
      seed_stream_order[k - 1] = seed_stream_order[r - 1];
      seed_stream_order[r - 1] = t;
    }
  }

  const std::span<const std::int32_t, weather_stream_count> order = seed_stream_order;
  for (std::int64_t j = 1; j <= hru_count; ++j) {
    // The extra last slot starts as a copy of stream 6's seed, so it must be set after the shuffle
    // has fixed that stream's slot.
    random_seeds(weather_seed_slot_count, j) = random_seeds(slot_of_stream(order, 6), j);
  }

  for (std::int64_t j = 1; j <= hru_count; ++j) {
    // These draws also advance the stored seeds, so streams 2, 3, 8 and 9 start one draw further
    // on.
    radiation_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 2), j));
    precip_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 3), j));
    tmax_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 8), j));
    tmin_spare_uniform(j) = draw_uniform_random(random_seeds(slot_of_stream(order, 9), j));
  }
}

void init_weather_seeds(ModelState& s) {
  Table<std::int32_t, 1>& order = s.run_control.seed_stream_order;
  // The fixed-extent span below requires exactly this many elements.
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
