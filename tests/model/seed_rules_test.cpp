#include "model/rules/seed_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "support/small_state.h"

namespace velk {
namespace {

struct WeatherSeeds {
  explicit WeatherSeeds(int hru_count)
      : random_seeds({weather_seed_slot_count, hru_count}),
        radiation({hru_count}),
        precip({hru_count}),
        tmax({hru_count}),
        tmin({hru_count}) {}

  void init(std::int32_t cycles) {
    init_weather_seeds(cycles, order, random_seeds, radiation, precip, tmax, tmin);
  }
  std::array<std::int32_t, 10> seeds_of(int hru) const {
    std::array<std::int32_t, 10> s{};
    for (int slot = 1; slot <= 10; ++slot) s[slot - 1] = random_seeds(slot, hru);
    return s;
  }
  std::array<double, 4> spares_of(int hru) const {
    return {radiation(hru), precip(hru), tmax(hru), tmin(hru)};
  }

  std::array<std::int32_t, 9> order{};
  Table<std::int32_t, 2> random_seeds;
  Table<double, 1> radiation, precip, tmax, tmin;
};

void expect_spares(const std::array<double, 4>& actual, const std::array<double, 4>& expected,
                   int hru) {
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "HRU " << hru << " " << i;
}

TEST(InitWeatherSeeds, WithoutCyclesEveryHruStartsFromTheDefaults) {
  WeatherSeeds w(3);
  w.order = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  w.init(0);

  EXPECT_EQ(w.order, (std::array<std::int32_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Slots 2, 3, 8 and 9 have made the one draw of the spare uniforms; slot 10
  // copies slot 6 (1094585182) before any draw.
  const std::array<std::int32_t, 10> seeds{748932582, 1948832765, 857034417,  67377721,
                                           366304404, 1094585182, 1767585417, 608439319,
                                           592757081, 1094585182};
  const std::array<double, 4> spares{1948832765 * 4.656612875e-10, 857034417 * 4.656612875e-10,
                                     608439319 * 4.656612875e-10, 592757081 * 4.656612875e-10};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(w.seeds_of(j), seeds) << "HRU " << j;
    expect_spares(w.spares_of(j), spares, j);
  }
}

TEST(InitWeatherSeeds, CyclesDeriveHruOneSeedsAndShuffleTheStreams) {
  // Cycle count 1: from seed 64298628 each slot takes the chain after one
  // draw u and trunc(100 u) more; then the order is shuffled from the chain.
  WeatherSeeds w(2);
  w.init(1);

  EXPECT_EQ(w.order, (std::array<std::int32_t, 9>{5, 8, 3, 9, 4, 7, 6, 2, 1}));
  // HRU 1: the derived seeds, after the spare draws of slots 8, 3, 2 and 1;
  // slot 10 copies slot order(6) = 7.
  EXPECT_EQ(w.seeds_of(1),
            (std::array<std::int32_t, 10>{111944466, 406502709, 1513681060, 733417014, 1260529750,
                                          1618608510, 676848178, 411523358, 232807808, 676848178}));
  expect_spares(
      w.spares_of(1),
      {0.19163049672260343, 0.7048626712639647, 0.18929257484517784, 0.052128204166059976}, 1);
  // HRU 2 keeps the defaults apart from the spare draws of the shuffled slots.
  EXPECT_EQ(w.seeds_of(2), (std::array<std::int32_t, 10>{908250607, 1948832765, 857034417, 67377721,
                                                         366304404, 1094585182, 1767585417,
                                                         608439319, 392682216, 1767585417}));
  expect_spares(w.spares_of(2),
                {0.2833266366511632, 0.3990877500520319, 0.907495974472085, 0.4229371470282765}, 2);
}

TEST(InitWeatherSeeds, NegativeCyclesTakeTheCycleBranchWithoutExtraDraws) {
  // Slot i of HRU 1 is the chain from 64298628 after i draws; a slot that
  // also made a spare draw holds the chain one step further.
  const std::array<std::int32_t, 10> chain{64298628,  482766355, 660910119, 1130947749, 461057846,
                                           878219346, 577442391, 595664744, 1916073741, 1934078222};
  WeatherSeeds w(1);
  w.init(-2);

  EXPECT_EQ(w.order, (std::array<std::int32_t, 9>{7, 6, 3, 9, 2, 5, 1, 4, 8}));
  std::array<bool, 9> drawn{};
  for (int stream : {2, 3, 8, 9}) drawn[w.order[stream - 1] - 1] = true;
  for (int slot = 1; slot <= 9; ++slot) {
    EXPECT_EQ(w.random_seeds(slot, 1), chain[slot + (drawn[slot - 1] ? 1 : 0)]) << "slot " << slot;
  }
  EXPECT_EQ(w.random_seeds(10, 1), chain[5]);  // slot order(6) = 5 before its draw
}

TEST(InitWeatherSeeds, RepeatedCallsGiveTheSameSeeds) {
  // A repeated run re-derives the seeds from the same count; the result must
  // not depend on the draws made since.
  WeatherSeeds first(2);
  first.init(3);
  WeatherSeeds again(2);
  again.init(3);
  for (int j = 1; j <= 2; ++j) draw_uniform_random(again.random_seeds(1, j));
  again.init(3);
  EXPECT_EQ(again.order, first.order);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(again.seeds_of(j), first.seeds_of(j));
    EXPECT_EQ(again.spares_of(j), first.spares_of(j));
  }
  std::array<std::int32_t, 9> sorted = first.order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::array<std::int32_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

TEST(InitWeatherSeedsOnTheState, StreamOrderSeedsOfHruOneAndTheirFirstDraws) {
  auto s = testing::small_state({.hrus = 2});
  s->run_control.random_generator_cycles = 1;
  init_weather_seeds(*s);
  const std::array<std::int32_t, 9> order{5, 8, 3, 9, 4, 7, 6, 2, 1};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(s->run_control.seed_stream_order(k), order[k - 1]) << k;
  EXPECT_EQ(s->hru_state.random_seeds(1, 1), 111944466);
  EXPECT_EQ(s->hru_state.random_seeds(10, 1), s->hru_state.random_seeds(7, 1));

  // Without cycles stream 1 (wet/dry day, slot 1) of HRU 2 starts from its
  // default seed: 16807 x 748932582 mod (2^31 - 1) = 908250607, and so on.
  s->run_control.random_generator_cycles = 0;
  init_weather_seeds(*s);
  std::int32_t& seed = s->hru_state.random_seeds(s->run_control.seed_stream_order(1), 2);
  EXPECT_EQ(seed, 748932582);
  EXPECT_DOUBLE_EQ(draw_uniform_random(seed), 908250607 * 4.656612875e-10);
  EXPECT_DOUBLE_EQ(draw_uniform_random(seed), 654188973 * 4.656612875e-10);
  EXPECT_DOUBLE_EQ(draw_uniform_random(seed), 1985280218 * 4.656612875e-10);
  EXPECT_EQ(seed, 1985280218);
}

}  // namespace
}  // namespace velk
