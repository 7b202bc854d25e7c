// Potential evapotranspiration of each method against values worked from its
// formula, and the day's evaporation from canopy, snow and soil.
#include "land/evapotranspiration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/small_state.h"

namespace velk {
namespace {

using testing::Budget;
using testing::BudgetSide;

// 20 deg C, 60 % humidity, 20 of 30 MJ/m2 clear-sky radiation, 500 m, wind 2 m/s.
// Worked from the formulas: e_s = exp((16.78 T - 116.9) / (T + 237.3)) = 2.339601 kPa,
// e_a = 1.403761, VPD = 0.935841; lambda = 2.454780 MJ/kg; P = 95.676 kPa,
// gamma = 0.0635019; slope = 0.1448219; long-wave -4.440848 with cloud factor
// 0.7; R_n = 0.77 x 20 - 4.440848 = 10.959152 MJ/m2.
constexpr PetInputs day{.method = 0,
                        .tmean_c = 20,
                        .tmax_c = 26,
                        .tmin_c = 14,
                        .solar_mj_m2 = 20,
                        .max_solar_mj_m2 = 30,
                        .relative_humidity = 0.6,
                        .wind_m_s = 2,
                        .elevation_m = 500,
                        .co2_ppm = 330,
                        .hargreaves_coef = 0.0023,
                        .albedo = 0.2,
                        .lai = 3,
                        .canopy_height_m = 0.5,
                        .max_stomatal_conductance = 0.006,
                        .vpd_conductance_slope = 8,
                        .pet_from_file_mm = 6.5};

PetInputs with_method(std::int32_t method) {
  PetInputs in = day;
  in.method = method;
  return in;
}

TEST(PotentialEvapotranspiration, EachMethodByItsFormula) {
  struct Case {
    const char* what;
    PetInputs in;
    double pet;
  };
  PetInputs equal_extremes = with_method(2);
  equal_extremes.tmax_c = equal_extremes.tmin_c = 20;
  const Case cases[] = {
      // 1.28 x slope x R_n / ((slope + gamma) x lambda).
      {"Priestley-Taylor", with_method(0), 3.974173},
      // r_a = 81.2428 s/m, rho c = 1573, CO2 factor 1.
      {"Penman-Monteith", with_method(1), 4.524001},
      // 0.0023 x 30 x 1.253 x 37.8 x sqrt(12) / lambda.
      {"Hargreaves", with_method(2), 4.613675},
      {"Hargreaves with equal extremes", equal_extremes, 0},
      {"read in", with_method(3), 6.5},
      {"unknown method", with_method(5), 0},
  };
  for (const Case& c : cases) {
    const PetResult r = potential_evapotranspiration(c.in);
    EXPECT_NEAR(r.pet_mm, c.pet, 1e-6) << c.what;
    EXPECT_NEAR(r.vpd_kpa, 0.935841, 1e-6) << c.what;
  }
}

TEST(PotentialEvapotranspiration, PenmanMonteithPlantTranspirationByHand) {
  PetInputs in = with_method(1);
  in.growing_flag = 1;
  // Canopy 50 cm: z = 170 cm, z_om = 6.15, z_ov = 0.615, d = 33.35;
  // r_p = ln(136.65 / 6.15) ln(136.65 / 0.615) / (0.1681 x 2 x 0.17^0.2) = 71.0379;
  // conductance 0.006 (VPD below 1 kPa), net radiation 0.8 x 20 - 4.440848.
  EXPECT_NEAR(potential_evapotranspiration(in).max_transpiration_mm, 3.964952, 1e-6);
  in.growing_flag = 0;
  EXPECT_EQ(potential_evapotranspiration(in).max_transpiration_mm, 0);
  // A wind below 0.01 m/s is raised to it.
  in.wind_m_s = 0;
  EXPECT_DOUBLE_EQ(potential_evapotranspiration(in).wind_m_s, single(0.01f));
}

TEST(PotentialEvapotranspiration, SnowOfHalfAMillimetreKeepsTheSnowFreeAlbedo) {
  PetInputs in = with_method(0);
  in.snow_mm = 0.5;
  EXPECT_NEAR(potential_evapotranspiration(in).pet_mm, 3.974173, 1e-6);
  in.snow_mm = 0.6;
  EXPECT_LT(potential_evapotranspiration(in).pet_mm, 1);
}

class Evaporation : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ =
      testing::small_state({.hrus = 1, .subbasins = 1, .layers = 3});
  ModelState& s = *state_;
  Evaporation() {
    hru_state& h = s.hru_state;
    h.subbasin(1) = 1;
    h.layer_count(1) = 3;
    h.ESCO(1) = 0.95;
    h.LAI(1) = 1.5;
    hru_layer_state& l = s.hru_layer_state;
    const double depth[] = {100, 300, 800};
    for (int layer = 1; layer <= 3; ++layer) {
      l.depth_mm(layer, 1) = depth[layer - 1];
      l.sol_fc(layer, 1) = 30;
      l.sol_st(layer, 1) = 30;
      l.sol_no3(layer, 1) = 10;
    }
    s.basin_parameters.snow_cover_full_depth = 1;
  }
  double soil_water() const {
    double sum = 0;
    for (int layer = 1; layer <= 3; ++layer) sum += s.hru_layer_state.sol_st(layer, 1);
    return sum;
  }
};

TEST_F(Evaporation, OpenWaterAtTwentyDegrees) {
  s.hru_state.TMP_AV(1) = 20;
  s.hru_state.SOLAR(1) = 20;
  compute_water_surface_evaporation(s, 1);
  // T_k = 293.15, slope 5304 exp(21.255 - 5304 / T_k) / T_k^2 = 0.14447,
  // R = 20 x 0.92 / 2.44 = 7.540984: 1.28 R slope / (0.68 + slope) = 6.581732.
  EXPECT_NEAR(s.hru_day.pet_mm, 6.581732, 1e-5);
  EXPECT_DOUBLE_EQ(s.hru_day.et_mm, single(0.7f) * s.hru_day.pet_mm);
  EXPECT_DOUBLE_EQ(s.hru_day.albedo, single(0.08f));
}

TEST_F(Evaporation, ACanopyStoreAboveTheDemandKeepsTheRest) {
  s.hru_state.canopy_storage_mm(1) = 5;
  s.hru_day.pet_mm = 3;
  s.hru_day.max_plant_transpiration_mm = 2;
  compute_actual_evapotranspiration(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_state.canopy_storage_mm(1), 2);
  EXPECT_DOUBLE_EQ(s.hru_day.canopy_evap_mm, 3);
  EXPECT_EQ(s.hru_day.max_plant_transpiration_mm, 0);
  EXPECT_EQ(soil_water(), 90);
}

TEST_F(Evaporation, CanopySnowAndSoilCloseTheirBudget) {
  hru_state& h = s.hru_state;
  h.canopy_storage_mm(1) = 1;
  h.SNO(1) = 0.3;
  h.TMP_AV(1) = 4;
  s.hru_day.pet_mm = 6;
  const double before = soil_water();
  compute_actual_evapotranspiration(s, 1);
  const hru_day& d = s.hru_day;
  // Demand 5 after the canopy; plant share 5 x 1.5 / 3 = 2.5; soil share 5,
  // limited to 5 x 5 / 7.5 = 10/3; together above 5: soil 10/3 x 5 / (35/6) = 20/7,
  // plant 2.5 x 5 / (20/7 + 2.5) = 7/3.
  EXPECT_NEAR(d.max_plant_transpiration_mm, 7.0 / 3, 1e-5);
  EXPECT_DOUBLE_EQ(d.sublimation_mm, 0.3);
  EXPECT_EQ(h.SNO(1), 0);
  EXPECT_DOUBLE_EQ(h.sol_sw(1), soil_water());
  testing::expect_budget_closes(Budget{
      .balance = "evaporated water",
      .entity = "HRU",
      .number = 1,
      .terms = {{"canopy_before_mm", 1, BudgetSide::storage_before},
                {"snow_before_mm", 0.3, BudgetSide::storage_before},
                {"soil_before_mm", before, BudgetSide::storage_before},
                {"canopy_after_mm", h.canopy_storage_mm(1), BudgetSide::storage_after},
                {"snow_after_mm", h.SNO(1), BudgetSide::storage_after},
                {"soil_after_mm", soil_water(), BudgetSide::storage_after},
                {"canopy_evaporation_mm", d.canopy_evap_mm, BudgetSide::out},
                {"soil_and_snow_evaporation_mm", d.soil_et_mm, BudgetSide::out}},
  });
}

TEST_F(Evaporation, NoSublimationOnAFreezingDayWithoutBands) {
  s.hru_state.SNO(1) = 10;
  s.hru_state.TMP_AV(1) = 0;
  s.hru_day.pet_mm = 4;
  compute_actual_evapotranspiration(s, 1);
  EXPECT_EQ(s.hru_state.SNO(1), 10);
  EXPECT_EQ(s.hru_day.sublimation_mm, 0);
  EXPECT_LT(soil_water(), 90);
}

// The soil cover's factor is kept from the albedo for the day's evaporation:
// the albedo is the plain formula's whichever cover came before, and the
// evaporation of a cover is the same after the albedo of that cover as after
// the albedo of another.
TEST_F(Evaporation, TheSoilCoverFactorServesOnlyItsOwnCover) {
  hru_state& h = s.hru_state;
  h.Albedo(1) = 0.15;
  struct Outcome {
    double albedo, soil_et, water;
  };
  const auto day_of = [&](double albedo_cover, double et_cover) {
    for (int layer = 1; layer <= 3; ++layer) s.hru_layer_state.sol_st(layer, 1) = 25;
    h.canopy_storage_mm(1) = 0;
    s.hru_day.pet_mm = 6;
    s.hru_day.sublimation_mm = 0;
    h.soil_cover_kg_ha(1) = albedo_cover;
    compute_daily_albedo(s, 1);
    const double albedo = s.hru_day.albedo;
    h.soil_cover_kg_ha(1) = et_cover;
    compute_actual_evapotranspiration(s, 1);
    return Outcome{albedo, s.hru_day.soil_et_mm, soil_water()};
  };
  for (const double cover : {0.0, 500.0, 3200.5, 500.0, 1e5}) {
    for (const double other : {cover, 0.0, 1234.0}) {
      const Outcome same = day_of(cover, cover);
      const Outcome after_other = day_of(other, cover);
      EXPECT_EQ(same.albedo, single(0.23f) + (0.15 - single(0.23f)) *
                                                 std::exp(-single(5e-5f) * cover - single(5e-6f)))
          << cover;
      EXPECT_EQ(same.soil_et, after_other.soil_et) << cover << " after " << other;
      EXPECT_EQ(same.water, after_other.water) << cover << " after " << other;
    }
  }
}

TEST(LayerEvaporation, ByHand) {
  // Bottom 100 mm: potential 10 x 100 / (100 + exp(2.374 - 0.713)) = 9.49987.
  struct Case {
    const char* what;
    double water, field_capacity, evaporated;
  };
  const double potential = 10 * 100 / (100 + std::exp(single(2.374f) - single(0.00713f) * 100));
  const Case cases[] = {
      {"at field capacity", 30, 30, potential},
      {"at half of field capacity", 15, 30, potential * std::exp(-1.25)},
      {"at most 80 % of its water", 5, 5, single(0.8f) * 5},
      {"without field-capacity water", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SoilLayerWater layer{
        .depth_mm = 100, .water_mm = c.water, .field_capacity_mm = c.field_capacity};
    const SoilEvaporation r = evaporate_layer(
        layer, {.soil_demand_mm = 10, .remaining_mm = 10, .top_layer = true, .esco = 0.95});
    EXPECT_NEAR(layer.evaporated_mm, c.evaporated, 1e-9) << c.what;
    EXPECT_NEAR(layer.water_mm, c.water - c.evaporated, 1e-9) << c.what;
    EXPECT_NEAR(r.remaining_mm, 10 - c.evaporated, 1e-9) << c.what;
    EXPECT_FALSE(std::isnan(layer.water_mm)) << c.what;
  }
  EXPECT_NEAR(potential, 9.49987, 1e-5);
}

}  // namespace
}  // namespace velk
