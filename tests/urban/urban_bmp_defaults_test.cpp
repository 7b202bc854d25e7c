// The urban device table completed before the run: defaults for values left at
// 0, device soils from the land use's HRUs, the kind-3 capacity from its
// capture depth, the slots marked in use, and the HRU device state cleared.
#include "urban/urban_bmp_defaults.h"

#include <gtest/gtest.h>

#include "core/single.h"
#include "input/reader_test_support.h"
#include "model/state/model_state.h"

namespace velk {
namespace {

// Subbasin 2 lists two urban land uses: slot 1 "URHD" and slot 2 "URMD". HRU 1
// is an URHD HRU of subbasin 1, HRUs 2 and 3 are URHD HRUs of subbasin 2, each
// with its own top soil layer.
class UrbanBmpDefaults : public testing::ReaderTest {
 protected:
  void SetUp() override {
    make_state();
    ModelState& m = *state;
    m.simulation_clock.day = 2;
    m.subbasin_state.urban_bmp_land_use_count(2) = 2;
    m.subbasin_urban_bmp.land_use(2, 1) = FixedText<5>("URHD");
    m.subbasin_urban_bmp.land_use(2, 2) = FixedText<5>("URMD");
    m.urban_db_record.name(1) = FixedText<4>("URHD");
    m.urban_db_record.name(2) = FixedText<4>("URMD");
    m.urban_db_record.connected_impervious_fraction(1) = 0.5;
    struct Hru {
      int subbasin;
      double fc, wilting, ksat, porosity, area_ha;
    };
    const Hru hrus[] = {
        {1, 1.0, 0.2, 50, 0.3, 9}, {2, 2.0, 1.0, 20, 0.45, 4}, {2, 3.0, 0.5, 5, 0.55, 6}};
    for (int j = 1; j <= 3; ++j) {
      const Hru& h = hrus[j - 1];
      m.hru_state.subbasin(j) = h.subbasin;
      m.hru_state.urban_type(j) = 1;
      m.hru_state.area_ha(j) = h.area_ha;
      m.hru_layer_state.sol_fc(1, j) = h.fc;
      m.hru_layer_state.wilting_point_fraction(1, j) = h.wilting;
      m.hru_layer_state.ksat_mm_h(1, j) = h.ksat;
      m.hru_layer_state.porosity(1, j) = h.porosity;
    }
  }
  ModelState& s() { return *state; }
  subbasin_urban_bmp& u() { return state->subbasin_urban_bmp; }
};

TEST_F(UrbanBmpDefaults, WithoutSlotsOnlyTheDeviceStateIsCleared) {
  s().subbasin_state.urban_bmp_land_use_count(2) = 0;
  u().kind1_on(2, 1) = 1;
  hru_urban_bmp& d = s().hru_urban_bmp;
  for (int j = 1; j <= 3; ++j) {
    for (int k = 1; k <= 4; ++k) {
      d.cumulative_infiltration_mm(j, k) = 1;
      d.soil_water_content(j, k) = 0.3;
      d.cumulative_inflow_mm(j, k) = 2;
      d.stored_volume_m3(j, k) = 3;
      d.drainage_fraction(j, k) = 0.2;
      d.step_outflow_mm(j, k) = 4;
      d.cumulative_excess_mm(j, k) = 5;
      d.retained_water(j, k) = 6;
    }
  }
  s().hru_work.bmp_outflow_sum = 7;
  s().hru_work.bmp_drainage_fraction_sum = 0.4;
  init_urban_bmp_defaults(s());
  EXPECT_DOUBLE_EQ(s().hru_work.bmp_kr_saturation_exponent, 0.5);
  EXPECT_DOUBLE_EQ(s().hru_work.bmp_kr_shape_exponent, 0.5);
  EXPECT_DOUBLE_EQ(s().hru_work.bmp_outflow_sum, 0);
  EXPECT_DOUBLE_EQ(s().hru_work.bmp_drainage_fraction_sum, 0);
  // Every HRU's, the other subbasin's included.
  for (int j = 1; j <= 3; ++j) {
    for (int k = 1; k <= 4; ++k) {
      EXPECT_DOUBLE_EQ(d.cumulative_infiltration_mm(j, k), 0);
      EXPECT_DOUBLE_EQ(d.soil_water_content(j, k), 0);
      EXPECT_DOUBLE_EQ(d.cumulative_inflow_mm(j, k), 0);
      EXPECT_DOUBLE_EQ(d.stored_volume_m3(j, k), 0);
      EXPECT_DOUBLE_EQ(d.drainage_fraction(j, k), 0.2);
      EXPECT_DOUBLE_EQ(d.step_outflow_mm(j, k), 0);
      EXPECT_DOUBLE_EQ(d.cumulative_excess_mm(j, k), 0);
      EXPECT_DOUBLE_EQ(d.retained_water(j, k), 0);
    }
  }
  EXPECT_DOUBLE_EQ(u().kind1_drainage_fraction(2, 1), 0);
  EXPECT_EQ(u().any_on(2, 1), 0);
}

TEST_F(UrbanBmpDefaults, DeviceSoilsComeFromTheTopLayerOfTheLandUsesHrus) {
  // Kind 1 takes the last HRU of the land use in the subbasin (HRU 3), kinds
  // 2 and 4 the first (HRU 2); HRU 1 lies in another subbasin.
  u().kind1_on(2, 1) = 1;
  u().kind2_on(2, 1) = 1;
  u().kind4_on(2, 1) = 1;
  init_urban_bmp_defaults(s());
  EXPECT_DOUBLE_EQ(u().kind1_soil_fc(2, 1), 0.1 * 3.0);
  EXPECT_DOUBLE_EQ(u().kind1_soil_residual_wc(2, 1), 0.1 * 0.5);
  EXPECT_DOUBLE_EQ(u().kind1_soil_ksat_mm_hr(2, 1), 5);
  EXPECT_DOUBLE_EQ(u().kind1_soil_saturated_wc(2, 1), 0.55);
  EXPECT_DOUBLE_EQ(u().kind2_soil_fc(2, 1), 0.1 * 2.0);
  EXPECT_DOUBLE_EQ(u().kind2_soil_residual_wc(2, 1), 0.1 * 1.0);
  EXPECT_DOUBLE_EQ(u().kind2_soil_ksat_mm_hr(2, 1), 20);
  EXPECT_DOUBLE_EQ(u().kind2_soil_saturated_wc(2, 1), 0.45);
  EXPECT_DOUBLE_EQ(u().kind4_soil_fc(2, 1), 0.1 * 2.0);
  EXPECT_DOUBLE_EQ(u().kind4_soil_residual_wc(2, 1), 0.1 * 1.0);
  EXPECT_DOUBLE_EQ(u().kind4_soil_ksat_mm_hr(2, 1), 20);
  // The media keeps its own saturated content (its porosity default).
  EXPECT_DOUBLE_EQ(u().kind4_saturated_wc(2, 1), single(0.35f));
  EXPECT_EQ(u().any_on(2, 1), 1);
}

TEST_F(UrbanBmpDefaults, ValuesAtZeroOrBelowTakeTheirDefaults) {
  // The soil switches are off (1): no HRU values, only the defaults. Slot 2
  // has no HRU at all. One value per kind is given and one is negative.
  for (int k = 1; k <= 2; ++k) {
    u().kind1_on(2, k) = 1;
    u().kind2_on(2, k) = 1;
    u().kind4_on(2, k) = 1;
    u().kind1_soil_from_hru(2, k) = 1;
    u().kind2_soil_from_hru(2, k) = 1;
    u().kind4_soil_from_hru(2, k) = k == 1 ? 1 : 0;
    u().kind2_outlet_on(2, k) = 1;
  }
  u().kind1_soil_ksat_mm_hr(2, 1) = 12;
  u().kind1_soil_depth_m(2, 1) = -1;
  u().kind2_max_depth_m(2, 1) = 0.3;
  u().kind4_media_depth_mm(2, 1) = 80;
  init_urban_bmp_defaults(s());
  struct Case {
    const char* name;
    const Table<double, 2>& field;
    double slot1, slot2;
  };
  const Case cases[] = {
      {"kind1_drainage_fraction", u().kind1_drainage_fraction, single(0.1f), single(0.1f)},
      {"kind1_soil_fc", u().kind1_soil_fc, single(0.4f), single(0.4f)},
      {"kind1_soil_residual_wc", u().kind1_soil_residual_wc, single(0.15f), single(0.15f)},
      {"kind1_soil_ksat_mm_hr", u().kind1_soil_ksat_mm_hr, 12, 7.5},
      {"kind1_soil_saturated_wc", u().kind1_soil_saturated_wc, 0.5, 0.5},
      {"kind1_drain_coef", u().kind1_drain_coef, single(0.7f), single(0.7f)},
      {"kind1_soil_depth_m", u().kind1_soil_depth_m, 0.25, 0.25},
      {"kind1_et_coef", u().kind1_et_coef, single(0.6f), single(0.6f)},
      {"kind2_drainage_fraction", u().kind2_drainage_fraction, single(0.1f), single(0.1f)},
      {"kind2_soil_fc", u().kind2_soil_fc, single(0.4f), single(0.4f)},
      {"kind2_soil_residual_wc", u().kind2_soil_residual_wc, single(0.15f), single(0.15f)},
      {"kind2_soil_ksat_mm_hr", u().kind2_soil_ksat_mm_hr, 7.5, 7.5},
      {"kind2_soil_saturated_wc", u().kind2_soil_saturated_wc, 0.5, 0.5},
      {"kind2_drain_coef", u().kind2_drain_coef, single(0.1f), single(0.1f)},
      {"kind2_soil_depth_m", u().kind2_soil_depth_m, 0.25, 0.25},
      {"kind2_et_coef", u().kind2_et_coef, single(0.6f), single(0.6f)},
      {"kind2_area_ratio", u().kind2_area_ratio, single(0.1f), single(0.1f)},
      {"kind2_max_depth_m", u().kind2_max_depth_m, 0.3, single(0.1f)},
      {"kind2_outlet_height_m", u().kind2_outlet_height_m, single(0.05f), single(0.05f)},
      {"kind2_outlet_diameter_m", u().kind2_outlet_diameter_m, single(0.05f), single(0.05f)},
      {"kind4_media_depth_mm", u().kind4_media_depth_mm, 80, 130},
      {"kind4_saturated_wc (porosity)", u().kind4_saturated_wc, single(0.35f), single(0.35f)},
      {"kind4_drainage_fraction", u().kind4_drainage_fraction, single(0.1f), single(0.1f)},
      {"kind4_drain_coef (first factor)", u().kind4_drain_coef, single(0.6f), single(0.6f)},
      // With the switch on (slot 1) the media soil stays as read, 0 included.
      {"kind4_soil_fc", u().kind4_soil_fc, 0, single(0.4f)},
      {"kind4_soil_residual_wc", u().kind4_soil_residual_wc, 0, single(0.15f)},
      {"kind4_soil_ksat_mm_hr", u().kind4_soil_ksat_mm_hr, 0, 7.5},
      {"kind4_drain_factor (second factor)", u().kind4_drain_factor, 0, single(0.1f)},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.field(2, 1), c.slot1) << c.name;
    EXPECT_DOUBLE_EQ(c.field(2, 2), c.slot2) << c.name;
  }
}

TEST_F(UrbanBmpDefaults, ARaisedOutletSwitchOtherThanOneLeavesTheOutletAsRead) {
  u().kind2_on(2, 1) = 1;
  u().kind2_outlet_on(2, 1) = 0.5;
  u().kind2_outlet_diameter_m(2, 1) = 0.2;
  init_urban_bmp_defaults(s());
  EXPECT_DOUBLE_EQ(u().kind2_outlet_height_m(2, 1), 0);
  EXPECT_DOUBLE_EQ(u().kind2_outlet_diameter_m(2, 1), 0.2);
}

TEST_F(UrbanBmpDefaults, AMissingKind3CapacityComesFromTheCaptureDepth) {
  struct Case {
    double capacity, capture_mm, fraction, expected;
  };
  // The first HRU of the land use (HRU 2, 4 ha) with a connected impervious
  // fraction of 0.5: depth x 10 x fraction x 0.5 x 4 ha.
  const Case cases[] = {
      {0, 25, 0.2, 25 * 10 * 0.2 * 0.5 * 4},         // 100 m3
      {0, 25, 0, 25 * 10 * single(0.1f) * 0.5 * 4},  // the default fraction
      {-2, 10, 0.5, 10 * 10 * 0.5 * 0.5 * 4},        // 0 or below counts as missing
      {0, 0, 0.2, 0},                                // nothing to derive from
      {30, 25, 0.2, 30},                             // a capacity given stands
  };
  for (const Case& c : cases) {
    u().kind3_on(2, 1) = 1;
    u().kind3_capacity_m3(2, 1) = c.capacity;
    u().kind3_capture_depth_mm(2, 1) = c.capture_mm;
    u().kind3_drainage_fraction(2, 1) = c.fraction;
    init_urban_bmp_defaults(s());
    EXPECT_DOUBLE_EQ(u().kind3_release_rate(2, 1), c.expected)
        << c.capacity << " m3, " << c.capture_mm << " mm, fraction " << c.fraction;
  }
}

TEST_F(UrbanBmpDefaults, ASlotWithEveryKindOffIsLeftAlone) {
  u().kind1_on(2, 2) = 0;
  u().kind1_soil_from_hru(2, 2) = 0;
  u().kind3_capture_depth_mm(2, 2) = 25;
  u().kind1_on(2, 1) = 1;
  init_urban_bmp_defaults(s());
  EXPECT_EQ(u().any_on(2, 1), 1);
  EXPECT_EQ(u().any_on(2, 2), 0);
  EXPECT_DOUBLE_EQ(u().kind1_drainage_fraction(2, 2), 0);
  EXPECT_DOUBLE_EQ(u().kind1_soil_fc(2, 2), 0);
  EXPECT_DOUBLE_EQ(u().kind3_capacity_m3(2, 2), 0);
  EXPECT_DOUBLE_EQ(u().kind4_media_depth_mm(2, 2), 0);
}

}  // namespace
}  // namespace velk
