#include "crop/fertilizer_pesticide.h"

#include <gtest/gtest.h>

#include "crop/continuous_applications.h"
#include "fileio/unit_numbers.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

// One HRU of three layers (bottoms 10, 300, 1000 mm), fertilizer row 1 and
// pesticide row 1 in slot 1.
std::unique_ptr<ModelState> field_state(int carbon_model = 0) {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1, .layers = 3});
  const double bottoms[] = {10, 300, 1000};
  for (int l = 1; l <= 3; ++l) s->hru_layer_state.depth_mm(l, 1) = bottoms[l - 1];
  s->hru_state.layer_count(1) = 3;
  s->hru_state.watershed_fraction(1) = 1;
  s->basin_parameters.carbon_model = carbon_model;
  s->basin_parameters.manure_active_bacteria_fraction = 1;
  fertilizer_db_record& f = s->fertilizer_db_record;
  f.mineral_n_fraction(1) = 0.3;
  f.ammonium_fraction(1) = 0.25;
  f.organic_n_fraction(1) = 0.2;
  f.mineral_p_fraction(1) = 0.1;
  f.organic_p_fraction(1) = 0.05;
  f.persistent_bacteria(1) = 1000;
  f.less_persistent_bacteria(1) = 10;
  f.bacteria_partition(1) = 0.4;
  s->model_dimensions.pesticides_in_use = 1;
  s->pesticide_db_record.pesticide_slot(1) = 1;
  s->pesticide_db_record.application_efficiency(1) = 0.8;
  s->simulation_clock.year_index = 1;
  s->current_operation.fertilizer_id = 1;
  s->current_operation.fertilizer_amount = 100;
  s->current_operation.fertilizer_surface_fraction = 0.2;
  return s;
}

double total(const Table<double, 2>& pool) {
  return pool(1, 1) + pool(2, 1) + pool(3, 1);
}

TEST(ScheduledFertilizer, PartitionsByItsFractionsUnderEachCarbonModel) {
  auto s = field_state(0);
  apply_fertilizer(*s, 1);
  const hru_layer_state& L = s->hru_layer_state;
  EXPECT_DOUBLE_EQ(total(L.sol_no3), 0.3 * 0.75 * 100);
  EXPECT_DOUBLE_EQ(total(L.nh4_kg_ha), 0.3 * 0.25 * 100);
  EXPECT_DOUBLE_EQ(total(L.fresh_organic_n), 10);
  EXPECT_DOUBLE_EQ(total(L.active_organic_n), 10);
  EXPECT_DOUBLE_EQ(total(L.solution_p), 10);
  EXPECT_DOUBLE_EQ(total(L.sol_fop) + total(L.sol_orgp), 5);
  EXPECT_DOUBLE_EQ(L.sol_no3(1, 1), 0.2 * 22.5);  // surface share into layer 1
  EXPECT_EQ(L.sol_no3(3, 1), 0);
  EXPECT_DOUBLE_EQ(s->hru_day.n_app_kg_ha, 50);
  EXPECT_DOUBLE_EQ(s->hru_day.p_app_kg_ha, 15);
  EXPECT_DOUBLE_EQ(s->current_operation.fert_orgn_kg_ha, 20);
  EXPECT_DOUBLE_EQ(s->watershed_sums.n_fertilizer_applied, 50);

  auto c2 = field_state(2);
  apply_fertilizer(*c2, 1);
  const hru_layer_state& M = c2->hru_layer_state;
  EXPECT_DOUBLE_EQ(total(M.sol_HSN), 10);
  EXPECT_NEAR(total(M.sol_LMN), 7, 1e-6);
  EXPECT_NEAR(total(M.sol_LSN), 3, 1e-6);
  EXPECT_NEAR(total(M.sol_HSN) + total(M.sol_LMN) + total(M.sol_LSN), 20, 1e-12);

  auto all_top = field_state(1);
  all_top->current_operation.fertilizer_surface_fraction = 1;
  apply_fertilizer(*all_top, 1);
  EXPECT_DOUBLE_EQ(all_top->hru_layer_state.fertilizer_organic_n(1, 1), 20);
  EXPECT_EQ(all_top->hru_layer_state.fertilizer_organic_n(2, 1), 0);
}

// A profile of one layer takes the 80 % below the surface share too: the
// 100 kg/ha bring 22.5 kg/ha nitrate, 7.5 ammonium, 10 + 10 organic N, 10
// mineral P and 5 organic P into layer 1, the 50 kg/ha of N and 15 of P that
// count as applied.
TEST(ScheduledFertilizer, AOneLayerProfileTakesTheWholeAmount) {
  auto s = field_state(0);
  s->hru_state.layer_count(1) = 1;
  apply_fertilizer(*s, 1);
  const hru_layer_state& L = s->hru_layer_state;
  EXPECT_DOUBLE_EQ(L.sol_no3(1, 1), 22.5);
  EXPECT_DOUBLE_EQ(L.nh4_kg_ha(1, 1), 7.5);
  EXPECT_DOUBLE_EQ(L.fresh_organic_n(1, 1) + L.active_organic_n(1, 1), 20);
  EXPECT_DOUBLE_EQ(L.solution_p(1, 1), 10);
  EXPECT_DOUBLE_EQ(L.sol_fop(1, 1) + L.sol_orgp(1, 1), 5);
  EXPECT_EQ(L.sol_no3(2, 1) + L.fresh_organic_n(2, 1) + L.solution_p(2, 1), 0);
  const double layer1_n =
      L.sol_no3(1, 1) + L.nh4_kg_ha(1, 1) + L.fresh_organic_n(1, 1) + L.active_organic_n(1, 1);
  const double layer1_p = L.solution_p(1, 1) + L.sol_fop(1, 1) + L.sol_orgp(1, 1);
  EXPECT_DOUBLE_EQ(s->hru_day.n_app_kg_ha, layer1_n);
  EXPECT_DOUBLE_EQ(s->hru_day.p_app_kg_ha, layer1_p);
}

// The persistent concentration (1000) feeds the less-persistent values and
// the less-persistent one (10) the persistent values; B = 0.001 x 100 x 1 x
// 100 = 10, a share g to the foliage, the rest split 0.4 : 0.6 between the
// soil solution and the sorbed phase. The bacteria already in the soil stay:
// rescaling them with the partition as well, at LAI 0 (50 + 10000) x 0.4 and
// (70 + 10000) x 0.6, would leave 4020 + 6042 of 50 + 70 + 10000 and lose
// 50 x 0.6 + 70 x 0.4 = 58 to no process.
TEST(FertilizerBacteria, ThePersistentConcentrationFeedsTheLessPersistentValues) {
  for (const double lai : {0.0, 2.0}) {
    auto s = field_state(0);
    hru_state& h = s->hru_state;
    h.LAI(1) = lai;
    const double g = ground_cover_share(lai);
    h.bact_lp_soil_solution(1) = 50;
    h.bact_lp_soil_sorbed(1) = 70;
    h.bact_p_soil_solution(1) = 5;
    h.bact_p_soil_sorbed(1) = 7;
    apply_fertilizer(*s, 1);
    EXPECT_DOUBLE_EQ(h.bact_lp_foliage(1), g * 10 * 1000) << "LAI " << lai;
    EXPECT_DOUBLE_EQ(h.bact_p_foliage(1), g * 10 * 10) << "LAI " << lai;
    EXPECT_DOUBLE_EQ(h.bact_lp_soil_solution(1), 50 + (1 - g) * 10 * 1000 * 0.4) << "LAI " << lai;
    EXPECT_DOUBLE_EQ(h.bact_lp_soil_sorbed(1), 70 + (1 - g) * 10 * 1000 * 0.6) << "LAI " << lai;
    EXPECT_DOUBLE_EQ(h.bact_p_soil_solution(1), 5 + (1 - g) * 10 * 10 * 0.4) << "LAI " << lai;
    EXPECT_DOUBLE_EQ(h.bact_p_soil_sorbed(1), 7 + (1 - g) * 10 * 10 * 0.6) << "LAI " << lai;
    // The soil and foliage hold what they held and what was applied.
    const double held =
        h.bact_lp_foliage(1) + h.bact_lp_soil_solution(1) + h.bact_lp_soil_sorbed(1);
    EXPECT_NEAR(held, 50 + 70 + 10 * 1000, 1e-9) << "LAI " << lai;
  }
}

TEST(GroundCoverShare, FromLeafArea) {
  EXPECT_EQ(ground_cover_share(0), 0);
  EXPECT_NEAR(ground_cover_share(1), 0.162, 0.001);
  EXPECT_NEAR(ground_cover_share(2), 0.785, 0.001);
  EXPECT_NEAR(ground_cover_share(20), 0.9501524062452955, 1e-12);
}

TEST(ScheduledPesticide, SurfaceOrIncorporatedIntoOneLayer) {
  struct Case {
    const char* name;
    double depth;
    int layer;  // 0: surface application
  };
  const Case cases[] = {{"surface", 0, 0},
                        {"inside layer 2", 50, 2},
                        {"exactly at the bottom of layer 1", 10, 1},
                        {"below the profile", 2000, 3}};
  for (const Case& c : cases) {
    auto s = field_state();
    s->hru_state.LAI(1) = 2;
    s->current_operation.pesticide_id = 1;
    s->current_operation.pesticide_amount = 2;
    s->current_operation.pesticide_depth = c.depth;
    apply_pesticide(*s, 1);
    const hru_pesticide_state& p = s->hru_pesticide_state;
    const double soil = p.layer_amount_kg_ha(1, 1, 1) + p.layer_amount_kg_ha(1, 1, 2) +
                        p.layer_amount_kg_ha(1, 1, 3);
    EXPECT_NEAR(soil + p.foliar_amount_kg_ha(1, 1), 1.6, 1e-12) << c.name;
    if (c.layer == 0) {
      EXPECT_NEAR(p.foliar_amount_kg_ha(1, 1), ground_cover_share(2) * 1.6, 1e-12) << c.name;
    } else {
      EXPECT_EQ(p.layer_amount_kg_ha(1, 1, c.layer), 1.6) << c.name;
      EXPECT_EQ(p.foliar_amount_kg_ha(1, 1), 0) << c.name;
    }
    EXPECT_DOUBLE_EQ(s->pesticide_in_use.applied_total(1), 1.6) << c.name;
  }
}

// Runs a continuous fertilizer as the operation and the land-phase driver do:
// the day count starts at 1 and the driver adds 1 before each daily call.
int continuous_fertilizer_applications(int frequency, int duration, int days) {
  auto s = field_state();
  hru_state& h = s->hru_state;
  h.cont_fert_id(1) = 1;
  h.cont_fert_amount_kg_ha(1) = 10;
  h.cont_fert_frequency(1) = frequency;
  h.cont_fert_duration(1) = duration;
  h.cont_fert_active(1) = 1;
  h.cont_fert_days(1) = 1;
  h.cont_fert_day_counter(1) = frequency;
  int applications = 0;
  for (int d = 1; d <= days && h.cont_fert_active(1) == 1; ++d) {
    s->hru_day.ncfrt_kg_ha = 0;
    ++h.cont_fert_days(1);
    apply_continuous_fertilizer(*s, 1);
    if (s->hru_day.ncfrt_kg_ha > 0) ++applications;
  }
  return h.cont_fert_active(1) == 1 ? -applications : applications;
}

// A duration of D days makes D - 1 calls: D = 5 at 10 kg/ha every day
// applies 4 times, 40 kg/ha. A duration of 1 day or less starts past its end:
// it ends after its first call instead of never.
TEST(ContinuousFertilizer, AppliesByFrequencyOnDurationLessOneDays) {
  struct Case {
    int frequency, duration, applications;
  };
  // A negative count: the application was still active after the days run.
  for (const Case c : {Case{1, 5, 4}, Case{2, 5, 2},  // calls 1 and 3 of 4
                       Case{1, 2, 1}, Case{1, 1, 1}, Case{1, 0, 1},
                       Case{0, 5, 1}}) {  // the counter never returns to 0
    EXPECT_EQ(continuous_fertilizer_applications(c.frequency, c.duration, 30), c.applications)
        << "frequency " << c.frequency << ", duration " << c.duration;
  }
  EXPECT_EQ(10 * continuous_fertilizer_applications(1, 5, 30), 40);
}

// The day count starts at 0 and rises by 1 before each call: a duration of
// 1 or 3 days ends after 1 or 3 daily applications of 0.8 kg/ha each; one of
// 0 days never ends by itself (here still applying after 10 calls).
TEST(ContinuousPesticide, EndsOnItsLastDayButNeverForNoDuration) {
  for (int duration : {0, 1, 3}) {
    auto s = field_state();
    hru_state& h = s->hru_state;
    h.cont_pest_id(1) = 1;
    h.cont_pest_amount_kg_ha(1) = 1;
    h.cont_pest_frequency(1) = 1;
    h.cont_pest_duration(1) = duration;
    h.cont_pest_active(1) = 1;
    h.cont_pest_day_counter(1) = 1;
    int calls = 0;
    while (h.cont_pest_active(1) == 1 && calls < 10) {
      ++h.cont_pest_days(1);
      apply_continuous_pesticide(*s, 1);
      ++calls;
    }
    EXPECT_EQ(calls, duration == 0 ? 10 : duration) << duration;
    EXPECT_EQ(h.cont_pest_active(1), duration == 0 ? 1 : 0) << duration;
    EXPECT_NEAR(s->pesticide_in_use.applied_total(1), 0.8 * calls, 1e-12) << duration;
  }
}

// The HRU label stands right-aligned in columns 7-13 (7-9 blank), so the
// year ends in column 19 and every later column lies 3 to the right.
TEST(ContinuousPesticideLine, HasItsHruLabelInSevenColumns) {
  testing::ScratchDir dir;
  testing::WorkingDirectory cd(dir.path());
  auto s = field_state();
  s->run_control.management_output = 1;
  s->units.open_output(management_output_unit, "output.mgt");
  hru_state& h = s->hru_state;
  h.gis_label_subbasin(1).assign("00010");
  h.gis_label_hru(1).assign("0002");
  h.area_km2(1) = 2.5;
  s->simulation_clock.calendar_year = 2001;
  s->simulation_clock.month = 4;
  s->simulation_clock.day_of_year = 100;
  h.cont_pest_id(1) = 1;
  h.cont_pest_amount_kg_ha(1) = 1.25;
  h.cont_pest_frequency(1) = 1;
  h.cont_pest_duration(1) = 5;
  h.cont_pest_active(1) = 1;
  h.cont_pest_day_counter(1) = 1;
  h.cont_pest_days(1) = 1;
  apply_continuous_pesticide(*s, 1);
  s->units.close(management_output_unit);
  const std::string zero = "      0.00";
  const std::string expected = std::string("00010") + " " + "   0002" + "  2001" + "     4" +
                               "   100" + " " + ".25000E+01" + " " + std::string(15, ' ') +
                               "      CONT PEST" + zero + zero + zero + zero + zero + zero + zero +
                               std::string(20, ' ') + "      1.25" + "\n";
  const std::string line = dir.read("output.mgt");
  EXPECT_EQ(line, expected);
  EXPECT_EQ(line.substr(9, 4), "0002");
  EXPECT_EQ(line.substr(15, 4), "2001");
}

}  // namespace
}  // namespace velk
