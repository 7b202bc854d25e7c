// Automatic irrigation of an HRU from its aquifers or from outside the
// watershed, and the month's consumptive water use of its pond and aquifers.
#include "land/irrigation_water_use.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/state/hru_operation_slots.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t shallow = code_value(IrrigationSource::shallow_aquifer);
constexpr std::int32_t outside = code_value(IrrigationSource::outside_watershed);

TEST(AutoIrrigationTrigger, FiresOnlyPastItsThreshold) {
  struct Case {
    const char* name;
    AutoIrrigationTrigger trigger;
    bool fires;
  };
  const Case cases[] = {
      {"stress at the threshold",
       {.trigger = 1, .threshold = 0.8, .water_stress_factor = 0.8},
       false},
      {"stress below the threshold",
       {.trigger = 1, .threshold = 0.8, .water_stress_factor = 0.79},
       true},
      {"deficit at the threshold",
       {.trigger = 2, .threshold = 30, .profile_awc_mm = 100, .soil_water_mm = 70},
       false},
      {"deficit above the threshold",
       {.trigger = 2, .threshold = 30, .profile_awc_mm = 100, .soil_water_mm = 69.5},
       true},
      {"every day", {.trigger = 3}, true},
      {"no trigger", {.trigger = 0, .threshold = 2, .water_stress_factor = 0}, false},
      {"unknown trigger", {.trigger = 4, .threshold = 2, .water_stress_factor = 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(auto_irrigation_fires(c.trigger), c.fires) << c.name;
}

// HRU 1 (10 ha, subbasin 1) irrigates itself every day from subbasin 2,
// whose HRUs 2 (5 ha) and 3 (15 ha) hold 60 and 40 mm of shallow water; the
// profile holds 100 mm, an event gives at most 30 mm.
std::unique_ptr<ModelState> auto_irrigated_hru(std::int32_t source_code) {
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
  h.ProfileAWC(1) = 100;
  h.auto_irrigation_trigger(1) = 3;
  h.auto_irrigation_interval(1) = 1;
  h.auto_irrigation_day_counter(1) = 1;
  h.auto_irrigation_max_mm(1) = 30;
  h.auto_irrigation_efficiency(1) = 1;
  h.irrsc(1) = source_code;
  h.irrno(1) = 2;
  return s;
}

double shallow_m3(const ModelState& s) {
  return 10 * (s.hru_state.area_ha(2) * s.hru_state.SA_ST(2) +
               s.hru_state.area_ha(3) * s.hru_state.SA_ST(3));
}

TEST(AutoIrrigation, HalfEfficiencyTakesTwiceTheAppliedWater) {
  auto s = auto_irrigated_hru(shallow);
  hru_state& h = s->hru_state;
  h.auto_irrigation_efficiency(1) = 0.5;
  h.auto_irrigation_runoff_fraction(1) = 0.2;
  const double before_m3 = shallow_m3(*s);
  auto_irrigate_hru(*s, 1);
  // 9000 m3 in store give at most 4500 m3, 45 mm over HRU 1; the event gives
  // 30 mm, 24 to the soil and 6 running off, and costs the source 6000 m3,
  // shared 1:2 by the stored volumes of HRUs 2 and 3.
  EXPECT_DOUBLE_EQ(h.IRR(1), 24);
  EXPECT_DOUBLE_EQ(h.irrigation_runoff_mm(1), 6);
  EXPECT_NEAR(h.SA_IRR(2), 40, 1e-12);
  EXPECT_NEAR(h.SA_IRR(3), 80.0 / 3, 1e-12);
  const double applied_m3 = 10 * h.area_ha(1) * (h.IRR(1) + h.irrigation_runoff_mm(1));
  testing::expect_budget_closes(Budget{
      .balance = "automatic irrigation water",
      .entity = "HRU",
      .number = 1,
      .day = 100,
      .terms = {{"source_before_m3", before_m3, BudgetSide::storage_before},
                {"source_after_m3", shallow_m3(*s), BudgetSide::storage_after},
                {"applied_m3", applied_m3, BudgetSide::out},
                {"efficiency_loss_m3", applied_m3, BudgetSide::out}},
      .absolute_tolerance = 1e-8,
  });
}

TEST(AutoIrrigation, SourceLimitsTheDepth) {
  struct Case {
    const char* name;
    std::int32_t code;
    double shallow_2_mm;
    double efficiency;
    double applied_mm;
  };
  // The source holds 500 m3 (5 mm over HRU 1) in the first two cases; at
  // efficiency 0.5 it can give 2.5 mm and loses all it holds. Outside the
  // watershed the maximum per event applies.
  const Case cases[] = {
      {"small shallow store", shallow, 10, 1, 5},
      {"small store at half efficiency", shallow, 10, 0.5, 2.5},
      {"outside the watershed", outside, 10, 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = auto_irrigated_hru(c.code);
    hru_state& h = s->hru_state;
    h.SA_ST(2) = c.shallow_2_mm;
    h.SA_ST(3) = 0;
    h.auto_irrigation_efficiency(1) = c.efficiency;
    auto_irrigate_hru(*s, 1);
    EXPECT_NEAR(h.IRR(1), c.applied_mm, 1e-12);
    if (c.code == shallow) {
      EXPECT_NEAR(h.SA_ST(2), 0, 1e-12);
      EXPECT_NEAR(h.SA_IRR(2), 10, 1e-12);
    } else {
      EXPECT_DOUBLE_EQ(h.SA_ST(2), 10);
    }
  }
}

TEST(AutoIrrigation, IntervalCountsTriggeredDaysOnly) {
  auto s = auto_irrigated_hru(outside);
  hru_state& h = s->hru_state;
  h.auto_irrigation_trigger(1) = 1;
  h.auto_irrigation_threshold(1) = 0.5;
  h.auto_irrigation_interval(1) = 3;
  h.auto_irrigation_day_counter(1) = 3;  // as the operation leaves it
  // Stress below the threshold triggers; day 3 has none and does not count.
  const std::vector<double> stress = {0.2, 0.2, 0.9, 0.2, 0.2, 0.2, 0.2, 0.2};
  std::vector<int> irrigated;
  for (std::size_t day = 0; day < stress.size(); ++day) {
    h.water_stress_factor(1) = stress[day];
    h.IRR(1) = 0;
    auto_irrigate_hru(*s, 1);
    if (h.IRR(1) > 0) irrigated.push_back(static_cast<int>(day) + 1);
  }
  EXPECT_EQ(irrigated, (std::vector<int>{1, 5, 8}));
}

TEST(AutoIrrigation, NoSourceHruGivesNoWater) {
  auto s = auto_irrigated_hru(shallow);
  s->hru_state.irrno(1) = 9;  // no HRU lies in subbasin 9
  auto_irrigate_hru(*s, 1);
  EXPECT_EQ(s->hru_state.IRR(1), 0);
  EXPECT_EQ(s->hru_state.auto_irrigation_day_counter(1), 1);
}

// One HRU in a subbasin of 200 ha (half of a 400 ha watershed): 2000 m3 per
// mm over the subbasin.
std::unique_ptr<ModelState> water_user() {
  auto s = testing::small_state({.hrus = 1, .subbasins = 1});
  s->hru_state.subbasin(1) = 1;
  s->subbasin_state.watershed_fraction(1) = 0.5;
  s->watershed_constants.area_ha = 400;
  s->simulation_clock.month = 7;
  s->hru_state.pond_volume_m3(1) = 1500;
  s->hru_state.SA_ST(1) = 10;
  s->hru_state.DA_ST(1) = 5;
  return s;
}

TEST(WaterUse, TakesTheMonthsUseFromPondAndAquifers) {
  struct Case {
    const char* name;
    double pond, shallow, deep;  // 10^4 m3 per day
    double pond_after_m3, shallow_after_mm, deep_after_mm, addition_mm;
  };
  const Case cases[] = {
      {"withdrawals", 0.1, 0.2, 0.4, 500, 9, 3, 0},
      {"more than the stores hold", 1, 5, 5, 0, 0, 0, 0},
      {"negative aquifer use", 0, -0.2, -0.4, 1500, 10, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = water_user();
    hru_state& h = s->hru_state;
    h.pond_withdrawal(1, 7) = c.pond;
    h.shallow_aquifer_withdrawal(1, 7) = c.shallow;
    h.deep_aquifer_withdrawal(1, 7) = c.deep;
    withdraw_hru_water_use(*s, 1);
    EXPECT_DOUBLE_EQ(h.pond_volume_m3(1), c.pond_after_m3);
    EXPECT_DOUBLE_EQ(h.SA_ST(1), c.shallow_after_mm);
    EXPECT_DOUBLE_EQ(h.DA_ST(1), c.deep_after_mm);
    EXPECT_DOUBLE_EQ(h.water_use_aquifer_addition_mm(1), c.addition_mm);
  }
}

TEST(WaterUse, SubbasinOfNoAreaLeavesTheAquifers) {
  auto s = water_user();
  s->subbasin_state.watershed_fraction(1) = 0;
  s->hru_state.shallow_aquifer_withdrawal(1, 7) = 0.2;
  s->hru_state.deep_aquifer_withdrawal(1, 7) = 0.2;
  withdraw_hru_water_use(*s, 1);
  EXPECT_DOUBLE_EQ(s->hru_state.SA_ST(1), 10);
  EXPECT_DOUBLE_EQ(s->hru_state.DA_ST(1), 5);
}

}  // namespace
}  // namespace velk
