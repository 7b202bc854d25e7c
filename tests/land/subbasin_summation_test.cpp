// The daily summation of the HRUs of a subbasin into its sums and the
// hand-over of the subbasin's day to its routing storage location. Subbasin 1
// is 100 ha of two HRUs: HRU 1 (fraction 0.4, 40 ha) and HRU 2 (0.6, 60 ha).
#include "land/subbasin_summation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/single.h"
#include "land/land_phase_fixture.h"
#include "model/state/output_vars.h"
#include "support/budget.h"

namespace velk {
namespace {

constexpr std::int32_t location = 1;

class SubbasinSummation : public testing::LandPhaseTest {
 protected:
  explicit SubbasinSummation(int steps_per_day = 0) : LandPhaseTest(steps_per_day) {
    s.simulation_clock.month = 3;
    s.simulation_clock.day = 74;
  }

  // The water values of the two HRUs: HRU 1 yields 10 mm, HRU 2 5 mm.
  void set_water(std::int32_t j) {
    hru_state& h = s.hru_state;
    hru_day& d = s.hru_day;
    const bool first = j == 1;
    h.PRECIP(j) = first ? 20 : 30;
    d.snomelt_mm = first ? 1 : 0;
    d.pet_mm = first ? 5 : 6;
    d.et_mm = first ? 3 : 4;
    h.ProfileAWC(j) = first ? 100 : 150;
    h.sol_sw(j) = first ? 80 : 90;
    h.PERC(j) = first ? 2 : 1;
    d.surq_cnt_mm = first ? 4 : 1;
    h.GW_Q(j) = first ? 1 : 2;
    h.GW_Q_D(j) = first ? 0.5 : 0;
    h.WYLD(j) = first ? 10 : 5;
    h.LATQGEN(j) = first ? 3 : 2;
    d.qtile_mm = first ? 1.5 : 0;
    h.SNO(j) = first ? 12 : 0;
    d.surface_runoff_fraction = d.surq_cnt_mm / h.WYLD(j);
  }

  // Runs the summation of HRU j at position `position` of subbasin 1, with
  // `prepare` setting the HRU's values of the day first.
  template <class Prepare>
  void sum_hru(std::int32_t j, std::int32_t position, Prepare prepare) {
    s.hru_day.clear();
    s.current_objects.hru = j;
    s.current_objects.subbasin_hru_counter = position;
    prepare(j);
    accumulate_hru_into_subbasin_daily(s, j, 1, location);
  }

  template <class Prepare>
  void sum_subbasin(Prepare prepare) {
    sum_hru(1, 1, prepare);
    sum_hru(2, 2, prepare);
  }

  double routed(int value) const { return s.hydrograph_store.loads(value, location); }

  // The water the location receives is the water the HRUs yielded, m3.
  void expect_water_handed_over() const {
    const hru_state& h = s.hru_state;
    testing::expect_budget_closes(
        {.balance = "water handed to the storage location",
         .entity = "subbasin",
         .number = 1,
         .day = s.simulation_clock.day,
         .terms = {{"hru1_yield_m3", 10 * h.area_ha(1) * h.WYLD(1), testing::BudgetSide::in},
                   {"hru2_yield_m3", 10 * h.area_ha(2) * h.WYLD(2), testing::BudgetSide::in},
                   {"water_m3", routed(routed_vars::water_m3), testing::BudgetSide::out}},
         .relative_tolerance = 1e-12});
  }

  // The water of the location is the sum of its flow components and of the
  // deep-aquifer flow, which is not routed on its own.
  void expect_flow_components_close() const {
    const double deep_m3 = 10 * 100 * s.subbasin_state.deep_aquifer_flow_mm(1);
    testing::expect_budget_closes(
        {.balance = "flow components of the storage location",
         .entity = "subbasin",
         .number = 1,
         .day = s.simulation_clock.day,
         .terms = {{"water_m3", routed(routed_vars::water_m3), testing::BudgetSide::in},
                   {"surq_m3", routed(routed_vars::surq_m3), testing::BudgetSide::out},
                   {"latq_m3", routed(routed_vars::latq_m3), testing::BudgetSide::out},
                   {"flow3_m3", routed(routed_vars::flow3_m3), testing::BudgetSide::out},
                   {"gw_m3", routed(routed_vars::gw_m3), testing::BudgetSide::out},
                   {"deep_aquifer_m3", deep_m3, testing::BudgetSide::out}},
         .relative_tolerance = 1e-12});
  }
};

TEST_F(SubbasinSummation, TwoHrusAddUpInTheSubbasinAndItsStorageLocation) {
  sum_subbasin([this](std::int32_t j) { set_water(j); });
  const subbasin_state& sub = s.subbasin_state;
  // Weighted sums: 0.4 x HRU 1 + 0.6 x HRU 2.
  EXPECT_DOUBLE_EQ(sub.precip_mm(1), 8 + 18);
  EXPECT_DOUBLE_EQ(sub.pet_mm(1), 2 + 3.6);
  EXPECT_DOUBLE_EQ(sub.et_mm(1), 1.2 + 2.4);
  EXPECT_DOUBLE_EQ(sub.water_yield_mm(1), 4 + 3);
  EXPECT_DOUBLE_EQ(sub.soil_water_mm(1), 32 + 54);
  EXPECT_DOUBLE_EQ(sub.snow_water_mm(1), 4.8);
  // Volumes are 10 x 100 ha x depth in mm.
  EXPECT_DOUBLE_EQ(routed(routed_vars::water_m3), 7000);
  EXPECT_DOUBLE_EQ(routed(routed_vars::surq_m3), 10 * 100 * (1.6 + 0.6));
  EXPECT_DOUBLE_EQ(routed(routed_vars::latq_m3), 10 * 100 * (1.2 + 1.2));
  EXPECT_DOUBLE_EQ(routed(routed_vars::flow3_m3), 10 * 100 * 0.6);
  EXPECT_DOUBLE_EQ(routed(routed_vars::gw_m3), 10 * 100 * (0.4 + 1.2));
  expect_water_handed_over();
  expect_flow_components_close();
  // The running totals of the location take the day.
  EXPECT_DOUBLE_EQ(s.hydrograph_store.run_totals(1, location), 7000);
}

TEST_F(SubbasinSummation, LoadsAreKilogramsOfTheHruAreasAndSedimentIsSummedInTonnes) {
  sum_subbasin([this](std::int32_t j) {
    set_water(j);
    hru_state& h = s.hru_state;
    const double k = j;  // HRU 2 carries twice the loads of HRU 1 per ha
    h.ORGN(j) = 1 * k;
    h.ORGP(j) = 0.1 * k;
    h.sediment_active_mineral_p_kg_ha(j) = 0.2 * k;
    h.sediment_stable_mineral_p_kg_ha(j) = 0.3 * k;
    h.NSURQ(j) = 0.5 * k;
    h.NLATQ(j) = 0.25 * k;
    h.NO3GW(j) = 0.125 * k;
    h.TNO3(j) = 1 * k;
    h.SOLP(j) = 0.05 * k;
    h.P_GW(j) = 0.02 * k;
    h.tile_soluble_p_kg_ha(j) = 0.01 * k;
    h.sediment_yield_t(j) = 2 * k;
    h.sediment_yield_sand_t(j) = 0.5 * k;
    h.sediment_yield_large_aggregate_t(j) = 0.25 * k;
  });
  // kg = kg/ha of HRU 1 x 40 ha + kg/ha of HRU 2 x 60 ha = per-ha value x 160.
  auto kg = [](double per_ha_of_hru1) { return per_ha_of_hru1 * (40 + 2 * 60); };
  EXPECT_DOUBLE_EQ(routed(routed_vars::org_n_kg), kg(1));
  EXPECT_DOUBLE_EQ(routed(routed_vars::org_p_kg), kg(0.1 + 0.2 + 0.3));
  EXPECT_DOUBLE_EQ(routed(routed_vars::no3_kg), kg(0.5 + 0.25 + 0.125 + 1));
  EXPECT_DOUBLE_EQ(routed(routed_vars::min_p_kg), kg(0.05 + 0.02 + 0.01));
  EXPECT_DOUBLE_EQ(routed(routed_vars::sediment_t), 2 + 4);
  EXPECT_DOUBLE_EQ(routed(routed_vars::sand_t), 0.5 + 1);
  EXPECT_DOUBLE_EQ(routed(routed_vars::large_agg_t), 0.25 + 0.5);
  for (int v : {routed_vars::spare_08, routed_vars::nh4_kg, routed_vars::cmetal1_kg,
                routed_vars::gravel_t, routed_vars::spare_33, routed_vars::spare_45}) {
    EXPECT_EQ(routed(v), 0) << "routed value " << v;
  }
}

TEST_F(SubbasinSummation, OutflowTemperatureAndBacteriaFollowTheWater) {
  // The HRUs' water temperatures are set here in place of their computation.
  stand_ins["compute_water_temperature"] = [] {};
  sum_subbasin([this](std::int32_t j) {
    set_water(j);
    s.reach_day.water_temperature = j == 1 ? 10 : 20;
    s.hru_day.bactp_runoff = j == 1 ? 60 : 150;
    s.hru_day.bactp_sediment = j == 1 ? 40 : 50;
    s.hru_day.bactlp_runoff = 10;
  });
  // Yield-weighted: (10 mm x 10 C x 0.4 + 5 mm x 20 C x 0.6) / 7 mm.
  EXPECT_DOUBLE_EQ(routed(routed_vars::water_temp_degc), 100.0 / 7);
  // (100 x 0.4 + 200 x 0.6) per ha x 100 ha over 7000 m3.
  EXPECT_DOUBLE_EQ(routed(routed_vars::bact_p), 160.0 * 100 / 7000);
  EXPECT_DOUBLE_EQ(routed(routed_vars::bact_lp), 10.0 * 100 / 7000);
}

TEST_F(SubbasinSummation, ADayWithoutWaterYieldStillHandsOverTheSediment) {
  stand_ins["compute_water_temperature"] = [] {};
  sum_subbasin([this](std::int32_t j) {
    s.reach_day.water_temperature = 15;
    s.hru_day.bactp_runoff = 100;
    s.hru_state.sediment_yield_t(j) = 1.5;
    s.hru_state.ORGN(j) = 1;
  });
  EXPECT_EQ(routed(routed_vars::water_m3), 0);
  EXPECT_EQ(routed(routed_vars::water_temp_degc), 0);
  EXPECT_EQ(routed(routed_vars::bact_p), 0);
  EXPECT_DOUBLE_EQ(routed(routed_vars::sediment_t), 3);
  EXPECT_DOUBLE_EQ(routed(routed_vars::org_n_kg), 100);
}

// Fault mended: the averaged water sums are divided by the fractions that
// were summed into them. An HRU whose cover has no radiation-use efficiency is
// left out of subbasin_state.hru_fraction_sum, but its water is summed all the
// same; dividing by that sum would hand over 1 / 0.4 times the water.
TEST_F(SubbasinSummation, AveragesDivideByTheFractionsActuallySummed) {
  s.hru_state.land_cover(2) = 1;
  s.plant_db_record.radiation_use_efficiency(1) = 0;
  s.subbasin_state.hru_fraction_sum(1) = 0.4;
  sum_subbasin([this](std::int32_t j) { set_water(j); });
  EXPECT_DOUBLE_EQ(s.subbasin_state.water_yield_mm(1), 7);
  EXPECT_DOUBLE_EQ(s.subbasin_state.soil_water_mm(1), 86);
  expect_water_handed_over();
  expect_flow_components_close();
  // Precipitation, PET and ET are plain weighted sums in any case.
  EXPECT_DOUBLE_EQ(s.subbasin_state.precip_mm(1), 26);
}

TEST_F(SubbasinSummation, FractionsThatDoNotAddUpToOneAreAveragedOverTheirSum) {
  s.hru_state.subbasin_fraction(2) = 0.5;
  sum_subbasin([this](std::int32_t j) { set_water(j); });
  EXPECT_DOUBLE_EQ(s.subbasin_state.water_yield_mm(1), (4 + 2.5) / 0.9);
  EXPECT_DOUBLE_EQ(s.subbasin_state.precip_mm(1), 8 + 15);
}

TEST_F(SubbasinSummation, WithoutAnyFractionTheAveragedSumsAreZero) {
  s.hru_state.subbasin_fraction(1) = 0;
  s.hru_state.subbasin_fraction(2) = 0;
  sum_subbasin([this](std::int32_t j) {
    set_water(j);
    s.hru_state.sediment_yield_t(j) = 1;
  });
  EXPECT_EQ(s.subbasin_state.water_yield_mm(1), 0);
  EXPECT_EQ(routed(routed_vars::water_m3), 0);
  EXPECT_FALSE(std::isnan(routed(routed_vars::water_temp_degc)));
  EXPECT_DOUBLE_EQ(routed(routed_vars::sediment_t), 2);
}

TEST_F(SubbasinSummation, NutrientLoadsOfTheHruAreFlooredAndTinyLateralNitrateIsCut) {
  sum_hru(1, 1, [this](std::int32_t j) {
    s.hru_state.NLATQ(j) = 5e-7;
    s.hru_state.NO3GW(j) = -1;
  });
  const hru_state& h = s.hru_state;
  EXPECT_EQ(h.NSURQ(1), 1e-12);
  EXPECT_EQ(h.NO3GW(1), 1e-12);
  EXPECT_EQ(h.ORGP(1), 1e-12);
  EXPECT_EQ(h.sediment_stable_mineral_p_kg_ha(1), 1e-12);
  EXPECT_EQ(h.NLATQ(1), 0);
  EXPECT_DOUBLE_EQ(s.subbasin_state.surface_runoff_no3_kg_ha(1), 0.4e-12);
  // 1e-6 is compared as the single-precision value, which is just below it.
  sum_hru(2, 1, [this](std::int32_t j) { s.hru_state.NLATQ(j) = 1e-6; });
  EXPECT_EQ(h.NLATQ(2), 1e-6);
}

TEST_F(SubbasinSummation, SaltRecordsAddTheirLoadsInSinglePrecision) {
  s.hru_state.op11_record_index(1) = 2;
  s.reach_state.monthly_salt_factor(1, 3) = 2;
  hru_scheduled_practice& p = s.hru_scheduled_practice;
  p.salt_surface_runoff(2, 1, 1) = 3;
  p.salt_lateral_flow(2, 1, 1) = 1;
  p.salt_groundwater(2, 1, 1) = 0.5;
  p.salt_tile_flow(2, 1, 1) = 2;
  p.salt_surface_runoff(2, 1, 10) = 1;
  sum_subbasin([this](std::int32_t j) { set_water(j); });
  // HRU 1: (3 x 4 + 1 x 3 + 0.5 x 1 + 2 x 1.5) x 2 x 0.001 x 0.4; HRU 2 has no record.
  const double g = 2 * single(0.001f) * 0.4;
  const float salt1 = static_cast<float>(18.5 * g);
  const float salt10 = static_cast<float>(4 * g);
  EXPECT_EQ(s.subbasin_state.salt_load(1, 1), salt1);
  EXPECT_EQ(s.subbasin_state.salt_load(10, 1), salt10);
  EXPECT_DOUBLE_EQ(routed(routed_vars::salt1), static_cast<double>(salt1) * 10 * 100);
  EXPECT_DOUBLE_EQ(routed(routed_vars::salt10), static_cast<double>(salt10) * 10 * 100);
  EXPECT_EQ(routed(routed_vars::salt2), 0);
}

TEST_F(SubbasinSummation, TheRoutedPesticideIsSummedInMilligrams) {
  for (std::int32_t j : {1, 2}) {
    s.hru_pesticide_state.daily_output(1, 1, j) = 5;
    s.hru_pesticide_state.daily_output(1, 2, j) = 2;
    s.hru_pesticide_state.daily_output(1, 4, j) = 1;
  }
  sum_subbasin([](std::int32_t) {});
  EXPECT_EQ(routed(routed_vars::sol_pst_mg), 0);  // no routed pesticide
  s.basin_parameters.routed_pesticide_id = 1;
  s.subbasin_state.routed_pesticide_soluble.fill(0);
  s.subbasin_state.routed_pesticide_sorbed.fill(0);
  sum_subbasin([](std::int32_t) {});
  EXPECT_DOUBLE_EQ(routed(routed_vars::sol_pst_mg), 12);
  EXPECT_DOUBLE_EQ(routed(routed_vars::sor_pst_mg), 4);
}

TEST_F(SubbasinSummation, WaterQualityLoadsComeFromTheHruWaterYield) {
  sum_hru(1, 1, [this](std::int32_t j) {
    set_water(j);  // 10 mm on 40 ha: 4000 m3, 0.4 of it surface runoff
    s.hru_state.runoff_chla_ug_l(j) = 10;
    s.hru_state.runoff_cbod_mg_l(j) = 3;
    s.hru_state.runoff_dissolved_oxygen_mg_l(j) = 8;
    s.reach_day.do_saturation = 9;
  });
  const subbasin_state& sub = s.subbasin_state;
  EXPECT_DOUBLE_EQ(sub.chlorophyll_a_load(1), 10 * single(1e-6f) * 4000 * 0.4);
  EXPECT_DOUBLE_EQ(sub.cbod_load(1), 4000 * 0.4 * single(0.001f) * 3);
  EXPECT_DOUBLE_EQ(sub.dissolved_oxygen_load(1),
                   single(0.001f) * (4000 * 0.4 * 8 + 0.6 * 4000 * 9));
}

TEST_F(SubbasinSummation, TopLayerOrganicNitrogenFollowsTheCarbonModel) {
  hru_layer_state& l = s.hru_layer_state;
  for (std::int32_t j : {1, 2}) {
    l.active_organic_n(1, j) = 1;
    l.stable_organic_n(1, j) = 2;
    l.fresh_organic_n(1, j) = 4;
    l.organic_n_pct(1, j) = 8;
    l.fertilizer_organic_n(1, j) = 16;
    l.sol_LSN(1, j) = 32;
    l.sol_LMN(1, j) = 64;
    l.sol_HPN(1, j) = 128;
    l.sol_HSN(1, j) = 256;
    l.sol_BMN(1, j) = 512;
  }
  struct Case {
    int model;
    double layer_value;
  };
  for (const Case c : {Case{0, 7}, Case{1, 28}, Case{2, 992}, Case{3, 0}}) {
    s.basin_parameters.carbon_model = c.model;
    s.subbasin_state.top_layer_organic_n.fill(0);
    sum_subbasin([](std::int32_t) {});
    EXPECT_DOUBLE_EQ(s.subbasin_state.top_layer_organic_n(1), c.layer_value * (0.4 + 0.6))
        << "carbon model " << c.model;
  }
}

TEST_F(SubbasinSummation, MonthlySumsAndRowsOnlyInPrintedYears) {
  s.simulation_clock.year_index = 1;
  s.run_control.skip_years = 1;
  s.run_control.print_frequency = 1;
  sum_subbasin([this](std::int32_t j) {
    set_water(j);
    s.hru_state.sediment_yield_t(j) = 5;
  });
  EXPECT_EQ(s.subbasin_output_sums.monthly(subbasin_output_vars::precip_mm, 1), 0);
  EXPECT_FALSE(called("write_daily_hru_output"));
  EXPECT_FALSE(called("write_daily_subbasin_output"));
  EXPECT_DOUBLE_EQ(routed(routed_vars::water_m3), 7000);  // the routing gets its day anyway

  s.clear_daily_fields();
  s.simulation_clock.year_index = 2;
  sum_subbasin([this](std::int32_t j) {
    set_water(j);
    s.hru_state.sediment_yield_t(j) = 5;
  });
  const Table<double, 2>& monthly = s.subbasin_output_sums.monthly;
  EXPECT_DOUBLE_EQ(monthly(subbasin_output_vars::precip_mm, 1), 26);
  EXPECT_DOUBLE_EQ(monthly(subbasin_output_vars::wyld_mm, 1), 7);
  EXPECT_DOUBLE_EQ(monthly(subbasin_output_vars::syld_t_ha, 1), 10.0 / 100);
  EXPECT_DOUBLE_EQ(monthly(subbasin_output_vars::snowe_mm, 1), 4.8);
  EXPECT_EQ(monthly(24, 1), 0);
  EXPECT_EQ(count("write_daily_hru_output"), 2);
  EXPECT_EQ(count("write_daily_subbasin_output"), 1);
}

TEST_F(SubbasinSummation, TheHruStartsItsNextDayWithoutTodaysInflows) {
  hru_state& h = s.hru_state;
  h.SA_IRR(1) = 1;
  h.DA_IRR(1) = 1;
  h.pothole_inflow_mm(1) = 1;
  h.pothole_sand_in_t(1) = 1;
  h.TMP_AV(1) = 12.5;
  sum_hru(1, 1, [](std::int32_t) {});
  EXPECT_EQ(h.SA_IRR(1), 0);
  EXPECT_EQ(h.DA_IRR(1), 0);
  EXPECT_EQ(h.pothole_inflow_mm(1), 0);
  EXPECT_EQ(h.pothole_sand_in_t(1), 0);
  EXPECT_EQ(h.previous_day_tmean(1), 12.5);
}

class SubdailySubbasinSummation : public SubbasinSummation {
 protected:
  SubdailySubbasinSummation() : SubbasinSummation(2) {}
};

TEST_F(SubdailySubbasinSummation, StepPrecipitationIsWeightedLikeTheDay) {
  for (std::int32_t j : {1, 2}) {
    s.hru_substep.precip_mm(j, 1) = j;
    s.hru_substep.precip_mm(j, 2) = 10 * j;
  }
  sum_subbasin([](std::int32_t) {});
  EXPECT_DOUBLE_EQ(s.subbasin_substep.precip_mm(1, 1), 0.4 + 1.2);
  EXPECT_DOUBLE_EQ(s.subbasin_substep.precip_mm(1, 2), 4 + 12);
}

}  // namespace
}  // namespace velk
