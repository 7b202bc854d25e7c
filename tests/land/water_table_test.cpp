// The climatic water table and the concentration caps of an HRU's water yield.
#include "land/water_table.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/single.h"
#include "model/state/model_state.h"
#include "support/small_state.h"

namespace velk {
namespace {

// Index of the one HRU in these states.
constexpr std::int32_t hru = 1;

// A ratio q of 0 or more aims at depth 0, a negative one at 2.5 m, and without PET there is no
// ratio to follow. With balance 5 and PET 100, q is 0.05 and the depth goes from 1 to 0.95; with
// balance -3 it goes to 1 + 1.5 x 0.03 = 1.045.
TEST(ClimaticWaterTable, TheDepthClosesAShareOfItsDistanceToTheTarget) {
  struct Case {
    const char* what;
    double balance, pet, depth, expected;
  };
  // One day of the window holds the values; the ratio is balance / PET; the
  // rate min(0.1, |q|) is rounded to single precision.
  for (const Case c : {
           Case{"q = 0 does not move", 0, 100, 1, 1},
           Case{"q = 0.05 moves 5 % toward the surface", 5, 100, 1,
                (0 - 1) * static_cast<double>(0.05f) + 1},
           Case{"|q| of 0.1 or more moves 10 %", 50, 100, 1, (0 - 1) * single(0.1f) + 1},
           Case{"a dry month moves toward 2.5 m", -3, 100, 1,
                (2.5 - 1) * static_cast<double>(0.03f) + 1},
           Case{"no PET leaves the depth", 10, 0, 1.2, 1.2},
           Case{"a depth below 1e-6 starts from the surface", -50, 100, 1e-7, 2.5 * single(0.1f)},
       }) {
    ClimaticWaterTableInputs in{.depth_m = c.depth};
    in.balance_ring_mm[7] = c.balance;
    in.pet_ring_mm[7] = c.pet;
    EXPECT_DOUBLE_EQ(climatic_water_table_depth(in), c.expected) << c.what;
  }
}

// The plain rule: each window summed in day order, every partial sum rounded
// to single precision.
float plain_single_sum(const std::array<double, 30>& ring) {
  // The running sum is a float, but sum + v is worked in double because v is one, so a step rounds
  // twice: to double in the addition, then to single in the cast. Keeping the sum in double to the
  // end would give other bits.
  float sum = 0;
  for (double v : ring) sum = static_cast<float>(sum + v);
  return sum;
}

// Bit patterns are compared, not values: a NaN is unequal even to itself, and -0 would pass for
// +0.
TEST(ClimaticWaterTable, TheWindowSumsMatchThePlainSingleSumsBitForBit) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::array<double, 30> balance, pet;
  };
  std::vector<Case> cases;
  auto filled = [](auto value_of) {
    std::array<double, 30> ring{};
    for (std::size_t d = 0; d < ring.size(); ++d) ring[d] = value_of(d);
    return ring;
  };
  cases.push_back({"all zero", {}, {}});
  // A sum rounded to double and then to single can differ from one rounded
  // once: 1 + 2^-24 + 2^-53 lies just above a single halfway point.
  cases.push_back({"double rounding near single halfway points",
                   filled([](std::size_t d) { return d % 2 ? 0x1p-24 + 0x1p-53 : 1.0; }),
                   filled([](std::size_t d) { return d % 3 ? -0x1p-25 : 3.0 + 0x1p-30; })});
  // Singles near 1e8 lie 8 apart. With 1e8 on day 0 each later 0.7 is lost; with 1e8 on day 29 the
  // small terms have already reached about 8.7 and lift the result to 1e8 + 8. The order of
  // summing therefore shows in the bits.
  cases.push_back({"a large term swallows the small ones",
                   filled([](std::size_t d) { return d == 0 ? 1e8 : 0.7; }),
                   filled([](std::size_t d) { return d == 29 ? 1e8 : 0.3; })});
  // 3e38 fits a single but 6e38 does not, so the balance is infinite from the second day on, while
  // the PET window must still give 30.
  cases.push_back({"overflow to infinity in one window only",
                   filled([](std::size_t) { return 3e38; }), filled([](std::size_t) { return 1.0; })});
  cases.push_back({"infinities of both signs give NaN",
                   filled([](std::size_t d) { return d == 3 ? inf : d == 9 ? -inf : 1.0; }),
                   filled([](std::size_t d) { return static_cast<double>(d); })});
  cases.push_back({"a NaN stays in its own window",
                   filled([](std::size_t) { return 2.5; }),
                   filled([](std::size_t d) { return d == 17 ? nan : 0.1; })});
  // The smallest single above 0 is about 1.4e-45. 1e-45 rounds up to it and -3e-46 rounds to -0,
  // so arithmetic that flushes subnormals to zero would fail here.
  cases.push_back({"subnormal singles",
                   filled([](std::size_t d) { return d % 2 ? 1e-45 : -3e-46; }),
                   filled([](std::size_t) { return 1e-40; })});
  // The constant seed draws the same sequence in each run, so a failing case can be met again.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> magnitude(-8, 4);
  for (int k = 0; k < 200; ++k) {
    Case c{"random mixed magnitudes", {}, {}};
    for (std::size_t d = 0; d < 30; ++d) {
      c.balance[d] = (random() % 2 ? -1 : 1) * std::pow(10.0, magnitude(random));
      c.pet[d] = std::pow(10.0, magnitude(random));
    }
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    const RingSums sums = sum_rings_in_single(c.balance, c.pet);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sums.balance),
              std::bit_cast<std::uint32_t>(plain_single_sum(c.balance)))
        << c.what;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sums.pet),
              std::bit_cast<std::uint32_t>(plain_single_sum(c.pet)))
        << c.what;
  }
}

// The day's balance is 20 - 3 - 4 = 13: precipitation less runoff less PET. The day cycle picks
// slot 4 of both rings, and the new values must be in place before the windows are summed, since
// the depth expected below already follows from them.
TEST(ClimaticWaterTable, TheDayFillsItsPlaceInTheRings) {
  auto state = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state;
  s.simulation_clock.day_cycle_30 = 4;
  s.hru_day.effective_precip_mm = 20;
  s.hru_day.surq_cnt_mm = 3;
  s.hru_day.pet_mm = 4;
  s.hru_state.WTAB_CLI(hru) = 2;
  update_climatic_water_table(s, hru);
  EXPECT_EQ(s.hru_state.wtab_balance_ring(4, hru), 13);
  EXPECT_EQ(s.hru_state.wtab_pet_ring(4, hru), 4);
  EXPECT_EQ(s.hru_state.water_table_target_dry_m(hru), 2.5);
  // q = 13 / 4 is wet: the depth closes 10 % (the rate in single precision)
  // of the way to 0.
  EXPECT_DOUBLE_EQ(s.hru_state.WTAB_CLI(hru), 2 - 2 * single(0.1f));
}

// Googletest builds a new object for each test, so the loads below are fresh each time. A test
// sets its caps, calls cap_yield_concentrations and reads the loads back from the same state.
class ConcentrationCaps : public ::testing::Test {
 protected:
  // Must stay the first member: s and h are references into this state, and members are
  // initialized in the order of their declaration.
  std::unique_ptr<ModelState> state_ = testing::small_state({.hrus = 1, .subbasins = 1});
  ModelState& s = *state_;
  hru_state& h = s.hru_state;

  // A yield of 10 mm: 1 kg/ha is 10 mg/L.
  ConcentrationCaps() {
    h.WYLD(hru) = 10;
    h.area_ha(hru) = 2;
    // At 10 mg/L per kg/ha these loads give nitrate 60, soluble P 10, organic N 40 and organic
    // with sediment-bound mineral P 20 mg/L.
    h.NSURQ(hru) = 1;
    h.NLATQ(hru) = 2;
    h.NO3GW(hru) = 3;
    h.SOLP(hru) = 0.5;
    h.P_GW(hru) = 0.5;
    h.ORGN(hru) = 4;
    h.ORGP(hru) = 1;
    h.sediment_active_mineral_p_kg_ha(hru) = 0.5;
    h.sediment_stable_mineral_p_kg_ha(hru) = 0.5;
    h.sediment_yield_t(hru) = 1;
  }
};

// Nitrate of 60 mg/L over a cap of 30 is halved component by component, so
// the capped concentration is the cap.
TEST_F(ConcentrationCaps, ExceededCapsScaleTheComponentsToTheCap) {
  h.max_nitrate_concentration_mg_l(hru) = 30;
  h.max_soluble_p_concentration_mg_l(hru) = 5;
  h.max_organic_n_concentration_mg_l(hru) = 20;
  h.max_organic_p_concentration_mg_l(hru) = 10;
  // Sediment 1 t over 2 ha in 10 mm is 10 x 1000 x 1 / 2 = 5000 mg/L.
  h.max_sediment_concentration_mg_l(hru) = 1000;
  cap_yield_concentrations(s, hru);
  EXPECT_DOUBLE_EQ(h.NSURQ(hru), 0.5);
  EXPECT_DOUBLE_EQ(h.NLATQ(hru), 1);
  EXPECT_DOUBLE_EQ(h.NO3GW(hru), 1.5);
  EXPECT_DOUBLE_EQ((h.NSURQ(hru) + h.NLATQ(hru) + h.NO3GW(hru)) * 10, 30);
  EXPECT_DOUBLE_EQ((h.SOLP(hru) + h.P_GW(hru)) * 10, 5);
  EXPECT_DOUBLE_EQ(h.ORGN(hru), 2);
  EXPECT_DOUBLE_EQ((h.ORGP(hru) + h.sediment_active_mineral_p_kg_ha(hru) +
                    h.sediment_stable_mineral_p_kg_ha(hru)) *
                       10,
                   10);
  EXPECT_DOUBLE_EQ(h.ORGP(hru), 0.5);
  // 5000 mg/L over a cap of 1000 leaves a fifth of the 1 t, which is 0.2 t.
  EXPECT_DOUBLE_EQ(h.sediment_yield_t(hru), 2 * 0.001 * 1000 / 10);
}

// The nitrate load gives exactly 60 mg/L, so a cap acts only when it is exceeded. The loads are
// compared with EXPECT_EQ because an untouched value keeps its exact bits, while scaling by a
// factor near 1 could change them.
TEST_F(ConcentrationCaps, ACapOfZeroOrLessIsNoCapAndACapExactlyMetIsLeft) {
  h.max_nitrate_concentration_mg_l(hru) = 60;  // exactly met
  h.max_soluble_p_concentration_mg_l(hru) = 0;
  h.max_organic_n_concentration_mg_l(hru) = -1;
  h.max_sediment_concentration_mg_l(hru) = 0;
  h.max_organic_p_concentration_mg_l(hru) = 0;
  cap_yield_concentrations(s, hru);
  EXPECT_EQ(h.NSURQ(hru), 1);
  EXPECT_EQ(h.NLATQ(hru), 2);
  EXPECT_EQ(h.NO3GW(hru), 3);
  EXPECT_EQ(h.SOLP(hru), 0.5);
  EXPECT_EQ(h.ORGN(hru), 4);
  EXPECT_EQ(h.sediment_yield_t(hru), 1);
  EXPECT_EQ(h.ORGP(hru), 1);
}

// 6 kg/ha in 0.1 mm is about 6000 mg/L, far over the cap of 1, so only the small yield can keep
// the load at 3. The yield is the single-precision 0.1, which still counts as little.
TEST_F(ConcentrationCaps, ADayOfLittleYieldIsNeverCapped) {
  h.WYLD(hru) = single(0.1f);
  h.max_nitrate_concentration_mg_l(hru) = 1;
  cap_yield_concentrations(s, hru);
  EXPECT_EQ(h.NO3GW(hru), 3);
}

}  // namespace
}  // namespace velk
