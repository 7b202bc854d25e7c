// In-stream algae, nitrogen, phosphorus, CBOD and oxygen kinetics: oxygen
// saturation against the published table, single rate laws worked by hand,
// the nitrogen and phosphorus of a reach closing day by day, the kept input
// rates, hourly rates over the step's hours and the reach without depth.
#include "routing/instream_kinetics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "../support/budget.h"
#include "reach_quality_fixture.h"
#include "routing/reach_routing.h"

namespace velk {
namespace {

namespace v = routed_vars;
using testing::BudgetSide;

// Dissolved-oxygen saturation of fresh water at 1 atm (standard methods
// table of the oxygen solubility, mg/l).
TEST(OxygenSaturation, MatchesThePublishedTable) {
  struct Row {
    double temperature_c;
    double saturation_mg_l;
  };
  const Row table[] = {{0, 14.621}, {5, 12.770}, {10, 11.288}, {15, 10.084},
                       {20, 9.092}, {25, 8.263}, {30, 7.559},  {35, 6.950}};
  for (const Row& row : table) {
    EXPECT_NEAR(oxygen_saturation_mg_l(row.temperature_c), row.saturation_mg_l, 0.003)
        << row.temperature_c << " deg C";
  }
}

StreamQualityConstants test_constants() {
  return {.chla_to_algae_ratio = 50,
          .algal_n_fraction = 0.08,
          .algal_p_fraction = 0.015,
          .o2_production_per_algal_growth = 1.6,
          .o2_uptake_per_algal_respiration = 2,
          .o2_uptake_per_nh3_oxidation = 3.5,
          .o2_per_no2_oxidized = 1.07,
          .photosynthetic_light_fraction = 0.3,
          .light_half_saturation = 0.045,
          .n_half_saturation = 0.02,
          .p_half_saturation = 0.025,
          .light_extinction_nonalgal = 1,
          .light_extinction_linear = 0.03,
          .light_extinction_nonlinear = 0.054,
          .algal_n_preference = 0.5,
          .algal_growth_option = 2};
}

// One rate law at a time, in the dark (no growth): the product of each
// transformation is kept also where its pool was empty.
// The daily extinction skips the power whenever the algal coefficients are
// 0 or more; over coefficients of every sign (and 0, -0, NaN and infinity)
// and algae from none to infinite, it gives the bits of the lesser of the
// non-algal value and the full extinction.
TEST(DailyKinetics, DailyExtinctionIsTheLesserOfTheNonAlgalAndTheFullValue) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double coefficients[] = {0, -0.0, 1e-300, 0.0088, 0.054, 2, 1e300, inf, -0.0088, -inf, nan};
  const double nonalgal[] = {0, -0.0, 0.1, 1.7, -0.5, inf, -inf, nan};
  const double ratios[] = {50, 0, -20};
  const double algae[] = {0, -0.0, 1e-9, 1e-6, 2e-8, 0.01, 3.5, 1e5, 1e300, inf, -1, -inf, nan};
  for (double k0 : nonalgal) {
    for (double k1 : coefficients) {
      for (double k2 : coefficients) {
        for (double ratio : ratios) {
          const StreamQualityConstants c{.chla_to_algae_ratio = ratio,
                                         .light_extinction_nonalgal = k0,
                                         .light_extinction_linear = k1,
                                         .light_extinction_nonlinear = k2};
          for (double a : algae) {
            const double plain = std::min(k0, light_extinction(c, a));
            const double fast = daily_light_extinction(c, a);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(plain))
                << "k0 " << k0 << " k1 " << k1 << " k2 " << k2 << " ratio " << ratio << " algae "
                << a;
          }
        }
      }
    }
  }
}

TEST(DailyKinetics, SingleRateLawsWorkedByHand) {
  struct Case {
    std::string name;
    ReachKineticRates rates;
    ReachQuality mixed;
    double time_days;
    double temperature_c;
    double depth_m;
    double ReachQuality::*result;
    double expected;
  };
  // F = 1 - exp(-0.6 x 8) = 0.991770 inhibits nitrification at 8 mg/l of oxygen;
  // 1.047^10 = 1.582949.
  const Case cases[] = {
      {"hydrolysis half a day",
       {.organic_n_hydrolysis = 0.2},
       {.organic_n = 2, .ammonium = 1},
       0.5,
       20,
       1,
       &ReachQuality::organic_n,
       1.8},
      {"hydrolysis product",
       {.organic_n_hydrolysis = 0.2},
       {.organic_n = 2, .ammonium = 1},
       0.5,
       20,
       1,
       &ReachQuality::ammonium,
       1.2},
      {"hydrolysis at 30 deg C",
       {.organic_n_hydrolysis = 0.2},
       {.organic_n = 2, .ammonium = 1},
       1,
       30,
       1,
       &ReachQuality::organic_n,
       2 - 0.2 * 1.582949 * 2},
      {"ammonium oxidised",
       {.ammonium_oxidation = 0.5},
       {.ammonium = 1, .oxygen = 8},
       1,
       20,
       1,
       &ReachQuality::ammonium,
       1 - 0.5 * 0.991770},
      {"nitrite from ammonium into an empty pool",
       {.ammonium_oxidation = 0.5},
       {.ammonium = 1, .oxygen = 8},
       1,
       20,
       1,
       &ReachQuality::nitrite,
       0.5 * 0.991770},
      {"nitrate from nitrite into an empty pool",
       {.nitrite_oxidation = 0.4},
       {.nitrite = 1, .oxygen = 8},
       1,
       20,
       1,
       &ReachQuality::nitrate,
       0.4 * 0.991770},
      {"organic P mineralised",
       {.organic_p_mineralization = 0.3},
       {.organic_p = 1},
       1,
       20,
       1,
       &ReachQuality::organic_p,
       0.7},
      {"soluble P into an empty pool",
       {.organic_p_mineralization = 0.3},
       {.organic_p = 1},
       1,
       20,
       1,
       &ReachQuality::soluble_p,
       0.3},
      {"respired algae into empty organic N",
       {.algal_respiration = 0.1},
       {.algae = 10},
       1,
       20,
       1,
       &ReachQuality::organic_n,
       0.08},
      {"respired algae into empty organic P",
       {.algal_respiration = 0.1},
       {.algae = 10},
       1,
       20,
       1,
       &ReachQuality::organic_p,
       0.015},
      {"respired algae",
       {.algal_respiration = 0.1},
       {.algae = 10},
       1,
       20,
       1,
       &ReachQuality::algae,
       9},
      {"algae settling 2 m deep",
       {.algae_settling = 0.4},
       {.algae = 10},
       1,
       20,
       2,
       &ReachQuality::algae,
       8},
      {"organic N settling",
       {.organic_n_settling = 0.1},
       {.organic_n = 1},
       1,
       20,
       1,
       &ReachQuality::organic_n,
       0.9},
      {"bed ammonium 2 m deep",
       {.benthic_nh4_source = 4},
       {},
       1,
       20,
       2,
       &ReachQuality::ammonium,
       0.002},
      {"bed phosphorus 2 m deep",
       {.benthic_p_source = 4},
       {},
       1,
       20,
       2,
       &ReachQuality::soluble_p,
       0.002},
  };
  for (const Case& c : cases) {
    const KineticsResult r = qual2e_day_kinetics({.mixed = c.mixed,
                                                  .rates = c.rates,
                                                  .constants = test_constants(),
                                                  .water_temperature_c = c.temperature_c,
                                                  .depth_m = c.depth_m,
                                                  .time = c.time_days});
    EXPECT_NEAR(r.after.*c.result, c.expected, 1e-6) << c.name;
  }
}

// Algal growth by the growth options in clear water (no extinction), a
// 24-hour day whose light intensity equals the half-saturation: the light
// factor is 24 x 0.92/24 x 1/2 = 0.46; fN = 1/2 (half-saturation equal to the
// ammonium and nitrate), fP = 3/4. One day at a growth of 1 per day.
TEST(DailyKinetics, GrowthByOption) {
  struct Case {
    int option;
    ReachQuality nutrients;
    double expected_algae;
  };
  const ReachQuality some = {.algae = 1, .ammonium = 0.1, .nitrate = 0.1, .soluble_p = 0.3};
  const ReachQuality no_n = {.algae = 1, .soluble_p = 0.3};
  const Case cases[] = {
      {1, some, 1 + 0.46 * 0.5 * 0.75},
      {2, some, 1 + 0.46 * 0.5},
      {3, some, 1 + 2 * 0.46 / (2 + 4.0 / 3)},
      {3, no_n, 1},
      {4, some, 1},
  };
  for (const Case& c : cases) {
    StreamQualityConstants k = test_constants();
    k.algal_growth_option = c.option;
    k.light_extinction_nonalgal = 0;
    k.light_extinction_linear = 0;
    k.light_extinction_nonlinear = 0;
    k.n_half_saturation = 0.2;
    k.p_half_saturation = 0.1;
    k.photosynthetic_light_fraction = 0.3;
    k.light_half_saturation = 0.3;  // the intensity 0.3 x 24 MJ/m2 over 24 h
    const KineticsResult r = qual2e_day_kinetics({.mixed = c.nutrients,
                                                  .rates = {.algal_max_growth = 1},
                                                  .constants = k,
                                                  .water_temperature_c = 20,
                                                  .depth_m = 1,
                                                  .time = 1,
                                                  .day_length_h = 24,
                                                  .light_mj_m2 = 24});
    EXPECT_NEAR(r.after.algae, c.expected_algae, 1e-6) << "option " << c.option;
  }
}

// Oxygen: saturation lowered by 10 % for the bed's demand, then reaerated at
// the reach's own rate of 5 a day: x + 0.01 x 5 x (DOsat - x) with x = 0.9 DOsat.
// Daily reaeration runs at 1 per day whatever the reach's rate: at 20 deg C
// the bed demand of 10 leaves x = 0.9 DOsat, and DO = x + 0.01 x 1 x (DOsat - x)
// = 0.901 DOsat (the reach's rate of 5 would give 0.905 DOsat).
TEST(DailyKinetics, ReaerationRunsAtOnePerDay) {
  const KineticsResult r =
      qual2e_day_kinetics({.mixed = {.oxygen = 6},
                           .rates = {.reaeration = 5, .benthic_oxygen_demand = 10},
                           .constants = test_constants(),
                           .water_temperature_c = 20,
                           .depth_m = 1,
                           .time = 1});
  const double dosat = oxygen_saturation_mg_l(20);
  EXPECT_NEAR(r.after.oxygen, 0.901 * dosat, 1e-5);
}

// In the dark at 20 deg C, algae of 10 mg/l respiring at 0.4 a day over a
// whole day keep 10 - 4 = 6 mg/l, and organic N receives their nitrogen,
// 0.08 x 0.4 x 10 = 0.32 mg/l: algal N 0.8 = 0.08 x 6 + 0.32. Organic P
// receives 0.015 x 0.4 x 10 = 0.06 mg/l. Respiring the organic pools at
// 1 per day instead would make 0.08 x 0.6 x 10 = 0.48 mg/l of nitrogen.
TEST(DailyKinetics, RespiredAlgaeFeedOrganicNutrientsAtTheSameRate) {
  const StreamQualityConstants c = test_constants();
  const KineticsResult r = qual2e_day_kinetics({.mixed = {.algae = 10, .cbod = 1, .oxygen = 8},
                                                .rates = {.algal_respiration = 0.4},
                                                .constants = c,
                                                .water_temperature_c = 20,
                                                .depth_m = 1,
                                                .time = 1});
  EXPECT_NEAR(r.after.algae, 6, 1e-12);
  EXPECT_NEAR(r.after.organic_n, 0.32, 1e-12);
  EXPECT_NEAR(r.after.organic_p, 0.06, 1e-12);
  EXPECT_NEAR(c.algal_n_fraction * r.after.algae + r.after.organic_n, 0.8, 1e-12);
}

class ReachKinetics : public testing::ReachQualityTest {
 protected:
  ReachKinetics() {
    s.basin_parameters.instream_water_quality = 1;
    reach_state& rs = s.reach_state;
    rs.ammonium_oxidation_rate(1) = 0.3;
    rs.nitrite_oxidation_rate(1) = 0.5;
    rs.organic_n_hydrolysis_rate(1) = 0.2;
    rs.organic_p_mineralization_rate(1) = 0.3;
    rs.cbod_decay_rate(1) = 0.5;
    rs.reaeration_rate(1) = 5;
  }
  // Inflow concentrations (mg/l) of the location's water as loads (kg).
  void inflow(double water_m3, const ReachQuality& c, double chla_mg_l) {
    load(v::water_m3, 2) = water_m3;
    load(v::org_n_kg, 2) = c.organic_n * water_m3 / 1000;
    load(v::nh4_kg, 2) = c.ammonium * water_m3 / 1000;
    load(v::no2_kg, 2) = c.nitrite * water_m3 / 1000;
    load(v::no3_kg, 2) = c.nitrate * water_m3 / 1000;
    load(v::org_p_kg, 2) = c.organic_p * water_m3 / 1000;
    load(v::min_p_kg, 2) = c.soluble_p * water_m3 / 1000;
    load(v::cbod_kg, 2) = c.cbod * water_m3 / 1000;
    load(v::disox_kg, 2) = c.oxygen * water_m3 / 1000;
    load(v::chla_kg, 2) = chla_mg_l * water_m3 / 1000;
  }
  // Algal biomass (kg) of a chlorophyll-a load (kg).
  double algae_kg(double chla_kg) const {
    return 1000 * chla_kg / s.stream_quality_parameters.chla_to_algae_ratio;
  }
  double stored_n_kg() const {
    const reach_state& rs = s.reach_state;
    const double a1 = s.stream_quality_parameters.algal_n_fraction;
    return 0.001 * rs.storage_m3(1) *
           (rs.organic_n_mg_l(1) + rs.ammonium_mg_l(1) + rs.nitrite_mg_l(1) + rs.nitrate_mg_l(1) +
            a1 * rs.algae_mg_l(1));
  }
  double stored_p_kg() const {
    const reach_state& rs = s.reach_state;
    const double a2 = s.stream_quality_parameters.algal_p_fraction;
    return 0.001 * rs.storage_m3(1) *
           (rs.organic_p_mg_l(1) + rs.soluble_p_mg_l(1) + a2 * rs.algae_mg_l(1));
  }
};

// Without settling or bed sources, hydrolysis, nitrification, mineralisation,
// algal uptake and respiration only move nitrogen and phosphorus between
// pools: in + stored before = out + stored after, day by day. The first day
// brings no organic N, nitrate or soluble P, so the products of respiration,
// nitrification and mineralisation land in empty pools.
TEST_F(ReachKinetics, NitrogenAndPhosphorusCloseThroughTheReachEveryDay) {
  current(command(command_code::route, 3, 1, 2, 0.1));
  const double keep = 0.9;
  const double a1 = s.stream_quality_parameters.algal_n_fraction;
  const double a2 = s.stream_quality_parameters.algal_p_fraction;
  struct Day {
    double water_m3;
    ReachQuality c;
    double chla_mg_l;
  };
  const Day days[] = {
      {60000, {.ammonium = 1, .nitrite = 0.5, .organic_p = 0.4, .cbod = 3, .oxygen = 8}, 0.5},
      {90000,
       {.organic_n = 2,
        .ammonium = 1,
        .nitrite = 0.2,
        .nitrate = 2,
        .organic_p = 0.3,
        .soluble_p = 0.4,
        .cbod = 3,
        .oxygen = 8},
       0.5},
      {30000,
       {.organic_n = 1,
        .ammonium = 0.5,
        .nitrite = 0.1,
        .nitrate = 3,
        .organic_p = 0.2,
        .soluble_p = 0.5,
        .cbod = 2,
        .oxygen = 9},
       0.2},
      {150000,
       {.organic_n = 3,
        .ammonium = 2,
        .nitrite = 0.3,
        .nitrate = 1,
        .organic_p = 0.5,
        .soluble_p = 0.3,
        .cbod = 4,
        .oxygen = 7},
       1},
      {20000,
       {.organic_n = 0.5,
        .ammonium = 0.2,
        .nitrite = 0.05,
        .nitrate = 4,
        .organic_p = 0.1,
        .soluble_p = 0.6,
        .cbod = 1,
        .oxygen = 10},
       0.1},
  };
  int day = 0;
  for (const Day& d : days) {
    s.simulation_clock.day = ++day;
    inflow(d.water_m3, d.c, d.chla_mg_l);
    const double n_in = keep * (load(v::org_n_kg, 2) + load(v::nh4_kg, 2) + load(v::no2_kg, 2) +
                                load(v::no3_kg, 2));
    const double p_in = keep * (load(v::org_p_kg, 2) + load(v::min_p_kg, 2));
    const double algae_in = keep * algae_kg(load(v::chla_kg, 2));
    const double n_before = stored_n_kg();
    const double p_before = stored_p_kg();
    route_reach(s);
    ASSERT_GT(s.reach_day.flow_depth_m, 0) << "day " << day;
    const double algae_out = algae_kg(load(v::chla_kg, 3));
    testing::expect_budget_closes(
        {.balance = "reach nitrogen",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"dissolved_and_organic_in_kg", n_in, BudgetSide::in},
                   {"algal_n_in_kg", a1 * algae_in, BudgetSide::in},
                   {"organic_n_out_kg", load(v::org_n_kg, 3), BudgetSide::out},
                   {"ammonium_out_kg", load(v::nh4_kg, 3), BudgetSide::out},
                   {"nitrite_out_kg", load(v::no2_kg, 3), BudgetSide::out},
                   {"nitrate_out_kg", load(v::no3_kg, 3), BudgetSide::out},
                   {"algal_n_out_kg", a1 * algae_out, BudgetSide::out},
                   {"stored_before_kg", n_before, BudgetSide::storage_before},
                   {"stored_after_kg", stored_n_kg(), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-6,
         .relative_tolerance = 1e-9});
    testing::expect_budget_closes(
        {.balance = "reach phosphorus",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"organic_and_soluble_in_kg", p_in, BudgetSide::in},
                   {"algal_p_in_kg", a2 * algae_in, BudgetSide::in},
                   {"organic_p_out_kg", load(v::org_p_kg, 3), BudgetSide::out},
                   {"soluble_p_out_kg", load(v::min_p_kg, 3), BudgetSide::out},
                   {"algal_p_out_kg", a2 * algae_out, BudgetSide::out},
                   {"stored_before_kg", p_before, BudgetSide::storage_before},
                   {"stored_after_kg", stored_p_kg(), BudgetSide::storage_after}},
         .absolute_tolerance = 1e-6,
         .relative_tolerance = 1e-9});
  }
  // The transformations did act: the first day's nitrite became nitrate.
  EXPECT_GT(s.reach_state.nitrate_mg_l(1), 0);
}

// With settling and bed sources the kinetics report what leaves for and
// comes from the bed: mixed + from the bed = after + settled, for nitrogen
// and phosphorus (algae carry their N and P shares), over several days of a
// reach whose water is renewed by half each day.
TEST(DailyKinetics, SettlingAndBedSourcesCloseTheNutrientBudget) {
  const StreamQualityConstants c = test_constants();
  const ReachKineticRates rates = {.algae_settling = 0.3,
                                   .benthic_p_source = 5,
                                   .benthic_nh4_source = 20,
                                   .organic_n_settling = 0.05,
                                   .organic_p_settling = 0.05,
                                   .ammonium_oxidation = 0.3,
                                   .nitrite_oxidation = 0.5,
                                   .organic_n_hydrolysis = 0.2,
                                   .organic_p_mineralization = 0.3,
                                   .algal_max_growth = 2,
                                   .algal_respiration = 0.1};
  const ReachQuality inflow = {.algae = 8,
                               .organic_n = 1.5,
                               .ammonium = 0.8,
                               .nitrite = 0.1,
                               .nitrate = 2,
                               .organic_p = 0.3,
                               .soluble_p = 0.4,
                               .cbod = 2,
                               .oxygen = 8};
  ReachQuality reach{};
  for (int day = 1; day <= 6; ++day) {
    ReachQuality mixed{};
    auto half = [](double a, double b) { return 0.5 * a + 0.5 * b; };
    mixed = {.algae = half(reach.algae, inflow.algae),
             .organic_n = half(reach.organic_n, inflow.organic_n),
             .ammonium = half(reach.ammonium, inflow.ammonium),
             .nitrite = half(reach.nitrite, inflow.nitrite),
             .nitrate = half(reach.nitrate, inflow.nitrate),
             .organic_p = half(reach.organic_p, inflow.organic_p),
             .soluble_p = half(reach.soluble_p, inflow.soluble_p),
             .cbod = half(reach.cbod, inflow.cbod),
             .oxygen = half(reach.oxygen, inflow.oxygen)};
    const KineticsResult r = qual2e_day_kinetics({.mixed = mixed,
                                                  .rates = rates,
                                                  .constants = c,
                                                  .water_temperature_c = 12,
                                                  .depth_m = 0.8,
                                                  .time = 0.75,
                                                  .day_length_h = 11,
                                                  .light_mj_m2 = 18});
    const ReachQuality& a = r.after;
    const double n_before = mixed.organic_n + mixed.ammonium + mixed.nitrite + mixed.nitrate +
                            c.algal_n_fraction * mixed.algae;
    const double n_after =
        a.organic_n + a.ammonium + a.nitrite + a.nitrate + c.algal_n_fraction * a.algae;
    testing::expect_budget_closes(
        {.balance = "reach water nitrogen (mg/l)",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"bed_ammonium", r.benthic_ammonium, BudgetSide::in},
                   {"algal_n_settled", c.algal_n_fraction * r.algae_settled, BudgetSide::out},
                   {"organic_n_settled", r.organic_n_settled, BudgetSide::out},
                   {"mixed", n_before, BudgetSide::storage_before},
                   {"after", n_after, BudgetSide::storage_after}},
         .absolute_tolerance = 1e-12});
    const double p_before = mixed.organic_p + mixed.soluble_p + c.algal_p_fraction * mixed.algae;
    const double p_after = a.organic_p + a.soluble_p + c.algal_p_fraction * a.algae;
    testing::expect_budget_closes(
        {.balance = "reach water phosphorus (mg/l)",
         .entity = "reach",
         .number = 1,
         .day = day,
         .terms = {{"bed_p", r.benthic_p, BudgetSide::in},
                   {"algal_p_settled", c.algal_p_fraction * r.algae_settled, BudgetSide::out},
                   {"organic_p_settled", r.organic_p_settled, BudgetSide::out},
                   {"mixed", p_before, BudgetSide::storage_before},
                   {"after", p_after, BudgetSide::storage_after}},
         .absolute_tolerance = 1e-12});
    EXPECT_GT(r.algae_settled, 0);
    reach = a;
  }
}

// A day without water leaves the rates as read; the first day with water
// sets the watershed's respiration rate and the reach's reaeration rate to
// 1 per day, and they stay so. With the bed demand of 10 at 20 deg C the
// oxygen is 0.901 DOsat on every computed day.
TEST_F(ReachKinetics, FirstDayWithWaterSetsRespirationAndReaerationToOne) {
  s.stream_quality_parameters.algal_respiration_rate = 0.4;
  s.reach_state.benthic_oxygen_demand(1) = 10;
  s.reach_state.cbod_decay_rate(1) = 0;
  s.reach_state.ammonium_oxidation_rate(1) = 0;
  s.reach_state.nitrite_oxidation_rate(1) = 0;
  s.hru_state.TMP_AV(1) = 20;
  s.simulation_clock.day = 1;
  inflow(0.00005, {.oxygen = 8}, 0);
  simulate_reach_quality_qual2e_daily(s);
  EXPECT_EQ(s.reach_state.reaeration_rate(1), 5);
  EXPECT_EQ(s.stream_quality_parameters.algal_respiration_rate, 0.4);
  for (int day = 2; day <= 3; ++day) {
    s.simulation_clock.day = day;
    inflow(50000, {.oxygen = 8}, 0);
    route_reach(s);
    EXPECT_EQ(s.reach_state.reaeration_rate(1), 1.0) << "day " << day;
    EXPECT_EQ(s.stream_quality_parameters.algal_respiration_rate, 1.0) << "day " << day;
    EXPECT_NEAR(s.reach_state.dissolved_oxygen_mg_l(1), 0.901 * oxygen_saturation_mg_l(20), 1e-5)
        << "day " << day;
  }
}

// A reach with inflow but no depth keeps the mixture: the rate laws, which
// divide by the depth, are skipped and nothing becomes NaN.
TEST_F(ReachKinetics, ReachWithoutDepthKeepsTheMixture) {
  reach_state& rs = s.reach_state;
  rs.nitrate_mg_l(1) = 2;
  rs.organic_n_mg_l(1) = 1;
  s.reach_day.storage_start_m3 = 1000;
  s.reach_day.flow_depth_m = 0;
  s.reach_day.travel_time_h = 24;
  inflow(1000, {.organic_n = 3, .nitrate = 4}, 0.5);
  simulate_reach_quality_qual2e_daily(s);
  EXPECT_DOUBLE_EQ(rs.nitrate_mg_l(1), 3);
  EXPECT_DOUBLE_EQ(rs.organic_n_mg_l(1), 2);
  // 0.5 mg/l of chlorophyll-a is 10 mg/l of algae, halved by the stored water.
  EXPECT_DOUBLE_EQ(rs.algae_mg_l(1), 5);
  EXPECT_DOUBLE_EQ(rs.chlorophyll_a(1), 0.25);
  EXPECT_FALSE(std::isnan(s.reach_day.do_saturation));
}

// A day whose inflow is at most 1e-4 m3 empties the reach's concentrations.
TEST_F(ReachKinetics, NoInflowEmptiesTheReach) {
  s.reach_state.nitrate_mg_l(1) = 2;
  s.reach_state.algae_mg_l(1) = 3;
  s.reach_day.storage_start_m3 = 1000;
  s.reach_day.flow_depth_m = 0.5;
  inflow(0.00005, {.nitrate = 4}, 0);
  simulate_reach_quality_qual2e_daily(s);
  EXPECT_EQ(s.reach_state.nitrate_mg_l(1), 0);
  EXPECT_EQ(s.reach_state.algae_mg_l(1), 0);
  EXPECT_EQ(s.reach_day.do_saturation, 0);
}

// Sub-daily rates are per hour and act once per step, whatever its length:
// CBOD of 4 mg/l decaying at 0.1 per hour loses 0.1 x 4 = 0.4 mg/l in a
// 60-minute step and in a 30-minute one alike.
TEST(SubdailyKinetics, HourlyRatesActOncePerStep) {
  struct Case {
    int minutes;
    double expected_cbod;
  };
  for (const Case& c : {Case{60, 3.6}, Case{30, 3.6}}) {
    const int n = 1440 / c.minutes;
    auto state = testing::small_state({.steps_per_day = n, .command_lines = 4});
    ModelState& s = *state;
    s.run_control.time_step_minutes = c.minutes;
    s.run_control.time_step_hours = c.minutes / 60.0;
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.simulation_clock.month = 1;
    s.current_command.inum1 = 1;
    s.current_command.inum2 = 2;
    s.current_command.ic = 3;
    s.stream_quality_parameters.chla_to_algae_ratio = 50;
    s.reach_state.water_temp_winter_intercept(1) = 20;
    s.reach_state.cbod_decay_rate(1) = 0.1;
    s.reach_state.cbod_mg_l(1) = 4;
    for (int k = 1; k <= n; ++k) {
      s.reach_substep.outflow_m3(k) = 60.0 * c.minutes;  // 1 m3/s
      s.reach_substep.depth_m(k) = 0.5;
      s.reach_substep.storage_start_m3(k) = 10000;
    }
    s.hydrograph_store.step_loads(v::water_m3, 2, 1) = 1000;
    s.hydrograph_store.step_loads(v::cbod_kg, 2, 1) = 4;  // 4 mg/l
    simulate_reach_quality_qual2e_subdaily(s);
    EXPECT_NEAR(s.reach_substep.cbod_conc(1), c.expected_cbod, 1e-12) << c.minutes << " min";
    EXPECT_EQ(s.reach_state.cbod_mg_l(1), s.reach_substep.cbod_conc(n)) << c.minutes << " min";
  }
}

// The bed's oxygen demand in a step is per square metre of bed: 200 mg O2
// per m2 and hour under 0.5 m of water is 200 / (1000 x 0.5) = 0.4 mg/l an
// hour. Without reaeration, algae, ammonium, nitrite and CBOD, oxygen of
// 8 mg/l at 20 deg C keeps 8 - 0.4 = 7.6 mg/l; under 2 m, 8 - 0.1 = 7.9.
TEST(SubdailyKinetics, BedOxygenDemandIsSpreadOverTheDepth) {
  struct Case {
    double depth_m, expected_oxygen;
  };
  for (const Case& c : {Case{0.5, 7.6}, Case{2, 7.9}}) {
    const KineticsResult r = qual2e_step_kinetics({.mixed = {.oxygen = 8},
                                                   .rates = {.benthic_oxygen_demand = 200},
                                                   .constants = test_constants(),
                                                   .water_temperature_c = 20,
                                                   .depth_m = c.depth_m,
                                                   .time = 1});
    EXPECT_NEAR(r.after.oxygen, c.expected_oxygen, 1e-12) << c.depth_m << " m";
  }
}

// A day's algae grow to at most three times the mixed algae. In clear water
// under a 24-hour day whose light equals the half-saturation (light factor
// 0.46) and nitrogen as limiting nutrient (fN = 1/2), a maximum growth of 5
// a day gives 1 + 5 x 0.46 x 0.5 = 2.15 mg/l from 1 mg/l; 10 a day would
// give 3.3 and is held at 3.
TEST(DailyKinetics, AlgaeGrowAtMostThreefold) {
  struct Case {
    double max_growth, expected_algae;
  };
  for (const Case& c : {Case{5, 2.15}, Case{10, 3}}) {
    StreamQualityConstants k = test_constants();
    k.light_extinction_nonalgal = 0;
    k.light_extinction_linear = 0;
    k.light_extinction_nonlinear = 0;
    k.n_half_saturation = 0.2;
    k.p_half_saturation = 0.1;
    k.light_half_saturation = 0.3;  // the intensity 0.3 x 24 MJ/m2 over 24 h
    const KineticsResult r = qual2e_day_kinetics(
        {.mixed = {.algae = 1, .ammonium = 0.1, .nitrate = 0.1, .soluble_p = 0.3},
         .rates = {.algal_max_growth = c.max_growth},
         .constants = k,
         .water_temperature_c = 20,
         .depth_m = 1,
         .time = 1,
         .day_length_h = 24,
         .light_mj_m2 = 24});
    EXPECT_NEAR(r.after.algae, c.expected_algae, 1e-6) << "growth " << c.max_growth;
  }
}

// A step below 0.01 m3/s, or shallower than 0.01 m, zeroes its
// concentrations, and the next step starts from those zeros.
TEST(SubdailyKinetics, StepWithoutFlowRestartsFromZero) {
  auto state = testing::small_state({.steps_per_day = 3, .command_lines = 4});
  ModelState& s = *state;
  s.run_control.time_step_minutes = 480;
  s.run_control.time_step_hours = 8;
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  s.simulation_clock.month = 1;
  s.current_command.inum1 = 1;
  s.current_command.inum2 = 2;
  s.stream_quality_parameters.chla_to_algae_ratio = 50;
  s.reach_state.water_temp_winter_intercept(1) = 20;
  s.reach_state.nitrate_mg_l(1) = 2;
  const double outflow[] = {28800, 200, 28800};  // 1, 0.007 and 1 m3/s
  for (int k = 1; k <= 3; ++k) {
    s.reach_substep.outflow_m3(k) = outflow[k - 1];
    s.reach_substep.depth_m(k) = 0.5;
    s.reach_substep.storage_start_m3(k) = 1000;
    s.hydrograph_store.step_loads(v::water_m3, 2, k) = 1000;
  }
  simulate_reach_quality_qual2e_subdaily(s);
  EXPECT_DOUBLE_EQ(s.reach_substep.no3_conc(1), 1);  // 2 diluted by as much clean water
  EXPECT_EQ(s.reach_substep.no3_conc(2), 0);
  EXPECT_EQ(s.reach_substep.no3_conc(3), 0);
  EXPECT_EQ(s.reach_state.nitrate_mg_l(1), 0);
}

}  // namespace
}  // namespace velk
