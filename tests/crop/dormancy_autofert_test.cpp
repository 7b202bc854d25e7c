#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "crop/auto_fertilization.h"
#include "crop/dormancy.h"
#include "fileio/unit_numbers.h"
#include "model/rules/subbasin_rules.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"
#include "weather/solar_geometry.h"

namespace velk {
namespace {

// One HRU growing land cover 1 of the given plant type at latitude 45.
std::unique_ptr<ModelState> perennial_state(int type) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 2});
  hru_state& h = s->hru_state;
  h.subbasin(1) = 1;
  h.land_cover(1) = 1;
  h.rotation_index(1) = 1;
  h.growing_flag(1) = 1;
  h.layer_count(1) = 2;
  h.dormancy_threshold_h(1) = 1;
  s->subbasin_state.min_day_length_hr(1) = min_day_length_hr(45);
  s->plant_db_record.plant_type(1) = type;
  s->plant_db_record.min_lai_dormancy(1) = 0.75;
  s->current_objects.hru = 1;
  return s;
}

void set_day(ModelState& s, int day) {
  const double lat = 45 / 57.29577951308232;
  s.hru_state.day_length_h(1) =
      compute_day_geometry(day, std::sin(lat), std::cos(lat)).day_length_h;
  s.simulation_clock.day_of_year = day;
}

TEST(Dormancy, StartsAndEndsByDayLengthAroundTheWinterSolstice) {
  auto s = perennial_state(3);
  s->hru_state.bio_ms(1) = 1000;
  int start = 0;
  int end = 0;
  for (int step = 0; step < 365; ++step) {
    const int day = (180 + step) % 365 + 1;  // from midsummer to midsummer
    set_day(*s, day);
    const int before = s->hru_state.dormant_flag(1);
    update_dormancy(*s, 1);
    if (before == 0 && s->hru_state.dormant_flag(1) == 1) start = day;
    if (before == 1 && s->hru_state.dormant_flag(1) == 0) end = day;
  }
  ASSERT_GT(start, 250);
  ASSERT_GT(end, 0);
  ASSERT_LT(end, 120);
  // The day before the start is still longer than the shortest day plus the
  // threshold, the start day shorter.
  const double limit = min_day_length_hr(45) + 1;
  set_day(*s, start - 1);
  EXPECT_GE(s->hru_state.day_length_h(1), limit);
  set_day(*s, start);
  EXPECT_LT(s->hru_state.day_length_h(1), limit);
  // The window is centred on the solstice (about day 355) within two days.
  EXPECT_NEAR((start + end + 365) / 2.0, 355.5, 2.0);
}

TEST(Dormancy, PerennialDieOffAndTreeLeafFall) {
  auto p = perennial_state(3);
  p->plant_db_record.biomass_dieoff_fraction(1) = 0.3;
  p->hru_state.bio_ms(1) = 5000;
  p->hru_state.plant_n_kg_ha(1) = 100;
  p->hru_state.plant_p_kg_ha(1) = 10;
  set_day(*p, 355);
  update_dormancy(*p, 1);
  EXPECT_DOUBLE_EQ(p->hru_layer_state.sol_rsd(1, 1), 1500);
  EXPECT_DOUBLE_EQ(p->hru_layer_state.fresh_organic_n(1, 1), 30);
  EXPECT_DOUBLE_EQ(p->hru_layer_state.sol_fop(1, 1), 3);
  EXPECT_DOUBLE_EQ(p->hru_state.bio_ms(1), 3500);
  EXPECT_DOUBLE_EQ(p->hru_state.plant_n_kg_ha(1) + 30, 100);
  EXPECT_EQ(p->hru_state.LAI(1), 0.75);

  auto t = perennial_state(7);
  t->plant_db_record.leaf_fraction(1) = 0.3;
  t->hru_state.bio_ms(1) = 20000;
  t->hru_state.optimal_plant_n_fraction(1) = 0.01;
  t->hru_state.plant_n_kg_ha(1) = 150;
  set_day(*t, 355);
  update_dormancy(*t, 1);
  EXPECT_DOUBLE_EQ(t->hru_layer_state.sol_rsd(1, 1), 6000);
  EXPECT_DOUBLE_EQ(t->hru_state.bio_ms(1), 14000);
  EXPECT_DOUBLE_EQ(t->hru_state.plant_n_kg_ha(1) + t->hru_layer_state.fresh_organic_n(1, 1), 150);
  EXPECT_EQ(t->hru_planting.biomass_sum_kg_ha(1, 1), 20000);
  EXPECT_EQ(t->hru_planting.harvest_count(1, 1), 1);
}

// A start line on every day the start is tested: a late annual (past 0.75 of
// its heat units) or a plant of an unlisted type stays active and logs one on
// each of the three short days, and never an end line.
TEST(Dormancy, AStartLineOnEveryDayOfTheWindowWhileNotDormant) {
  struct Case {
    const char* name;
    int type;
    double phuacc;
    int lines;
  };
  // Three short days, then one long day.
  const Case cases[] = {{"annual crop without dormancy", 1, 0.5, 0},
                        {"late annual stays active", 2, 0.8, 3},
                        {"unlisted type stays active", 9, 0.5, 3},
                        {"annual goes dormant and wakes", 2, 0.5, 2},
                        {"perennial", 3, 0.5, 2}};
  for (const Case& c : cases) {
    testing::ScratchDir dir;
    testing::WorkingDirectory cd(dir.path());
    auto s = perennial_state(c.type);
    s->run_control.management_output = 1;
    s->units.open_output(management_output_unit, "output.mgt");
    s->hru_state.phuacc(1) = c.phuacc;
    for (int day : {354, 355, 356, 172}) {
      set_day(*s, day);
      update_dormancy(*s, 1);
    }
    s->units.close(management_output_unit);
    const std::string log = dir.read("output.mgt");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.lines) << c.name;
    const bool wakes = c.lines == 2;
    EXPECT_EQ(log.find("END-DORM") != std::string::npos, wakes) << c.name;
    if (c.type == 2 && c.lines == 2) {
      EXPECT_EQ(s->hru_state.phuacc(1), 0) << c.name;
    }
  }
}

// Automatic fertilization of HRU 1 with fertilizer row 1.
std::unique_ptr<ModelState> auto_fert_state(double mineral_n) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 2});
  hru_state& h = s->hru_state;
  h.layer_count(1) = 2;
  h.auto_fert_id(1) = 1;
  h.auto_fert_method(1) = 1;
  h.auto_fert_n_stress_trigger(1) = 0.9;
  h.auto_fert_max_application_kg_ha(1) = 50;
  h.auto_fert_max_annual_kg_ha(1) = 300;
  h.auto_fert_layer1_fraction(1) = 0.8;
  h.n_stress_factor(1) = 0.85;
  h.p_stress_factor(1) = 1;
  h.phuacc(1) = 0.4;
  s->fertilizer_db_record.mineral_n_fraction(1) = mineral_n;
  s->current_objects.hru = 1;
  return s;
}

double mineral_n(const ModelState& s) {
  const hru_layer_state& L = s.hru_layer_state;
  return L.sol_no3(1, 1) + L.sol_no3(2, 1) + L.nh4_kg_ha(1, 1) + L.nh4_kg_ha(2, 1);
}

TEST(AutoFertilization, TriggerMethodsAndLayerShares) {
  auto s = auto_fert_state(1);
  auto_fertilize_nitrogen(*s, 1);
  EXPECT_DOUBLE_EQ(mineral_n(*s), 30);  // 50 x (1 - 0.4)
  EXPECT_DOUBLE_EQ(s->hru_layer_state.sol_no3(1, 1), 24);
  EXPECT_DOUBLE_EQ(s->hru_state.auto_fert_n_applied_year_kg_ha(1), 30);

  auto at_trigger = auto_fert_state(1);
  at_trigger->hru_state.n_stress_factor(1) = 0.9;
  auto_fertilize_nitrogen(*at_trigger, 1);
  EXPECT_EQ(mineral_n(*at_trigger), 0);

  auto target = auto_fert_state(1);
  hru_state& h = target->hru_state;
  h.auto_fert_method(1) = 0;
  h.auto_fert_max_application_kg_ha(1) = 200;
  h.auto_fert_n_target_kg_ha(1) = 150;
  h.plant_n_kg_ha(1) = 40;
  target->hru_layer_state.sol_no3(1, 1) = 60;
  auto_fertilize_nitrogen(*target, 1);
  EXPECT_DOUBLE_EQ(mineral_n(*target), 60 + 50);
}

// No foliage share and no activity factor: 30 kg/ha of N as 30 kg/ha of a
// fertilizer of mineral N fraction 1; its persistent concentration (100)
// feeds the less-persistent values, its less-persistent one (2) the
// persistent values, 0.25 of each into the soil solution.
TEST(AutoFertilization, BacteriaCrossIntoTheOtherKind) {
  auto s = auto_fert_state(1);
  fertilizer_db_record& f = s->fertilizer_db_record;
  f.persistent_bacteria(1) = 100;
  f.less_persistent_bacteria(1) = 2;
  f.bacteria_partition(1) = 0.25;
  hru_state& h = s->hru_state;
  h.bact_lp_soil_solution(1) = 10;
  auto_fertilize_nitrogen(*s, 1);
  EXPECT_DOUBLE_EQ(h.bact_lp_soil_solution(1), 10 + 0.25 * 30 * 100);
  EXPECT_DOUBLE_EQ(h.bact_lp_soil_sorbed(1), 0.75 * 30 * 100);
  EXPECT_DOUBLE_EQ(h.bact_p_soil_solution(1), 0.25 * 30 * 2);
  EXPECT_DOUBLE_EQ(h.bact_p_soil_sorbed(1), 0.75 * 30 * 2);
}

TEST(AutoFertilization, YearlyLimitCutsAndThenStops) {
  auto s = auto_fert_state(1);
  s->hru_state.auto_fert_max_annual_kg_ha(1) = 100;
  s->hru_state.auto_fert_n_applied_year_kg_ha(1) = 90;
  auto_fertilize_nitrogen(*s, 1);
  EXPECT_DOUBLE_EQ(mineral_n(*s), 10);
  EXPECT_EQ(s->hru_state.auto_fert_n_applied_year_kg_ha(1), 100);
  auto_fertilize_nitrogen(*s, 1);
  EXPECT_DOUBLE_EQ(mineral_n(*s), 10);
  EXPECT_EQ(s->hru_state.auto_fert_n_applied_year_kg_ha(1), 100);
}

TEST(AutoFertilization, FertilizerMassAndPhosphorusUnderStress) {
  struct Case {
    double mineral_n, p_stress, amount_n, fertilizer, mineral_p;
  };
  const Case cases[] = {{0.46, 0.7, 46, 100, 46.0 / 7},
                        {0.46, 0.8, 46, 100, 0},
                        {0, 0.7, 20, 20, 20 * static_cast<double>(1.0f / 7.0f)}};
  for (const Case& c : cases) {
    auto s = auto_fert_state(c.mineral_n);
    s->hru_state.phuacc(1) = 0;
    s->hru_state.auto_fert_max_application_kg_ha(1) = c.amount_n;
    s->hru_state.p_stress_factor(1) = c.p_stress;
    auto_fertilize_nitrogen(*s, 1);
    const hru_layer_state& L = s->hru_layer_state;
    EXPECT_NEAR(L.solution_p(1, 1) + L.solution_p(2, 1), c.mineral_p, 1e-12) << c.mineral_n;
    EXPECT_NEAR(mineral_n(*s), c.mineral_n * c.fertilizer, 1e-12) << c.mineral_n;
    EXPECT_NEAR(s->hru_day.nauto_kg_ha, c.mineral_n * c.fertilizer, 1e-12) << c.mineral_n;
  }
}

// A profile of one layer: 50 x (1 - 0.4) = 30 kg/ha of a fertilizer of
// mineral N 0.5 and organic N 0.1 (60 kg/ha of it, 6 kg/ha organic), under P
// stress 0.7 with mineral P 0.5 / 7 of it (60 / 14 kg/ha) and organic P 0.05
// (3 kg/ha). All of it, the 20 % below layer 1 too, goes into layer 1, and
// what is counted as applied is what the layer gained.
TEST(AutoFertilization, AOneLayerProfileTakesTheWholeApplication) {
  auto s = auto_fert_state(0.5);
  s->hru_state.layer_count(1) = 1;
  s->hru_state.p_stress_factor(1) = 0.7;
  s->fertilizer_db_record.organic_n_fraction(1) = 0.1;
  s->fertilizer_db_record.organic_p_fraction(1) = 0.05;
  auto_fertilize_nitrogen(*s, 1);
  const hru_layer_state& L = s->hru_layer_state;
  const double layer1_n =
      L.sol_no3(1, 1) + L.nh4_kg_ha(1, 1) + L.fresh_organic_n(1, 1) + L.active_organic_n(1, 1);
  const double layer1_p = L.solution_p(1, 1) + L.sol_fop(1, 1) + L.sol_orgp(1, 1);
  EXPECT_NEAR(layer1_n, 30 + 6, 1e-12);
  EXPECT_NEAR(layer1_p, 60.0 / 14 + 3, 1e-12);
  EXPECT_EQ(L.sol_no3(2, 1) + L.fresh_organic_n(2, 1) + L.solution_p(2, 1), 0);
  EXPECT_NEAR(s->hru_day.nauto_kg_ha, layer1_n, 1e-12);
  EXPECT_NEAR(s->hru_day.pauto_kg_ha, layer1_p, 1e-12);
}

}  // namespace
}  // namespace velk
