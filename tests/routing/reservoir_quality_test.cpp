// Nutrients and pesticide of a reservoir: settling, chlorophyll-a and Secchi
// depth worked by hand, and the nitrogen, phosphorus and pesticide masses
// closing day by day.
#include "routing/reservoir_quality.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/budget.h"
#include "core/single.h"
#include "model/state/model_state.h"
#include "routing_test_support.h"

namespace velk {
namespace {

using testing::BudgetSide;

// 1000 m3 left after 1000 m3 released over 0.1 ha: the nutrients are mixed
// in 2000 m3 over 1000 m2 of bed.
ReservoirNutrientInputs small_lake() {
  return {.volume_m3 = 1000,
          .outflow_m3 = 1000,
          .surface_area_ha = 0.1,
          .stored = {.organic_n = 0.5,
                     .organic_p = 0.01,
                     .nitrate = 0.3,
                     .ammonia = 0.1,
                     .nitrite = 0.05,
                     .soluble_p = 0.01},
          .inflow = {.organic_n = 0.5,
                     .organic_p = 0.01,
                     .nitrate = 0.1,
                     .ammonia = 0.1,
                     .nitrite = 0.05,
                     .soluble_p = 0.01},
          .n_settling_m_day = 0.2,
          .p_settling_m_day = 0.1,
          .n_settling_theta = 1.05,
          .p_settling_theta = 1.05,
          .air_temperature_c = 20,
          .chla_coef = 1,
          .secchi_coef = 1};
}

double total_n(const ReservoirNutrientMasses& m) {
  return m.organic_n + m.nitrate + m.ammonia + m.nitrite;
}
double total_p(const ReservoirNutrientMasses& m) {
  return m.organic_p + m.soluble_p;
}

void expect_nutrients_close(const ReservoirNutrientInputs& in, const ReservoirNutrientDay& d,
                            std::int32_t reservoir, std::int32_t day) {
  testing::expect_budget_closes(
      {.balance = "reservoir nitrogen",
       .entity = "reservoir",
       .number = reservoir,
       .day = day,
       .terms = {{"inflow_kg", total_n(in.inflow), BudgetSide::in},
                 {"out_kg", total_n(d.out), BudgetSide::out},
                 {"settled_kg", d.n_settled_kg, BudgetSide::out},
                 {"dropped_kg", d.n_dropped_kg, BudgetSide::out},
                 {"stored_before_kg", total_n(in.stored), BudgetSide::storage_before},
                 {"stored_after_kg", total_n(d.stored), BudgetSide::storage_after}},
       .absolute_tolerance = 1e-12});
  testing::expect_budget_closes(
      {.balance = "reservoir phosphorus",
       .entity = "reservoir",
       .number = reservoir,
       .day = day,
       .terms = {{"inflow_kg", total_p(in.inflow), BudgetSide::in},
                 {"out_kg", total_p(d.out), BudgetSide::out},
                 {"settled_kg", d.p_settled_kg, BudgetSide::out},
                 {"dropped_kg", d.p_dropped_kg, BudgetSide::out},
                 {"stored_before_kg", total_p(in.stored), BudgetSide::storage_before},
                 {"stored_after_kg", total_p(d.stored), BudgetSide::storage_after}},
       .absolute_tolerance = 1e-12});
}

TEST(ReservoirNutrients, SettlingChlorophyllAndSecchiDepthWorkedByHand) {
  const ReservoirNutrientDay d = reservoir_nutrient_day(small_lake());
  // Settled shares: phosphorus 0.1 m/day x 1000 m2 / 2000 m3 = 0.05,
  // nitrogen 0.2 x 1000 / 2000 = 0.1. Half of what is left goes out.
  EXPECT_NEAR(d.p_settled_kg, 0.05 * 0.04, 1e-15);
  EXPECT_NEAR(d.n_settled_kg, 0.1 * 1.7, 1e-15);
  EXPECT_NEAR(d.out.organic_p, 0.019 * 0.5, 1e-15);
  EXPECT_NEAR(d.stored.soluble_p, 0.019 * 0.5, 1e-15);
  EXPECT_NEAR(d.out.organic_n, 0.9 * 0.5, 1e-15);
  EXPECT_NEAR(d.out.nitrate, 0.36 * 0.5, 1e-15);
  EXPECT_NEAR(d.stored.ammonia, 0.18 * 0.5, 1e-15);
  EXPECT_NEAR(d.out.nitrite, 0.09 * 0.5, 1e-15);
  // Phosphorus 0.038 kg in 2000 m3 = 19 mg/m3; chlorophyll-a
  // 0.551 x 19^0.76 = 5.16422 mg/m3, 0.0103284 kg in 2000 m3, half of it
  // leaves; Secchi depth 6.35 x 5.16422^-0.473 = 2.92094 m.
  EXPECT_NEAR(d.chla_out_kg, 0.00516422, 1e-8);
  EXPECT_NEAR(d.chlorophyll_a_kg, 0.00516422, 1e-8);
  EXPECT_NEAR(d.secchi_depth_m, 2.92094, 1e-5);
  expect_nutrients_close(small_lake(), d, 1, 1);
}

TEST(ReservoirNutrients, EdgeDaysCloseTheirBudgets) {
  struct Case {
    const char* what;
    void (*change)(ReservoirNutrientInputs&);
    double p_out_kg;  // phosphorus leaving
    double p_settled_kg;
    double secchi_m;
  };
  const Case cases[] = {
      // Below 1 m3 the contents and the day's inflow are dropped; nothing leaves.
      {"almost empty", [](ReservoirNutrientInputs& in) { in.volume_m3 = 0.9; }, 0, 0, 0},
      // Without outflow nothing leaves: the share settled is 0.1 x 1000 / 1000.
      {"no outflow", [](ReservoirNutrientInputs& in) { in.outflow_m3 = 0; }, 0, 0.1 * 0.04, -1},
      // A share above 1 settles everything once.
      {"fast settling",
       [](ReservoirNutrientInputs& in) {
         in.p_settling_m_day = 5;
         in.n_settling_m_day = 5;
       },
       0, 0.04, 0},
      // No phosphorus: no chlorophyll-a and no Secchi depth.
      {"no phosphorus",
       [](ReservoirNutrientInputs& in) {
         in.stored.organic_p = in.stored.soluble_p = 0;
         in.inflow.organic_p = in.inflow.soluble_p = 0;
       },
       0, 0, 0},
      // Against an equilibrium of 0.01 mg/L the temperature option settles
      // 0.1 x 1000 x (0.02 - 0.01) / (0.02 x 2000) = 0.025 of the 0.04 kg.
      {"equilibrium option",
       [](ReservoirNutrientInputs& in) {
         in.temperature_option = true;
         in.p_equilibrium_mg_l = 0.01;
       },
       0.975 * 0.04 * 0.5, 0.025 * 0.04, -1},
  };
  std::int32_t day = 0;
  for (const Case& c : cases) {
    ++day;
    SCOPED_TRACE(c.what);
    ReservoirNutrientInputs in = small_lake();
    c.change(in);
    const ReservoirNutrientDay d = reservoir_nutrient_day(in);
    EXPECT_NEAR(total_p(d.out), c.p_out_kg, 1e-15);
    EXPECT_NEAR(d.p_settled_kg, c.p_settled_kg, 1e-15);
    if (c.secchi_m >= 0) {
      EXPECT_DOUBLE_EQ(d.secchi_depth_m, c.secchi_m);
    }
    expect_nutrients_close(in, d, 1, day);
  }
}

TEST(ReservoirNutrients, TemperatureOptionCorrectsTheVelocity) {
  // At 30 deg C with theta 1.05 and no equilibrium, the share is
  // 0.05 x 1.05^10 = 0.08144473 of the standard option's velocity rule.
  ReservoirNutrientInputs in = small_lake();
  in.temperature_option = true;
  in.air_temperature_c = 30;
  const ReservoirNutrientDay d = reservoir_nutrient_day(in);
  EXPECT_NEAR(d.p_settled_kg, 0.08144473 * 0.04, 1e-10);
  expect_nutrients_close(in, d, 1, 1);
}

class ReservoirQualityCommand : public testing::RoutingTest {};

TEST_F(ReservoirQualityCommand, SettlingPeriodAndLoadsOfTheInflowLocation) {
  const std::int32_t k = command(3, 3, 1, 2);
  current(k);
  reservoir_state& rs = s.reservoir_state;
  rs.volume_m3(1) = 1000;
  s.reservoir_day.outflow_m3 = 1000;
  s.reservoir_day.surface_area_ha = 0.1;
  // Period 1 is November to February: it never applies, period 2 rules.
  rs.settling_period_first_month(1) = 11;
  rs.settling_period_last_month(1) = 2;
  rs.p_settling_rate(1, 1) = 1;
  rs.p_settling_rate(2, 1) = 0.1;
  s.simulation_clock.month = 1;
  load(routed_vars::min_p_kg, 2) = 0.02;
  simulate_reservoir_nutrients(s);
  // 0.02 kg, 0.05 settles, half of the rest leaves.
  EXPECT_NEAR(s.reservoir_day.min_p_out_kg, 0.019 * 0.5, 1e-15);
  EXPECT_NEAR(rs.soluble_p_kg(1), 0.019 * 0.5, 1e-15);
}

ReservoirPesticideInputs pesticide_lake() {
  // Depth 1 m; partition 0.001 m3/g at 0.001 t/m3 makes half dissolved.
  return {.volume_m3 = 1000,
          .outflow_m3 = 100,
          .surface_area_ha = 0.1,
          .sediment_t_m3 = 0.001,
          .water_mg = 1000,
          .bed_mg = 500,
          .inflow_mg = 200,
          .partition_coef_m3_g = 0.001,
          .reaction_rate = 0.1,
          .bed_reaction_rate = 0.02,
          .volatilization_m_day = 0.1,
          .settling_m_day = 0.2,
          .resuspension_m_day = 0.05,
          .mixing_m_day = 0.01,
          .burial_m_day = 0.01,
          .active_bed_depth_m = 0.5};
}

void expect_pesticide_closes(const ReservoirPesticideInputs& in, const ReservoirPesticideDay& d,
                             std::int32_t reservoir, std::int32_t day) {
  testing::expect_budget_closes(
      {.balance = "reservoir pesticide",
       .entity = "reservoir",
       .number = reservoir,
       .day = day,
       .terms = {{"inflow_mg", d.computed ? in.inflow_mg : 0, BudgetSide::in},
                 {"reacted_mg", d.reacted_mg, BudgetSide::out},
                 {"volatilized_mg", d.volatilized_mg, BudgetSide::out},
                 {"bed_reacted_mg", d.bed_reacted_mg, BudgetSide::out},
                 {"buried_mg", d.buried_mg, BudgetSide::out},
                 {"soluble_out_mg", d.soluble_out_mg, BudgetSide::out},
                 {"sorbed_out_mg", d.sorbed_out_mg, BudgetSide::out},
                 {"dropped_mg", d.dropped_mg, BudgetSide::out},
                 {"water_before_mg", in.water_mg, BudgetSide::storage_before},
                 {"bed_before_mg", in.bed_mg, BudgetSide::storage_before},
                 {"water_after_mg", d.water_mg, BudgetSide::storage_after},
                 {"bed_after_mg", d.bed_mg, BudgetSide::storage_after}},
       .absolute_tolerance = 1e-9});
  EXPECT_GE(d.water_mg, 0);
  EXPECT_GE(d.bed_mg, 0);
}

TEST(ReservoirPesticide, TransfersWorkedByHand) {
  const ReservoirPesticideDay d = reservoir_pesticide_day(pesticide_lake());
  ASSERT_TRUE(d.computed);
  // 1200 in the water: 120 react, then 1080 x 0.5 x 0.1 / 1 volatilise,
  // 1026 x 0.5 x 0.2 settle (bed 602.6), 0.05 x 602.6 / 0.5 resuspend.
  EXPECT_NEAR(d.reacted_mg, 120, 1e-12);
  EXPECT_NEAR(d.volatilized_mg, 54, 1e-12);
  EXPECT_NEAR(d.settled_mg, 102.6, 1e-12);
  EXPECT_NEAR(d.resuspended_mg, 60.26, 1e-12);
  // Water 983.66, bed 542.34: diffusion (542.34 / (520.8 x 0.5) - 491.83)
  // x 0.01 = -4.8975 moves from the water to the bed.
  EXPECT_NEAR(d.diffused_mg, -4.897472, 1e-5);
  expect_pesticide_closes(pesticide_lake(), d, 1, 1);
}

TEST(ReservoirPesticide, EdgeDaysKeepMassesAndClose) {
  struct Case {
    const char* what;
    void (*change)(ReservoirPesticideInputs&);
  };
  const Case cases[] = {
      {"one cubic metre keeps its state", [](ReservoirPesticideInputs& in) { in.volume_m3 = 1; }},
      {"all dissolved", [](ReservoirPesticideInputs& in) { in.partition_coef_m3_g = 0; }},
      {"huge diffusion from the bed",
       [](ReservoirPesticideInputs& in) {
         in.water_mg = 0;
         in.inflow_mg = 0;
         in.resuspension_m_day = 0;
         in.mixing_m_day = 1e6;
       }},
      {"huge diffusion into the bed", [](ReservoirPesticideInputs& in) { in.mixing_m_day = 1e6; }},
      {"fast rates",
       [](ReservoirPesticideInputs& in) {
         in.reaction_rate = 3;
         in.bed_reaction_rate = 2;
         in.burial_m_day = 10;
       }},
      {"no surface area nor bed",
       [](ReservoirPesticideInputs& in) {
         in.surface_area_ha = 0;
         in.active_bed_depth_m = 0;
       }},
      {"long release", [](ReservoirPesticideInputs& in) { in.outflow_m3 = 5000; }},
  };
  std::int32_t day = 0;
  for (const Case& c : cases) {
    ++day;
    SCOPED_TRACE(c.what);
    ReservoirPesticideInputs in = pesticide_lake();
    c.change(in);
    const ReservoirPesticideDay d = reservoir_pesticide_day(in);
    expect_pesticide_closes(in, d, 1, day);
  }
  ReservoirPesticideInputs in = pesticide_lake();
  in.volume_m3 = 1;
  EXPECT_FALSE(reservoir_pesticide_day(in).computed);
  in = pesticide_lake();
  in.partition_coef_m3_g = 0;
  const ReservoirPesticideDay dissolved = reservoir_pesticide_day(in);
  EXPECT_EQ(dissolved.settled_mg, 0);
  EXPECT_EQ(dissolved.sorbed_out_mg, 0);
  in = pesticide_lake();
  in.water_mg = in.inflow_mg = 0;
  in.resuspension_m_day = 0;
  in.mixing_m_day = 1e6;
  // An empty water column over 500 mg in the bed: the whole bed diffuses up.
  EXPECT_NEAR(reservoir_pesticide_day(in).diffused_mg, 500, 1e-9);
  in.mixing_m_day = 1e6;
  in = pesticide_lake();
  in.mixing_m_day = 1e6;
  // The other way the whole water column (after its outflow-free transfers) goes down.
  const ReservoirPesticideDay down = reservoir_pesticide_day(in);
  EXPECT_NEAR(down.diffused_mg, -983.66, 1e-9);
  EXPECT_EQ(down.soluble_out_mg, 0);
}

}  // namespace
}  // namespace velk
