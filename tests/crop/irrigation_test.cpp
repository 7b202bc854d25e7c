// Scheduled irrigation from the HRU's own sources: the water the source gives
// reaches the HRU less what the efficiency loses, split between the soil and
// the day's runoff.
#include "crop/irrigation.h"

#include <gtest/gtest.h>

#include "model/state/hru_operation_slots.h"
#include "model/state/output_vars.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t shallow = code_value(IrrigationSource::shallow_aquifer);
constexpr std::int32_t deep = code_value(IrrigationSource::deep_aquifer);
constexpr std::int32_t outside = code_value(IrrigationSource::outside_watershed);

// HRU 1 (10 ha, subbasin 1) is irrigated from subbasin 2, whose HRUs 2 (5 ha)
// and 3 (15 ha) hold 60 and 40 mm in the shallow aquifer and 30 and 20 mm in
// the deep one. The request is 40 mm at efficiency 0.8 with a quarter running
// off; the profile holds 100 mm.
std::unique_ptr<ModelState> irrigated_hru(std::int32_t source_code) {
  auto s = testing::small_state({.hrus = 3, .subbasins = 2});
  hru_state& h = s->hru_state;
  const double area_ha[] = {10, 5, 15};
  const std::int32_t subbasin[] = {1, 2, 2};
  for (std::int32_t j = 1; j <= 3; ++j) {
    h.area_ha(j) = area_ha[j - 1];
    h.subbasin(j) = subbasin[j - 1];
  }
  h.SA_ST(2) = 60;
  h.SA_ST(3) = 40;
  h.DA_ST(2) = 30;
  h.DA_ST(3) = 20;
  h.ProfileAWC(1) = 100;
  h.irrigation_source_code(1) = source_code;
  h.irrigation_source_number(1) = 2;
  h.irrigation_amount_mm(1) = 40;
  h.irrigation_efficiency(1) = 0.8;
  h.irrigation_runoff_fraction(1) = 0.25;
  s->simulation_clock.year_index = 2;
  s->run_control.skip_years = 1;
  return s;
}

// m3 held by the HRUs of subbasin 2 in store.
double source_m3(const ModelState& s, const Table<double, 1>& store) {
  return 10 * (s.hru_state.area_ha(2) * store(2) + s.hru_state.area_ha(3) * store(3));
}

TEST(ScheduledIrrigation, SourceLosesWhatTheHruReceivesOverTheEfficiency) {
  struct Case {
    const char* name;
    std::int32_t code;
    double pothole_fraction;
    double applied_mm;  // min(request, profile, source x efficiency over the HRU)
    double taken_2_mm;  // taken from HRU 2 and HRU 3
    double taken_3_mm;
  };
  // Shallow: the source holds 9000 m3, 7200 m3 after the efficiency: 72 mm
  // over HRU 1, so the 40 mm requested are applied; 4000 m3 drawn cost the
  // source 5000 m3, shared 60:40 by stored water: 33.33 mm of HRU 2's 5 ha
  // and 22.22 mm of HRU 3's 15 ha. Deep: 4500 m3, 3600 after the efficiency,
  // 36 mm, all of the deep water. Outside: the request, from nowhere.
  const Case cases[] = {
      {"shallow", shallow, 0, 40, 4000.0 * 60 / 7200, 4000.0 * 40 / 7200},
      {"shallow with a pothole", shallow, 0.1, 40, 4000.0 * 60 / 7200, 4000.0 * 40 / 7200},
      {"deep", deep, 0, 36, 30, 20},
      {"outside", outside, 0, 40, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = irrigated_hru(c.code);
    hru_state& h = s->hru_state;
    h.pothole_fraction(1) = c.pothole_fraction;
    Table<double, 1>& store = c.code == deep ? h.DA_ST : h.SA_ST;
    Table<double, 1>& taken = c.code == deep ? h.DA_IRR : h.SA_IRR;
    const double before_m3 = source_m3(*s, store);
    irrigate_from_source(*s, 1);

    EXPECT_EQ(h.irrsc(1), c.code);
    EXPECT_EQ(h.irrno(1), 2);
    EXPECT_NEAR(h.IRR(1), 0.75 * c.applied_mm, 1e-12);
    EXPECT_NEAR(h.irrigation_runoff_mm(1), 0.25 * c.applied_mm, 1e-12);
    if (c.code != outside) {
      EXPECT_NEAR(taken(2), c.taken_2_mm, 1e-9);
      EXPECT_NEAR(taken(3), c.taken_3_mm, 1e-9);
    }
    const double applied_m3 = 10 * h.area_ha(1) * (h.IRR(1) + h.irrigation_runoff_mm(1));
    EXPECT_TRUE(testing::budget_closes(Budget{
        .balance = "irrigation water",
        .entity = "HRU",
        .number = 1,
        .day = 100,
        .terms = {{"outside_water_m3", c.code == outside ? applied_m3 : 0, BudgetSide::in},
                  {"source_before_m3", before_m3, BudgetSide::storage_before},
                  {"source_after_m3", source_m3(*s, store), BudgetSide::storage_after},
                  {"soil_m3", 10 * h.area_ha(1) * h.IRR(1), BudgetSide::out},
                  {"runoff_m3", 10 * h.area_ha(1) * h.irrigation_runoff_mm(1), BudgetSide::out},
                  {"efficiency_loss_m3", c.code == outside ? 0 : applied_m3 * (1 / 0.8 - 1),
                   BudgetSide::out}},
        .absolute_tolerance = 1e-8,
    }));
  }
}

TEST(ScheduledIrrigation, RequestsAndStoresAtTheirLimits) {
  {
    SCOPED_TRACE("a request of 0 mm applies the profile's available water");
    auto s = irrigated_hru(outside);
    s->hru_state.irrigation_amount_mm(1) = 0;
    irrigate_from_source(*s, 1);
    EXPECT_DOUBLE_EQ(s->hru_state.IRR(1), 75);
    EXPECT_DOUBLE_EQ(s->hru_state.irrigation_runoff_mm(1), 25);
  }
  {
    SCOPED_TRACE("never more than the profile holds");
    auto s = irrigated_hru(shallow);
    s->hru_state.irrigation_amount_mm(1) = 500;
    s->hru_state.ProfileAWC(1) = 50;
    irrigate_from_source(*s, 1);
    EXPECT_DOUBLE_EQ(s->hru_state.IRR(1) + s->hru_state.irrigation_runoff_mm(1), 50);
  }
  {
    SCOPED_TRACE("a store of 5e-7 mm counts as empty");
    auto s = irrigated_hru(shallow);
    s->hru_state.SA_ST(2) = 5e-7;
    irrigate_from_source(*s, 1);
    EXPECT_EQ(s->hru_state.SA_ST(2), 0);
    EXPECT_EQ(s->hru_state.SA_IRR(2), 0);
  }
  {
    SCOPED_TRACE("an empty source gives nothing");
    auto s = irrigated_hru(deep);
    s->hru_state.DA_ST(2) = 0;
    s->hru_state.DA_ST(3) = 0;
    irrigate_from_source(*s, 1);
    EXPECT_EQ(s->hru_state.IRR(1), 0);
    EXPECT_EQ(s->hru_output_sums.irrigation_count_run(1), 0);
  }
  {
    SCOPED_TRACE("an irrigated HRU of no area takes nothing");
    auto s = irrigated_hru(shallow);
    s->hru_state.area_ha(1) = 0;
    irrigate_from_source(*s, 1);
    EXPECT_EQ(s->hru_state.IRR(1), 0);
    EXPECT_DOUBLE_EQ(s->hru_state.SA_ST(2), 60);
  }
}

TEST(ScheduledIrrigation, SecondIrrigationOfTheDayAddsToTheFirst) {
  auto s = irrigated_hru(outside);
  irrigate_from_source(*s, 1);
  irrigate_from_source(*s, 1);
  const hru_state& h = s->hru_state;
  EXPECT_DOUBLE_EQ(h.IRR(1), 60);
  EXPECT_DOUBLE_EQ(h.irrigation_runoff_mm(1), 20);
  EXPECT_EQ(s->hru_output_sums.irrigation_count_run(1), 2);
  EXPECT_DOUBLE_EQ(s->hru_output_sums.irrigation_run_mm(1), 60);
  EXPECT_DOUBLE_EQ(s->hru_output_sums.monthly(hru_output_vars::irr_mm, 1), 60);
}

TEST(ScheduledIrrigation, SkippedYearsCountNoEvent) {
  auto s = irrigated_hru(outside);
  s->simulation_clock.year_index = 1;
  irrigate_from_source(*s, 1);
  EXPECT_DOUBLE_EQ(s->hru_state.IRR(1), 30);
  EXPECT_EQ(s->hru_output_sums.irrigation_count_run(1), 0);
  EXPECT_EQ(s->hru_output_sums.irrigation_run_mm(1), 0);
}

TEST(ScheduledIrrigation, AutomaticThresholdTakesTheAutomaticRunoffShare) {
  auto s = irrigated_hru(outside);
  s->hru_state.auto_irrigation_threshold(1) = 0.5;
  s->hru_state.auto_irrigation_runoff_fraction(1) = 0.1;
  irrigate_from_source(*s, 1);
  EXPECT_DOUBLE_EQ(s->hru_state.IRR(1), 36);
  EXPECT_DOUBLE_EQ(s->hru_state.irrigation_runoff_mm(1), 4);
}

TEST(IrrigationRunoff, JoinsTheDaysRunoffThroughItsLag) {
  struct Case {
    const char* name;
    int steps;
  };
  const Case cases[] = {{"daily", 0}, {"sub-daily", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = c.steps});
    s->basin_parameters.rainfall_runoff_routing_option = c.steps > 0 ? 1 : 0;
    hru_state& h = s->hru_state;
    hru_day& day = s->hru_day;
    h.surface_runoff_lag_factor(1) = 0.6;
    h.SURQ_GEN(1) = 5;
    day.surq_cnt_mm = 3;
    h.irrigation_runoff_mm(1) = 10;
    add_irrigation_runoff_to_day(*s, 1);
    // 10 mm lagged on their own: 6 mm reach the channel today, 4 wait.
    EXPECT_DOUBLE_EQ(h.SURQ_GEN(1), 15);
    EXPECT_DOUBLE_EQ(day.surq_cnt_mm, 9);
    EXPECT_DOUBLE_EQ(day.irrigation_runoff_joined_mm, 10);
    EXPECT_EQ(h.irrigation_runoff_mm(1), 0);
    const double waiting =
        c.steps > 0 ? s->hru_substep.runoff_lag_store(runoff_lag::surface_runoff_mm, 1, c.steps)
                    : h.runoff_lag_store(runoff_lag::surface_runoff_mm, 1);
    EXPECT_DOUBLE_EQ(waiting, 4);
    if (c.steps > 0) {
      EXPECT_DOUBLE_EQ(s->hru_work.surface_runoff_by_step_mm(c.steps), 6);
    }
  }
}

}  // namespace
}  // namespace velk
