// Dissolved nutrients leaving the soil and the aquifer: deposition by mode,
// the nitrate concentration and the order and caps of its losses, the
// lateral-flow reduction, soluble P by pathway and the aquifer nitrate.
#include "soil/soluble_nutrients.h"

#include <gtest/gtest.h>

#include "../support/small_state.h"
#include "core/single.h"
#include "model/state/daily_deposition_read.h"

namespace velk {
namespace {

// The expected 0.6321205496788025 parts from the exact 1 - 1/e = 0.6321205588 in the eighth
// decimal. With a tolerance of 1e-15, a concentration worked out wholly in double precision would
// fail here.
TEST(NitrateConcentration, AnionExclusionAndTheWaterThreshold) {
  // V / ((1 - 0.5) x 20) = 1: (1 - e^-1) x 10 / 10, in single precision.
  EXPECT_NEAR(leaving_nitrate_concentration(10, 10, 0.5, 20), 0.6321205496788025, 1e-15);
  // A layer with no mobile water gives all its nitrate to the leaving water.
  EXPECT_DOUBLE_EQ(leaving_nitrate_concentration(10, 4, 0.5, 0), 2.5);
  // A trace of water counts as none: at 1e-10 mm the result is exactly 0, so no division by a
  // vanishing volume takes place.
  EXPECT_EQ(leaving_nitrate_concentration(10, single(1e-10f), 0.5, 20), 0);
  // Negative nitrate gives a concentration of 0, never a negative one that would add nitrate to
  // the layer when the losses are subtracted.
  EXPECT_EQ(leaving_nitrate_concentration(-1, 10, 0.5, 20), 0);
}

// One concentration, nitrate over the sum of the four flows, serves all the losses. They are then
// taken as runoff, tile, lateral flow and percolation, each from what the one before it left, so
// changing the order changes the split whenever a cap binds.
TEST(LayerNitrate, LossesAreTakenInOrderEachCappedByWhatIsLeft) {
  // A tiny sol_ul makes the concentration N / V, so every case is worked with
  // c = 1 kg/ha per mm (10 kg/ha in 10 mm).
  struct Case {
    const char* what;
    LayerNitrateInputs in;
    LayerNitrateLosses out;
  };
  // With sol_ul at 1e-9 the exponential term vanishes and the concentration is plain N / V. The
  // flows of each wet case built on this base add up to 10 mm, which makes c = 1.
  const LayerNitrateInputs base{.nitrate_kg_ha = 10, .sol_ul = 1e-9};
  // Overwrites nitrate and sol_ul with the base values whatever the case gives, so a case lists
  // its flows and factors only. The last case needs 5e-7 kg/ha of nitrate and therefore goes
  // without this helper.
  auto with = [&](LayerNitrateInputs in) {
    in.nitrate_kg_ha = base.nitrate_kg_ha;
    in.sol_ul = base.sol_ul;
    return in;
  };
  // The runoff coefficient scales lateral flow as well as runoff, but neither tile flow nor
  // percolation. In the first case runoff is 0.2 x 5 = 1 and lateral flow 0.2 x 3 = 0.6,
  // percolation is a full 2, and 10 - 3.6 = 6.4 remains. What a tile or runoff factor holds back
  // stays in the layer: 5 mm of tile flow at factor 0.5 takes 2.5 and leaves the other 2.5 in the
  // soil.
  const Case cases[] = {
      {"top layer, runoff coefficient 0.2",
       with({.runoff_mm = 5, .lateral_mm = 3, .percolation_mm = 2, .runoff_coef = 0.2}),
       {.runoff = 1, .lateral = 0.6, .percolation = 2, .remaining = 6.4}},
      {"runoff first: coefficient 3 takes everything",
       with({.runoff_mm = 4, .lateral_mm = 2, .percolation_mm = 4, .runoff_coef = 3}),
       {.runoff = 10}},
      {"percolation last, capped",
       with({.runoff_mm = 2, .lateral_mm = 2, .percolation_mm = 6, .runoff_coef = 2}),
       {.runoff = 4, .lateral = 4, .percolation = 2}},
      {"tile before lateral flow",
       with({.runoff_mm = 2, .tile_mm = 3, .lateral_mm = 2, .percolation_mm = 3, .runoff_coef = 2}),
       {.runoff = 4, .tile = 3, .lateral = 3}},
      {"tile factor on the drain layer",
       with({.tile_mm = 5, .lateral_mm = 3, .percolation_mm = 2, .tile_factor = 0.5}),
       {.tile = 2.5, .lateral = 3, .percolation = 2, .remaining = 2.5}},
      {"runoff factor after the cap",
       with({.runoff_mm = 5, .percolation_mm = 5, .runoff_factor = 0.5}),
       {.runoff = 2.5, .percolation = 5, .remaining = 2.5}},
      {"no water, nothing leaves", with({}), {.remaining = 10}},
      {"below 1e-6 kg/ha the layer is cleared",
       {.nitrate_kg_ha = 5e-7, .percolation_mm = 5, .sol_ul = 1e-9},
       {}},
  };
  for (const Case& c : cases) {
    const LayerNitrateLosses out = take_layer_nitrate(c.in);
    EXPECT_NEAR(out.runoff, c.out.runoff, 1e-9) << c.what;
    EXPECT_NEAR(out.tile, c.out.tile, 1e-9) << c.what;
    EXPECT_NEAR(out.lateral, c.out.lateral, 1e-9) << c.what;
    EXPECT_NEAR(out.percolation, c.out.percolation, 1e-9) << c.what;
    EXPECT_NEAR(out.remaining, c.out.remaining, 1e-9) << c.what;
    // The comparison above would let a remainder of -1e-10 pass. This one demands that the caps
    // never leave the layer below zero.
    EXPECT_GE(out.remaining, 0) << c.what;
  }
}

TEST(LateralNitrateReduction, ThresholdsOfTheReductionParameter) {
  struct Case {
    double param, delivered;
  };
  // 1 - min(1, max(0, 0.0218 x - 0.0863)).
  const Case cases[] = {{0, 1},     {3.958, 1}, {20, 1 - (0.436 - 0.0863)},
                        {49.84, 0}, {100, 0},   {10, 1 - (0.218 - 0.0863)}};
  for (const Case& c : cases) {
    EXPECT_NEAR(lateral_nitrate_delivered_fraction(c.param), c.delivered, 1e-7) << c.param;
  }
}

TEST(SolublePhosphorusLeach, IsCappedByItsShareOfThePool) {
  // 5 mm x 9.8 / (125000 x 0.001 x 10).
  EXPECT_NEAR(leached_soluble_p(9.8, 5, 125000, 10, 0.5), 0.0392, 1e-15);
  // Uncapped, this much water would take 1e6 x 9.8 / 1250 = 7840 kg/ha. The last argument limits
  // the loss to half the pool, 0.5 x 9.8 = 4.9.
  EXPECT_EQ(leached_soluble_p(9.8, 1e6, 125000, 10, 0.5), 4.9);
  // A layer without soil mass would put a zero in the divisor, so it leaches nothing.
  EXPECT_EQ(leached_soluble_p(9.8, 5, 0, 10, 0.5), 0);
}

// In the ordinary day the recharge is 0.5 x 1 of today's leaching plus 0.5 x 2 of yesterday's
// recharge, 1.5 in all, which raises the aquifer to 11.5 kg/ha. The water is 100 + 5 + 2 + 3 = 110
// mm. Groundwater flow, revap and deep recharge together remove 10 c, and decay acts on what is
// left, after these losses.
TEST(AquiferNitrate, RechargeDelayConcentrationAndDecay) {
  struct Case {
    const char* what;
    AquiferNitrateInputs in;
    AquiferNitrateDay out;
    // Set per case because the emptied aquifer must come out as exact zeros, while the other
    // results carry rounding. At 1e-12 the expected values still need c rounded to single
    // precision, as a double c would be off by more than that.
    double tolerance;
  };
  // c = 11.5 / 110 in single precision.
  const double c = static_cast<double>(static_cast<float>(11.5 / 110));
  const Case cases[] = {
      {"ordinary day",
       {.recharge_kg_ha = 2,
        .leached_kg_ha = 1,
        .delay_factor = 0.5,
        .aquifer_kg_ha = 10,
        .aquifer_mm = 100,
        .groundwater_mm = 5,
        .revap_mm = 2,
        .deep_recharge_mm = 3,
        .decay_factor = 0.9},
       {.recharge_kg_ha = 1.5, .groundwater_kg_ha = 5 * c, .aquifer_kg_ha = (11.5 - 10 * c) * 0.9},
       1e-12},
      {"1 mm of water or less carries no nitrate; 2e-6 still leaves",
       {.aquifer_kg_ha = 10, .aquifer_mm = 0.5, .groundwater_mm = 0.3, .decay_factor = 1},
       {.aquifer_kg_ha = 10 - 2e-6},
       1e-12},
      {"an aquifer below 1e-6 kg/ha is emptied",
       {.aquifer_kg_ha = 5e-7, .aquifer_mm = 100, .decay_factor = 1},
       {},
       0},
  };
  for (const Case& k : cases) {
    const AquiferNitrateDay out = balance_aquifer_nitrate(k.in);
    EXPECT_NEAR(out.recharge_kg_ha, k.out.recharge_kg_ha, k.tolerance) << k.what;
    EXPECT_NEAR(out.groundwater_kg_ha, k.out.groundwater_kg_ha, k.tolerance) << k.what;
    EXPECT_NEAR(out.aquifer_kg_ha, k.out.aquifer_kg_ha, k.tolerance) << k.what;
  }
  // Checks the hand-made constant itself, since an error in c would shift the expected values of
  // the first case.
  EXPECT_NEAR(c, 0.104545, 1e-6);
}

TEST(AquiferNitrate, NegligibleWaterIsClearedInTheState) {
  auto s = testing::small_state({.hrus = 1});
  hru_state& h = s->hru_state;
  // These three amounts are too small to count and must be written back to the state as exact
  // zeros. The deep recharge of 2 mm is large enough to be kept as it is.
  h.SA_ST(1) = 5e-7;
  h.GW_Q(1) = 5e-7;
  s->hru_day.revap_mm = 5e-7;
  s->hru_day.da_rchg_mm = 2;
  // Leaching of 1 kg/ha is given so that the delay shows: with a factor of 1 its share today is (1
  // - 1) x 1 = 0.
  h.NO3L(1) = 1;
  h.gw_delay_factor(1) = 1;
  h.gw_no3_decay_factor(1) = 1;
  balance_shallow_aquifer_nitrate(*s, 1);
  EXPECT_EQ(h.SA_ST(1), 0);
  EXPECT_EQ(h.GW_Q(1), 0);
  EXPECT_EQ(s->hru_day.revap_mm, 0);
  EXPECT_EQ(s->hru_day.da_rchg_mm, 2);
  // Delay factor 1 delivers yesterday's recharge (0) today.
  EXPECT_EQ(h.nitrate_recharge_kg_ha(1), 0);
  // 2 mm of water in all: c = 0, NO3GW = 0.
  EXPECT_EQ(h.NO3GW(1), 0);
}

class Deposition : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state = testing::small_state({.hrus = 1, .subbasins = 2});
  // Binds to what state points at, so it has to be declared after state: members are initialised
  // in the order of their declaration.
  ModelState& s = *state;
  void SetUp() override {
    // HRU 1 lies in subbasin 2, so code that used the HRU number to look up subbasin data would
    // miss the values the tests set there.
    s.hru_state.subbasin(1) = 2;
    s.hru_state.layer_count(1) = 1;
    s.hru_state.watershed_fraction(1) = 0.5;
    s.hru_day.effective_precip_mm = 10;
    // Year 2 with one skipped year is a year that counts, so the watershed sums grow unless a test
    // raises skip_years.
    s.simulation_clock.year_index = 2;
    s.run_control.skip_years = 1;
  }
  // Turns mg/l in 10 mm of rain into kg/ha. The factor is the single precision 0.01, since the
  // double 0.01 would move the results by about 2e-9 per mg/l, far beyond the 1e-15 allowed.
  double rain() const { return 10 * single(0.01f); }
};

TEST_F(Deposition, AnnualAveragesGoToTheTopLayer) {
  s.basin_parameters.atmospheric_deposition_mode = deposition_mode::constant;
  subbasin_state& b = s.subbasin_state;
  b.rain_no3_mg_l(2) = 1.5;
  b.rain_nh4_mg_l(2) = 0.5;
  b.dry_nh4_kg_ha_yr(2) = 3.65;
  b.dry_no3_kg_ha_yr(2) = 7.3;
  add_atmospheric_nitrogen_deposition(s, 1);
  // Only the wet nitrate is reported here, about 0.15 kg/ha; the dry 0.02 goes to the soil without
  // entering this figure.
  EXPECT_NEAR(s.hru_day.nrain_kg_ha, 1.5 * rain(), 1e-15);
  EXPECT_NEAR(s.hru_layer_state.nh4_kg_ha(1, 1), 0.5 * rain() + 0.01, 1e-15);
  EXPECT_NEAR(s.hru_layer_state.sol_no3(1, 1), 1.5 * rain() + 0.02, 1e-15);
  // The sum takes the rain nitrate weighted by the HRU's share of the watershed, 0.5 x 0.15 =
  // 0.075.
  EXPECT_NEAR(s.watershed_sums.no3_in_rainfall, 0.5 * 1.5 * rain(), 1e-15);
}

TEST_F(Deposition, MonthlyRecordsSpreadDryDepositionOverTheMonthsDays) {
  s.basin_parameters.atmospheric_deposition_mode = deposition_mode::monthly;
  // February of a leap year (the clock's month starts are the leap table).
  s.simulation_clock.month = 2;
  // With 29 days in the month, dry nitrate is 2.9 / 29 = 0.1 kg/ha a day and dry ammonium 5.8 / 29
  // = 0.2. No ammonium in rain is set, so the layer's ammonium is the dry part alone.
  s.simulation_clock.deposition_month_index = 2;
  subbasin_deposition_record& r = s.subbasin_deposition_record;
  r.rain_no3_mg_l(2, 2) = 1;
  r.dry_no3_kg_ha_month(2, 2) = 2.9;
  r.dry_nh4_kg_ha_month(2, 2) = 5.8;
  add_atmospheric_nitrogen_deposition(s, 1);
  EXPECT_NEAR(s.hru_layer_state.sol_no3(1, 1), rain() + 0.1, 1e-15);
  EXPECT_NEAR(s.hru_layer_state.nh4_kg_ha(1, 1), 0.2, 1e-15);
}

// Daily records deposit into the second layer; a one-layer profile keeps them
// in its top layer, since the row below lies outside the profile and what
// went there would leave the soil's nitrogen.
TEST_F(Deposition, DailyRecordsGoToTheSecondLayerOrTheOnlyOne) {
  s.basin_parameters.atmospheric_deposition_mode = deposition_mode::daily;
  subbasin_state& b = s.subbasin_state;
  b.rain_no3_mg_l_today(2) = 2;
  b.rain_nh4_mg_l_today(2) = 1;
  b.dry_no3_kg_ha_today(2) = 0.05;
  b.dry_nh4_kg_ha_today(2) = 0.03;
  s.run_control.skip_years = 2;  // a skipped year: no watershed sum
  for (const std::int32_t layers : {2, 1}) {
    hru_layer_state& l = s.hru_layer_state;
    // Deposition adds to the pools, so the second pass has to start from zero again.
    l.sol_no3.fill(0);
    l.nh4_kg_ha.fill(0);
    s.hru_state.layer_count(1) = layers;
    add_atmospheric_nitrogen_deposition(s, 1);
    const std::int32_t into = layers == 2 ? 2 : 1;
    const std::int32_t other = layers == 2 ? 1 : 2;
    EXPECT_NEAR(l.sol_no3(into, 1), 2 * rain() + 0.05, 1e-15) << layers << " layers";
    EXPECT_NEAR(l.nh4_kg_ha(into, 1), rain() + 0.03, 1e-15) << layers << " layers";
    // Exact zero in the other row shows that nothing was split between the layers, and with one
    // layer that nothing reached the row below the profile.
    EXPECT_EQ(l.sol_no3(other, 1), 0) << layers << " layers";
    EXPECT_EQ(l.nh4_kg_ha(other, 1), 0) << layers << " layers";
  }
  EXPECT_EQ(s.watershed_sums.no3_in_rainfall, 0);
}

TEST_F(Deposition, AnUnknownModeAddsNothing) {
  s.basin_parameters.atmospheric_deposition_mode = 3;
  // Rain nitrate is present so that a fall-through to the annual averages would show up as about
  // 0.1 kg/ha in layer 1.
  s.subbasin_state.rain_no3_mg_l(2) = 1;
  add_atmospheric_nitrogen_deposition(s, 1);
  EXPECT_EQ(s.hru_layer_state.sol_no3(1, 1), 0);
  EXPECT_EQ(s.hru_day.nrain_kg_ha, 0);
}

// Three layers over a tile drain in layer 2: 10 mm at 1.25 Mg/m3, then layers
// of 1e6 and 2e6 kg/ha of soil, each with a P percolation coefficient of 10.
class SolublePhosphorus : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state = testing::small_state({.hrus = 1, .layers = 4});
  ModelState& s = *state;
  void SetUp() override {
    hru_state& h = s.hru_state;
    hru_layer_state& l = s.hru_layer_state;
    h.layer_count(1) = 3;
    h.SURQ_GEN(1) = 25;
    h.phosphorus_partition_coef(1) = 100;
    h.drain_layer(1) = 2;
    h.crack_volume_potential(1) = 0.6;
    s.hru_day.qtile_mm = 2;
    l.depth_mm(1, 1) = 10;
    l.bulk_density(1, 1) = 1.25;
    // The top mass agrees with the depth and density set above: 10 mm x 1.25 x 10000 = 125000
    // kg/ha. The arrays count from 0 and the layers from 1, hence k - 1 below.
    const double mass[] = {125000, 1e6, 2e6};
    const double perc[] = {5, 10, 4};
    const double solp[] = {10, 5, 2};
    for (int k = 1; k <= 3; ++k) {
      l.soil_mass_kg_ha(k, 1) = mass[k - 1];
      l.percolation_mm(k, 1) = perc[k - 1];
      l.solution_p(k, 1) = solp[k - 1];
      l.p_percolation_coef(k, 1) = 10;
    }
  }
};

TEST_F(SolublePhosphorus, RunoffLeachingAndTileByLayer) {
  struct Case {
    const char* what;
    int septic_layer;
    double layer2, layer3, leached;
  };
  // Runoff 25 x 10 / 1250 = 0.2; leach of layer 1 5 x 9.8 / 1250 = 0.0392,
  // of which the tile takes 0.2 (0.6 / 3): 0.00784, and 0.03136 goes down.
  // Layer 2 then leaches 10 x 5.03136 / 10000, layer 3 4 x S3 / 20000.
  const double l2_leach = 10 * 5.03136 / 10000;
  // A septic biozone layer still receives P from above but passes none on. With it in layer 2,
  // layer 3 gets nothing and leaches 4 x 2 / 20000 = 0.0004; with it at the bottom, the profile
  // leaches nothing.
  const Case cases[] = {
      {"no septic layer", 0, 5.03136 - l2_leach, (2 + l2_leach) * (1 - 4.0 / 20000),
       4 * (2 + l2_leach) / 20000},
      {"septic biozone at the bottom keeps its P", 3, 5.03136 - l2_leach, 2 + l2_leach, 0},
      {"septic biozone in layer 2 keeps its P", 2, 5.03136, 2 * (1 - 4.0 / 20000), 4 * 2.0 / 20000},
  };
  for (const Case& c : cases) {
    // The call changes the P pools in place, so each case restores the starting values first.
    SetUp();
    s.hru_state.septic_layer(1) = c.septic_layer;
    move_soluble_phosphorus(s, 1);
    const hru_state& h = s.hru_state;
    const hru_layer_state& l = s.hru_layer_state;
    EXPECT_NEAR(h.SOLP(1), 0.2, 1e-15) << c.what;
    EXPECT_NEAR(l.solution_p(1, 1), 9.8 - 0.0392, 1e-14) << c.what;
    EXPECT_NEAR(h.tile_soluble_p_kg_ha(1), 0.00784, 1e-15) << c.what;
    EXPECT_EQ(s.hru_day.tvap_kg_ha, h.tile_soluble_p_kg_ha(1)) << c.what;
    EXPECT_NEAR(l.solution_p(2, 1), c.layer2, 1e-14) << c.what;
    EXPECT_NEAR(l.solution_p(3, 1), c.layer3, 1e-14) << c.what;
    EXPECT_NEAR(h.soluble_p_leached_kg_ha(1), c.leached, 1e-15) << c.what;
  }
}

TEST_F(SolublePhosphorus, WithoutTileFlowAllOfTheTopLeachGoesDown) {
  // Half of 1e-6 mm is treated as no tile flow. The whole 0.0392 then enters layer 2, which in
  // turn loses 10 / 10000 of its new content.
  s.hru_day.qtile_mm = single(1e-6f) / 2;
  move_soluble_phosphorus(s, 1);
  EXPECT_EQ(s.hru_state.tile_soluble_p_kg_ha(1), 0);
  EXPECT_NEAR(s.hru_layer_state.solution_p(2, 1), (5 + 0.0392) * (1 - 10.0 / 10000), 1e-14);
}

TEST_F(SolublePhosphorus, AOneLayerProfileLeachesItsOwnLayerOnly) {
  s.hru_state.layer_count(1) = 1;
  // The tile flow of the fixture is still 2 mm, but without a drain layer none of the leached P is
  // diverted to it.
  s.hru_state.drain_layer(1) = 0;
  s.simulation_clock.year_index = 3;
  s.run_control.skip_years = 1;
  s.hru_state.watershed_fraction(1) = 0.25;
  move_soluble_phosphorus(s, 1);
  EXPECT_NEAR(s.hru_state.soluble_p_leached_kg_ha(1), 0.0392, 1e-15);
  // Row 2 still holds data but lies outside the profile. It must keep its 5 kg/ha, and the
  // leaching of layer 1 counts as the loss from the soil.
  EXPECT_EQ(s.hru_layer_state.solution_p(2, 1), 5);
  EXPECT_NEAR(s.watershed_sums.p_leached, 0.0392 * 0.25, 1e-15);
}

TEST_F(SolublePhosphorus, RunoffNeverTakesMoreThanTheLayerHolds) {
  // Uncapped runoff would carry 10 x 5000 / 1250 = 40 kg/ha out of a layer that holds 10. Both
  // checks are exact, so the pool must end at zero without a rounding remainder.
  s.hru_state.SURQ_GEN(1) = 5000;
  move_soluble_phosphorus(s, 1);
  EXPECT_EQ(s.hru_state.SOLP(1), 10);
  EXPECT_EQ(s.hru_layer_state.solution_p(1, 1), 0);
}

TEST(SoilNitrate, AFailingSepticSystemSendsPercolationConcentrationToRunoff) {
  auto s = testing::small_state({.hrus = 1, .layers = 2});
  hru_state& h = s->hru_state;
  hru_layer_state& l = s->hru_layer_state;
  h.layer_count(1) = 1;
  h.SURQ_GEN(1) = 4;
  h.nitrate_percolation_coef(1) = 0.2;
  // Practice factors of 1 leave the loads as worked out below.
  h.practice_nitrate_factor(1) = 1;
  h.practice_tile_nitrate_factor(1) = 1;
  l.sol_no3(1, 1) = 10;
  l.sol_ul(1, 1) = 1e-9;
  l.lateral_flow_mm(1, 1) = 2;
  l.percolation_mm(1, 1) = 4;
  // What percolates out of the only layer belongs in NO3L and must not be added to this row, which
  // is checked after each case.
  l.sol_no3(2, 1) = 7;  // the spare row below the profile
  struct Case {
    int septic_status;
    double runoff, lateral, leached;
  };
  // V = 10 mm, c = 1: runoff 4 f, lateral 2 f, percolation 4.
  const Case cases[] = {{0, 0.8, 0.4, 4}, {2, 4, 2, 4}};
  // Status 2 replaces the coefficient 0.2 by 1, so runoff rises from 0.8 to 4 and lateral flow
  // from 0.4 to 2. Percolation never used the coefficient and stays at 4. Even the larger losses
  // add up to exactly the 10 kg/ha present, so no cap hides the change.
  for (const Case& c : cases) {
    l.sol_no3(1, 1) = 10;
    // Cleared so that the 0.4 of the first case cannot enter the 2 expected in the second.
    h.NLATQ(1) = 0;
    h.septic_status(1) = c.septic_status;
    move_soil_nitrate(*s, 1);
    EXPECT_NEAR(h.NSURQ(1), c.runoff, 1e-9) << c.septic_status;
    EXPECT_NEAR(h.NLATQ(1), c.lateral, 1e-9) << c.septic_status;
    EXPECT_NEAR(h.NO3L(1), c.leached, 1e-9) << c.septic_status;
    EXPECT_EQ(l.sol_no3(2, 1), 7);
  }
}

}  // namespace
}  // namespace velk
