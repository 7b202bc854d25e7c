// Pesticides of one HRU on the land: wash-off from the foliage, decay by half
// life, movement with the soil water and loss with the sediment, and the
// pesticide mass of the HRU closing day by day.
#include "soil/soil_pesticides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../support/budget.h"
#include "core/single.h"
#include "model/rules/database_rules.h"
#include "model/sizing/allocation.h"
#include "model/state/model_state.h"
#include "soil/sediment_nutrients.h"

namespace velk {
namespace {

// The pesticide flag, layers and area are set for the second of two HRUs alone, so a routine that
// indexed HRU 1 would miss them.
constexpr std::int32_t hru = 2;
constexpr std::int32_t used = 1;    // the slot of pesticide row 1
constexpr std::int32_t unused = 2;  // a slot without a database row

// Two HRUs of up to three soil layers (a fourth spare row), two pesticide
// slots, two pesticide rows.
std::unique_ptr<ModelState> pesticide_state() {
  auto s = std::make_unique<ModelState>();
  model_dimensions& d = s->model_dimensions;
  d.hru_dim = 2;
  d.subbasin_dim = 1;
  d.reach_dim = 1;
  d.reservoir_dim = 1;
  d.hydrograph_slot_dim = 2;
  d.landscape_unit_dim = 1;
  d.soil_layer_dim = 4;
  d.mgt_record_dim = 1;
  d.planting_dim = 1;
  d.pesticide_slot_dim = 2;
  d.weather_station_dim = 1;
  d.year_dim = 1;
  d.plant_db_dim = 1;
  d.tillage_db_dim = 1;
  d.pesticide_db_dim = 2;
  d.fertilizer_db_dim = 1;
  d.urban_db_dim = 1;
  d.septic_db_dim = 1;
  d.subdaily_record_dim = 1;
  d.monthly_record_dim = 1;
  d.annual_record_dim = 1;
  d.daily_record_dim = 1;
  d.constant_record_dim = 1;
  d.dated_record_dim = 1;
  // The dimensions size the arrays, so they are set before this call, and the rows below can be
  // written after it.
  allocate_model_arrays(*s);
  d.hru_count = 2;
  d.subbasin_count = 1;
  // The count takes in the slot without a database row, so a loop over the slots in use meets
  // db_id 0 and has to pass it by.
  d.pesticides_in_use = 2;
  s->pesticide_in_use.db_id(used) = 1;
  s->pesticide_in_use.db_id(unused) = 0;
  hru_state& h = s->hru_state;
  h.pesticide_flag(hru) = 1;
  h.layer_count(hru) = 3;
  h.watershed_fraction(hru) = 0.25;
  h.area_ha(hru) = 10;
  // The ratio of the runoff concentration to the percolation concentration; the top layer's
  // lateral flow takes it too. At 0.5 a millimetre of runoff carries half of what a percolating
  // one does.
  s->basin_parameters.pesticide_percolation_coef = 0.5;
  hru_layer_state& l = s->hru_layer_state;
  // Depths are layer bottoms in mm. With Kd, the top row gives the partition term Kd x 10 x 1.5 +
  // 5 that several tests below work with.
  const double depth[] = {10, 300, 800};
  const double density[] = {1.5, 1.4, 1.3};
  const double capacity[] = {5, 60, 80};
  for (int k = 0; k < 3; ++k) {
    l.depth_mm(k + 1, hru) = depth[k];
    l.bulk_density(k + 1, hru) = density[k];
    l.sol_ul(k + 1, hru) = capacity[k];
  }
  return s;
}

// Sets the water leaving each of the three layers today.
void set_water(ModelState& s, double runoff_mm, const double (&percolation)[3],
               const double (&lateral)[3]) {
  s.hru_state.SURQ_GEN(hru) = runoff_mm;
  for (int k = 0; k < 3; ++k) {
    s.hru_layer_state.percolation_mm(k + 1, hru) = percolation[k];
    s.hru_layer_state.lateral_flow_mm(k + 1, hru) = lateral[k];
  }
}

TEST(PesticideWashOff, TheFractionOfPresentFoliarPesticideGoesToTheTopLayer) {
  struct Case {
    double foliar, fraction, washed;
  };
  // The washed share is the fraction, at most 1, of what is on the foliage. In the first case 0.6
  // stays and the layer goes from 0.2 to 0.6. The fourth case sits on the threshold itself, which
  // counts as present.
  const Case cases[] = {
      {1.0, 0.4, 0.4},
      {1.0, 1.0, 1.0},
      {1.0, 1.5, 1.0},  // never more than is on the foliage
      {single(1e-4f), 0.5, single(1e-4f) * 0.5},
      {0.5e-4, 0.5, 0},  // below the present threshold: untouched
  };
  for (const Case& c : cases) {
    auto state = pesticide_state();
    ModelState& s = *state;
    s.pesticide_db_record.washoff_fraction(1) = c.fraction;
    s.hru_pesticide_state.foliar_amount_kg_ha(used, hru) = c.foliar;
    s.hru_pesticide_state.layer_amount_kg_ha(used, hru, 1) = 0.2;
    wash_off_foliar_pesticide(s, hru);
    SCOPED_TRACE("foliar " + std::to_string(c.foliar) + " fraction " + std::to_string(c.fraction));
    EXPECT_DOUBLE_EQ(s.hru_pesticide_state.foliar_amount_kg_ha(used, hru), c.foliar - c.washed);
    EXPECT_DOUBLE_EQ(s.hru_pesticide_state.layer_amount_kg_ha(used, hru, 1), 0.2 + c.washed);
  }
}

TEST(PesticideDecay, TenDaysAtATenDayHalfLifeLeaveHalfAndTheDecayedShareIsWeighted) {
  auto state = pesticide_state();
  ModelState& s = *state;
  // The database keeps exp(-0.693 / half life) per day.
  s.pesticide_db_record.soil_decay_factor(1) = pesticide_decay_factor(10);
  s.pesticide_db_record.foliar_decay_factor(1) = pesticide_decay_factor(5);
  hru_pesticide_state& p = s.hru_pesticide_state;
  p.layer_amount_kg_ha(used, hru, 1) = 1;
  p.layer_amount_kg_ha(used, hru, 2) = 0.4;
  p.layer_amount_kg_ha(used, hru, 3) = 0.5e-4;  // too little to decay
  p.foliar_amount_kg_ha(used, hru) = 2;
  for (int day = 1; day <= 10; ++day) decay_soil_pesticides(s, hru);

  // exp(-0.693 (single)) = 0.5000735863960746: ten days of one half life;
  // the foliage had two half lives.
  const double half = 0.5000735863960746;
  // A little above one half because 0.693 is below ln 2. The second layer shrinks by the same
  // factor, as the decay is a share of the amount present.
  EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 1), half, 1e-12);
  EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 2), 0.4 * half, 1e-12);
  EXPECT_EQ(p.layer_amount_kg_ha(used, hru, 3), 0.5e-4);
  EXPECT_NEAR(p.foliar_amount_kg_ha(used, hru), 2 * half * half, 1e-12);
  // Decayed: (1 - h) + 0.4 (1 - h) + 2 (1 - h^2), times the HRU's share 0.25.
  const double decayed = (1.4 * (1 - half) + 2 * (1 - half * half)) * 0.25;
  // The total gathers over the ten days, layers and foliage together: (0.699897 + 1.499853) x 0.25
  // = 0.549937. The third layer adds nothing.
  EXPECT_NEAR(s.pesticide_in_use.decayed_total(used), decayed, 1e-12);
}

TEST(PesticideMovement, CappedBySolubilityTheLeachedShareReachesTheNextLayerTheSameDay) {
  auto state = pesticide_state();
  ModelState& s = *state;
  hru_pesticide_state& p = s.hru_pesticide_state;
  // 1 mg/L holds at most 0.01 kg/ha per mm; every layer's mobile
  // concentration is above that, so each carries 0.01 per mm of its water.
  s.pesticide_db_record.solubility_mg_l(1) = 1;
  p.layer_kd(used, hru, 1) = 2;  // P1 = 2 x 10 x 1.5 + 5 = 35
  // Small capacities keep the lower layers above the cap. By the formula of the one-layer test,
  // layer 2 has (1 - e^-7) x 0.1 / 7 = 0.0143 per mm; at its usual capacity of 60 it would have
  // about 0.0016 and the cap would not bind.
  s.hru_layer_state.sol_ul(2, hru) = 1;
  s.hru_layer_state.sol_ul(3, hru) = 1;
  p.layer_amount_kg_ha(used, hru, 1) = 1;
  set_water(s, 6, {10, 5, 3}, {4, 2, 0});
  move_pesticide_in_soil_water(s, hru);

  EXPECT_DOUBLE_EQ(p.surface_partition_term(used, hru), 35);
  // Layer 1: leached 10 x 0.01, runoff 6 x 0.01 x 0.5, lateral 4 x 0.01 x 0.5.
  EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 1), 1 - 0.1 - 0.03 - 0.02, 1e-15);
  EXPECT_NEAR(p.dissolved_runoff_loss(used, hru), 0.03, 1e-15);
  // Layer 2 got 0.1 and lost 5 x 0.01 down, 2 x 0.01 sideways (no ratio below
  // the top layer); layer 3 got 0.05 and leached 3 x 0.01 below the profile.
  EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 2), 0.1 - 0.05 - 0.02, 1e-15);
  // Layers 2 and 3 began without pesticide, so what is found here passed through both layers above
  // on one day. This needs the layers worked from the top down, with the leached share handed on
  // before the next layer is moved.
  EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 3), 0.05 - 0.03, 1e-15);
  EXPECT_NEAR(s.pesticide_in_use.lateral_load_today(used), 0.02 + 0.02, 1e-15);
  // Only what leaves the deepest layer counts as leached. With it the day adds up: 0.85 + 0.03 +
  // 0.02 left in the soil, 0.03 in runoff, 0.04 lateral and 0.03 below make the starting 1.
  EXPECT_NEAR(s.pesticide_in_use.second_load_today(used), 0.03, 1e-15);
}

TEST(PesticideMovement, AOneLayerSoilLeachesBelowTheProfileAndRunoffCarriesTheRatio) {
  auto state = pesticide_state();
  ModelState& s = *state;
  hru_pesticide_state& p = s.hru_pesticide_state;
  // The rows below are still allocated, so percolation from row 1 has to be counted as leached and
  // not put into row 2.
  s.hru_state.layer_count(hru) = 1;
  s.pesticide_db_record.solubility_mg_l(1) = 100;  // cap 1 kg/ha per mm: not reached
  p.layer_kd(used, hru, 1) = 1;
  s.hru_layer_state.bulk_density(1, hru) = 1.2;
  s.hru_layer_state.sol_ul(1, hru) = 3;  // P1 = 1 x 10 x 1.2 + 3 = 15
  p.layer_amount_kg_ha(used, hru, 1) = 2;
  set_water(s, 9, {6, 0, 0}, {0, 0, 0});
  move_pesticide_in_soil_water(s, hru);

  // W = 15 = P1: c = (1 - e^-1) x 2 / (6 + 0.5 x 9) = 0.1204039 (the 1e-6
  // terms aside); 6c leaves below, 9c x 0.5 with the runoff.
  const double c = 0.12040389982882148;
  // About 0.7224 leaches and 0.5418 runs off, together the mobile 2 x (1 - e^-1) = 1.2642.
  EXPECT_NEAR(s.pesticide_in_use.second_load_today(used), 6 * c, 1e-12);
  EXPECT_NEAR(p.dissolved_runoff_loss(used, hru), 4.5 * c, 1e-12);
  // The runoff concentration is half the percolation concentration.
  EXPECT_NEAR(p.dissolved_runoff_loss(used, hru) / 9,
              0.5 * s.pesticide_in_use.second_load_today(used) / 6, 1e-12);
  // What stays is nearly 2 e^-1.
  EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 1), 2 * std::exp(-1.0), 1e-6);
  EXPECT_EQ(p.layer_amount_kg_ha(used, hru, 2), 0);
  EXPECT_EQ(s.pesticide_in_use.lateral_load_today(used), 0);
}

TEST(PesticideMovement, ASmallAmountOrADryDayMovesNothingButThePartitionTermIsKept) {
  struct Case {
    const char* what;
    double amount, runoff, percolation;
  };
  // Each case fails one condition alone: the first has water but too little pesticide, the second
  // pesticide but no water.
  const Case cases[] = {{"below 1e-4 kg/ha", 0.5e-4, 5, 5}, {"no water leaving", 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto state = pesticide_state();
    ModelState& s = *state;
    hru_pesticide_state& p = s.hru_pesticide_state;
    s.pesticide_db_record.solubility_mg_l(1) = 100;
    p.layer_kd(used, hru, 1) = 2;
    p.layer_amount_kg_ha(used, hru, 1) = c.amount;
    set_water(s, c.runoff, {c.percolation, 0, 0}, {0, 0, 0});
    move_pesticide_in_soil_water(s, hru);
    EXPECT_EQ(p.layer_amount_kg_ha(used, hru, 1), c.amount);
    EXPECT_EQ(p.dissolved_runoff_loss(used, hru), 0);
    EXPECT_EQ(s.pesticide_in_use.second_load_today(used), 0);
    // The term is 2 x 10 x 1.5 + 5 even when nothing moves, because the sorbed loss divides by it
    // and would otherwise work with an old value.
    EXPECT_DOUBLE_EQ(p.surface_partition_term(used, hru), 35);
  }
}

TEST(PesticideMovement, ALowerLayerThatNoWaterLeavesKeepsItsPesticideAndTheOthersStillMove) {
  struct Case {
    const char* what;
    double percolation2, lateral2, percolation3, lateral3;
    double layer2, layer3, lateral_load, below_profile;
  };
  // 1 mg/L caps the concentration at 0.01 kg/ha per mm, and every moving
  // layer's mobile concentration lies above it; the top layer is dry.
  const Case cases[] = {
      {"a dry layer 2 above a wet layer 3", 0, 0, 3, 1, 0.5, 0.2 - 0.03 - 0.01, 0.01, 0.03},
      {"a wet layer 2 above a dry layer 3", 5, 2, 0, 0, 0.5 - 0.05 - 0.02, 0.2 + 0.05, 0.02, 0},
      {"percolation and lateral flow that cancel", 1, -1, 0, 0, 0.5, 0.2, 0, 0},
  };
  // In the third case 1 and -1 sum to zero, so the layer counts as dry although neither flow is
  // zero. In the first, layer 3 gives 3 x 0.01 down and 1 x 0.01 sideways and keeps 0.16.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto state = pesticide_state();
    ModelState& s = *state;
    hru_pesticide_state& p = s.hru_pesticide_state;
    s.pesticide_db_record.solubility_mg_l(1) = 1;
    s.hru_layer_state.sol_ul(2, hru) = 1;
    s.hru_layer_state.sol_ul(3, hru) = 1;
    p.layer_amount_kg_ha(used, hru, 2) = 0.5;
    p.layer_amount_kg_ha(used, hru, 3) = 0.2;
    set_water(s, 0, {0, c.percolation2, c.percolation3}, {0, c.lateral2, c.lateral3});
    move_pesticide_in_soil_water(s, hru);
    EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 2), c.layer2, 1e-15);
    EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 3), c.layer3, 1e-15);
    EXPECT_NEAR(s.pesticide_in_use.lateral_load_today(used), c.lateral_load, 1e-15);
    EXPECT_NEAR(s.pesticide_in_use.second_load_today(used), c.below_profile, 1e-15);
  }
}

TEST(SorbedPesticide, TheLossFollowsTheEnrichmentRatioAndNeverExceedsTheTopLayer) {
  struct Case {
    const char* what;
    double own_ratio, day_ratio, sediment_t, area_ha, amount, loss;
  };
  // 0.5 x 0.1 x Kd 2 x ER 3 x 4 t / (P1 40 x 10 ha) = 0.003 (0.1 is 0.001
  // (single) x 100; the 1e-10 beside P1 is below the tolerance).
  const double scale = single(0.001f) * 100 / 0.1;
  // Single-precision 0.001 lies about 4.7e-8 (relative) above the decimal value. On a loss of
  // 0.003 that is 1.4e-10, far more than the 1e-13 allowed, so the expected values carry the
  // scale. With 4e5 t the formula gives about 300 kg/ha, and the loss stops at the 0.5 present.
  const Case cases[] = {
      {"the day's ratio when the HRU has none", 0, 3, 4, 10, 0.5, 0.003 * scale},
      {"the HRU's own ratio first", 1.5, 3, 4, 10, 0.5, 0.0015 * scale},
      {"bounded by the top layer", 0, 3, 4e5, 10, 0.5, 0.5},
      {"no land, no loss", 0, 3, 4, 0, 0.5, 0},
      {"too little to move", 0, 3, 4, 10, 0.5e-4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto state = pesticide_state();
    ModelState& s = *state;
    hru_pesticide_state& p = s.hru_pesticide_state;
    p.enrichment_ratio(used, hru) = c.own_ratio;
    s.hru_day.enrichment_ratio = c.day_ratio;
    s.hru_state.sediment_yield_t(hru) = c.sediment_t;
    s.hru_state.area_ha(hru) = c.area_ha;
    p.layer_kd(used, hru, 1) = 2;
    // Set by hand because the movement step, which stores this term, is not run here.
    p.surface_partition_term(used, hru) = 40;
    p.layer_amount_kg_ha(used, hru, 1) = c.amount;
    erode_sorbed_pesticide(s, hru);
    EXPECT_NEAR(p.sorbed_runoff_loss(used, hru), c.loss, 1e-13);
    EXPECT_NEAR(p.layer_amount_kg_ha(used, hru, 1), c.amount - c.loss, 1e-13);
  }
}

TEST(PesticideOperations, AnUnusedSlotAndAnHruWithoutPesticidesAreLeftAlone) {
  using Operation = void (*)(ModelState&, std::int32_t);
  // The four share one signature, so one loop can hold them to the same two guards: a slot whose
  // db_id is 0, and an HRU whose pesticide flag is 0.
  const std::pair<const char*, Operation> operations[] = {
      {"wash-off", wash_off_foliar_pesticide},
      {"decay", decay_soil_pesticides},
      {"movement", move_pesticide_in_soil_water},
      {"sorbed loss", erode_sorbed_pesticide}};
  for (const auto& [name, operation] : operations) {
    for (const bool flag_off : {false, true}) {
      SCOPED_TRACE(std::string(name) + (flag_off ? ", HRU without pesticides" : ", unused slot"));
      auto state = pesticide_state();
      ModelState& s = *state;
      hru_pesticide_state& p = s.hru_pesticide_state;
      // Row 2 would act on everything, but no slot in use names it.
      s.pesticide_db_record.washoff_fraction(2) = 1;
      s.pesticide_db_record.soil_decay_factor(2) = 0.5;
      s.pesticide_db_record.foliar_decay_factor(2) = 0.5;
      s.pesticide_db_record.solubility_mg_l(2) = 1000;
      s.hru_day.enrichment_ratio = 2;
      s.hru_state.sediment_yield_t(hru) = 5;
      // Water, sediment and enrichment are all supplied, so an operation that ignored its guard
      // would change something.
      set_water(s, 5, {5, 5, 5}, {1, 1, 1});
      const std::int32_t slot = flag_off ? used : unused;
      // The slot now names row 2, which has working factors, so the HRU flag alone can stop the
      // operation.
      if (flag_off) {
        s.hru_state.pesticide_flag(hru) = 0;
        s.pesticide_in_use.db_id(used) = 2;
      }
      p.foliar_amount_kg_ha(slot, hru) = 1;
      for (std::int32_t l = 1; l <= 3; ++l) p.layer_amount_kg_ha(slot, hru, l) = 1;
      p.layer_kd(slot, hru, 1) = 1;
      // A marker value: the movement step would replace it with 1 x 10 x 1.5 + 5 = 20.
      p.surface_partition_term(slot, hru) = 7;
      operation(s, hru);
      EXPECT_EQ(p.foliar_amount_kg_ha(slot, hru), 1);
      for (std::int32_t l = 1; l <= 3; ++l) EXPECT_EQ(p.layer_amount_kg_ha(slot, hru, l), 1);
      EXPECT_EQ(p.surface_partition_term(slot, hru), 7);
      EXPECT_EQ(p.dissolved_runoff_loss(slot, hru), 0);
      EXPECT_EQ(p.sorbed_runoff_loss(slot, hru), 0);
      EXPECT_EQ(s.pesticide_in_use.decayed_total(slot), 0);
    }
  }
}

// One HRU-day of the four operations in the land phase's order and
// conditions, on the day's rain, water and sediment.
struct PesticideDay {
  // Water in mm, sediment in t; the arrays run from the top layer down and go straight to
  // set_water.
  double rain_mm, runoff_mm, percolation[3], lateral[3], sediment_t, enrichment_ratio;
};

TEST(PesticideBudget, FoliarAndSoilPesticideCloseEveryDay) {
  auto state = pesticide_state();
  ModelState& s = *state;
  hru_pesticide_state& p = s.hru_pesticide_state;
  pesticide_db_record& db = s.pesticide_db_record;
  db.washoff_fraction(1) = 0.6;
  db.soil_decay_factor(1) = pesticide_decay_factor(20);
  db.foliar_decay_factor(1) = pesticide_decay_factor(4);
  db.solubility_mg_l(1) = 30;
  const double kd[] = {3, 1.5, 0.4};
  for (int l = 0; l < 3; ++l) p.layer_kd(used, hru, l + 1) = kd[l];
  p.foliar_amount_kg_ha(used, hru) = 1.2;
  p.layer_amount_kg_ha(used, hru, 1) = 0.8;
  p.layer_amount_kg_ha(used, hru, 2) = 0.1;

  // Day 1 is dry, so decay is the one process with anything to do. Days 3 and 4 lie on either side
  // of the wash-off limit, and day 6 percolates without rain or runoff.
  const PesticideDay days[] = {
      {0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0},          {25, 8, {12, 6, 2}, {1, 0.5, 0.2}, 3, 2.5},
      {2.53, 0, {3, 2, 1}, {0.2, 0.1, 0}, 0, 0},   {2.54, 0.5, {1, 1, 0.5}, {0, 0, 0}, 0.2, 1.8},
      {60, 30, {40, 30, 25}, {5, 4, 3}, 12, 3},    {0, 0, {8, 6, 5}, {1, 1, 1}, 0, 0},
      {10, 2, {5, 3, 2}, {0.5, 0.3, 0.1}, 0.8, 2},
  };
  // decayed_total is weighted by the HRU's share of the watershed, while the other terms are kg/ha
  // of the HRU. Dividing by 0.25 brings it to their unit.
  const double w = s.hru_state.watershed_fraction(hru);
  double runoff_total = 0, sorbed_total = 0, lateral_total = 0, leached_total = 0;
  int day = 0;
  for (const PesticideDay& d : days) {
    ++day;
    double before = p.foliar_amount_kg_ha(used, hru);
    for (std::int32_t l = 1; l <= 3; ++l) before += p.layer_amount_kg_ha(used, hru, l);
    // This total runs on through the days, so the day's decay is the difference from its value at
    // the start.
    const double decayed_before = s.pesticide_in_use.decayed_total(used);
    // The budget needs the day's own losses. Day 3 does not run the sorbed step, so without this
    // reset day 2's loss would be counted again.
    p.dissolved_runoff_loss.fill(0);
    p.sorbed_runoff_loss.fill(0);
    s.pesticide_in_use.lateral_load_today.fill(0);
    s.pesticide_in_use.second_load_today.fill(0);
    s.hru_day.effective_precip_mm = d.rain_mm;
    s.hru_day.enrichment_ratio = d.enrichment_ratio;
    s.hru_state.sediment_yield_t(hru) = d.sediment_t;
    set_water(s, d.runoff_mm, d.percolation, d.lateral);

    // Wash-off comes first, so what lands on the soil decays and moves the same day. Movement
    // comes before erosion because it stores the partition term that erosion divides by. The
    // single-precision 2.54 lies just under the double, so the day with 2.54 mm does wash.
    if (d.rain_mm >= single(2.54f)) wash_off_foliar_pesticide(s, hru);
    decay_soil_pesticides(s, hru);
    move_pesticide_in_soil_water(s, hru);
    if (d.runoff_mm > 0 && d.sediment_t > 0) erode_sorbed_pesticide(s, hru);

    runoff_total += p.dissolved_runoff_loss(used, hru);
    sorbed_total += p.sorbed_runoff_loss(used, hru);
    lateral_total += s.pesticide_in_use.lateral_load_today(used);
    leached_total += s.pesticide_in_use.second_load_today(used);
    double after = p.foliar_amount_kg_ha(used, hru);
    for (std::int32_t l = 1; l <= 3; ++l) {
      // A negative layer could be hidden by the others in the sum.
      EXPECT_GE(p.layer_amount_kg_ha(used, hru, l), 0) << "layer " << l << " day " << day;
      after += p.layer_amount_kg_ha(used, hru, l);
    }
    using testing::BudgetSide;
    testing::expect_budget_closes(
        {.balance = "pesticide (kg/ha)",
         .entity = "HRU",
         .number = hru,
         .day = day,
         .terms = {{"foliar and soil before", before, BudgetSide::storage_before},
                   {"foliar and soil after", after, BudgetSide::storage_after},
                   {"decayed", (s.pesticide_in_use.decayed_total(used) - decayed_before) / w,
                    BudgetSide::out},
                   {"dissolved in runoff", p.dissolved_runoff_loss(used, hru), BudgetSide::out},
                   {"sorbed with sediment", p.sorbed_runoff_loss(used, hru), BudgetSide::out},
                   {"in lateral flow", s.pesticide_in_use.lateral_load_today(used),
                    BudgetSide::out},
                   {"leached below the profile", s.pesticide_in_use.second_load_today(used),
                    BudgetSide::out}},
         .absolute_tolerance = 1e-13});
  }
  // Every pathway of the budget carried pesticide on some day.
  EXPECT_GT(s.pesticide_in_use.decayed_total(used), 0);
  // A pathway that carried nothing would close the budget just as well, so each has to show some
  // loss.
  EXPECT_GT(runoff_total, 0);
  EXPECT_GT(sorbed_total, 0);
  EXPECT_GT(lateral_total, 0);
  EXPECT_GT(leached_total, 0);
}

}  // namespace
}  // namespace velk
