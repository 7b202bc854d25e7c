// The surface step of urban HRUs: impervious curve-number runoff, the
// release device's water and the retention-irrigation water put into the soil.
#include "land/surface_hydrology.h"

#include <gtest/gtest.h>

#include "land/surface_runoff.h"
#include "model/state/model_state.h"
#include "support/small_state.h"

namespace velk {
namespace {

class UrbanSurface : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_ =
      testing::small_state({.hrus = 1, .subbasins = 1, .steps_per_day = 4});
  ModelState& s = *state_;
  UrbanSurface() {
    hru_state& h = s.hru_state;
    h.subbasin(1) = 1;
    h.urban_type(1) = 1;
    h.urban_method(1) = 1;
    h.area_ha(1) = 100;
    h.area_km2(1) = 1;
    h.layer_count(1) = 2;
    h.ProfileAWC(1) = 50;
    h.TimeConc(1) = 1;
    h.max_retention_mm(1) = 100;
    h.retention_mm(1) = 50;
    s.basin_parameters.cn_method = 1;
    s.urban_db_record.name(1) = FixedText<4>("URHD");
    s.urban_db_record.connected_impervious_fraction(1) = 0.3;
    s.urban_db_record.impervious_fraction(1) = 0.4;
    s.subbasin_state.urban_bmp_land_use_count(1) = 1;
    s.subbasin_urban_bmp.land_use(1, 1) = FixedText<5>("URHD");
    hru_layer_state& l = s.hru_layer_state;
    l.sol_st(1, 1) = 7;
    l.sol_ul(1, 1) = 10;
    l.sol_st(2, 1) = 10;
    l.sol_ul(2, 1) = 20;
    s.simulation_clock.month = 1;
  }
  void subdaily() {
    s.basin_parameters.rainfall_runoff_routing_option = 1;
    s.run_control.time_step_minutes = 360;
  }
};

TEST_F(UrbanSurface, ConnectedImperviousAreaRunsOffWithCurveNumber98) {
  s.hru_state.DAILYCN(1) = 80;
  s.hru_day.effective_precip_mm = 20;
  compute_surface_runoff(s, 1);
  // Pervious (20 - 12.7)^2 / 70.8 = 0.752684; impervious 14.8924 mm; 30 % connected.
  EXPECT_NEAR(s.hru_state.SURQ_GEN(1), 0.752684 + 0.3 * (14.8924 - 0.752684), 1e-4);
}

TEST_F(UrbanSurface, TheReleaseDeviceLetsWholeCubicMetresOrAllItHoldsIntoTheTopLayer) {
  subdaily();
  s.subbasin_urban_bmp.kind3_on(1, 1) = 1;
  s.subbasin_urban_bmp.kind3_release_rate(1, 1) = 10.7;
  s.subbasin_substep.dry_hours(1, 4) = 100;
  struct Case {
    double stored, released, kept;
  };
  // Request 0.3 x 10.7 = 3.21, truncated to 3 m3; a tank holding less gives
  // all of it.
  for (const Case c : {Case{2.6, 2.6, 0}, Case{5, 3, 2}}) {
    s.hru_urban_bmp.stored_volume_m3(1, 3) = c.stored;
    s.hru_layer_state.sol_st(1, 1) = 7;
    simulate_hru_surface_hydrology(s, 1);
    EXPECT_DOUBLE_EQ(s.hru_urban_bmp.stored_volume_m3(1, 3), c.kept) << c.stored;
    // m3 over 100 ha: 10 x 100 m3 per mm.
    EXPECT_DOUBLE_EQ(s.hru_layer_state.sol_st(1, 1), 7 + c.released / 1000) << c.stored;
  }
  // After a wet spell nothing is released.
  s.subbasin_substep.dry_hours(1, 4) = 96;
  s.hru_urban_bmp.stored_volume_m3(1, 3) = 5;
  simulate_hru_surface_hydrology(s, 1);
  EXPECT_EQ(s.hru_urban_bmp.stored_volume_m3(1, 3), 5);
}

TEST_F(UrbanSurface, CarriedIrrigationRunoffJoinsTheRunoffAndIsNoted) {
  // 2 mm of a reach irrigation's runoff wait from yesterday; no rain today.
  s.hru_state.DAILYCN(1) = 80;
  s.hru_state.irrigation_runoff_mm(1) = 2;
  simulate_hru_surface_hydrology(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_state.SURQ_GEN(1), 2);
  EXPECT_EQ(s.hru_state.irrigation_runoff_mm(1), 0);
  EXPECT_DOUBLE_EQ(s.hru_day.irrigation_runoff_carry_mm, 2);
}

TEST_F(UrbanSurface, RetentionIrrigationWaterFillsTheLayersFromTheTop) {
  subdaily();
  s.hru_state.urban_infiltration_bmp_flag(1) = 1;
  s.subbasin_state.ri_irrigated_area_km2(1) = 0.5;
  // 500 m3 per step over 0.5 km2 is 1 mm per step, 4 mm in the day.
  for (int k = 1; k <= 4; ++k) s.bmp_substep.ri_pumped_m3(k) = 500;
  simulate_hru_surface_hydrology(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_layer_state.sol_st(1, 1), 10);
  EXPECT_DOUBLE_EQ(s.hru_layer_state.sol_st(2, 1), 11);
  // More than the profile's room fills it; the rest goes nowhere.
  for (int k = 1; k <= 4; ++k) s.bmp_substep.ri_pumped_m3(k) = 5000;
  simulate_hru_surface_hydrology(s, 1);
  EXPECT_DOUBLE_EQ(s.hru_layer_state.sol_st(1, 1), 10);
  EXPECT_DOUBLE_EQ(s.hru_layer_state.sol_st(2, 1), 20);
}

TEST_F(UrbanSurface, ImperviousStepRunoffFillsTheAbstractionFirst) {
  subdaily();
  hru_state& h = s.hru_state;
  h.DAILYCN(1) = 80;
  h.sol_sw(1) = 25;
  h.wetting_front_suction_mm(1) = 100;
  s.hru_layer_state.porosity(1, 1) = 0.4;
  s.hru_layer_state.ksat_mm_h(1, 1) = 10;
  s.basin_parameters.impervious_abstraction = 2;
  h.impervious_abstraction_mm(1) = 2;
  s.hru_day.pet_mm = 4;
  const double water[] = {5, 0, 5, 0};
  for (int k = 1; k <= 4; ++k) s.hru_work.precip_by_step_mm(k + 1) = water[k - 1];
  compute_runoff_green_ampt_subdaily(s, 1);
  // Step 1: 5 - 2 = 3 mm; step 2 (dry) recovers 4 / 4 = 1 mm; step 3: 5 - 1 = 4 mm;
  // 30 % of the HRU is connected impervious area.
  const double impervious[] = {0.9, 0, 1.2, 0};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(s.hru_work.impervious_runoff_by_step_mm(k), impervious[k - 1], 1e-12) << k;
  }
  EXPECT_DOUBLE_EQ(h.impervious_abstraction_mm(1), 1);
  // The steps' rain infiltrates on the pervious part (5 mm in 6 h is below
  // the rates), so the runoff is the impervious runoff alone.
  EXPECT_NEAR(h.SURQ_GEN(1), 2.1, 1e-12);
}

TEST_F(UrbanSurface, TheSlotMustNameTheUrbanTypeBlankPadded) {
  EXPECT_TRUE(urban_slot_names_hru_type(s, 1, 1, 1));
  s.subbasin_urban_bmp.land_use(1, 1) = FixedText<5>("URHDX");
  EXPECT_FALSE(urban_slot_names_hru_type(s, 1, 1, 1));
}

}  // namespace
}  // namespace velk
