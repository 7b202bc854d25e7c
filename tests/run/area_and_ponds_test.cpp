/*
 * Checks three setup stages: area fractions and routed drainage areas, the scaling of water use to
 * an HRU, and the starting state of ponds and wetlands. A test builds its own state with
 * setup_state, writes inputs into it at indices that count from 1, runs one stage on it and reads
 * the results from the same state. Since a stage can overwrite its own inputs, as with pond
 * volumes and withdrawals, the expected values are worked out from literals and not read back from
 * the state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/state/routing_command.h"
#include "run/setup_stages.h"
#include "support/setup_state.h"

namespace velk {
namespace {

using testing::setup_state;

// Fills one row of the routing command table. The meaning of inum1 and inum2 depends on icode: a
// route takes a reach and the store that feeds it, an add takes two stores, a landscape unit takes
// the unit and its subbasin. ic is the store that receives the result.
void command(ModelState& s, int line, int icode, int ic, int inum1, int inum2,
             double real_value = 0) {
  auto& c = s.routing_command;
  c.icode(line) = icode;
  c.ic(line) = ic;
  c.inum1(line) = inum1;
  c.inum2(line) = inum2;
  c.real_value(line) = real_value;
}

TEST(AreaFractions, SubbasinHruAndStoreAreasDownTheCommandList) {
  auto s = setup_state({.hrus = 3, .subbasins = 2, .reaches = 3, .command_lines = 10});
  s->watershed_constants.area_km2 = 10;
  auto& sub = s->subbasin_state;
  auto& h = s->hru_state;
  sub.area_km2(1) = 6;
  sub.area_km2(2) = 4;
  const int subbasin[3] = {1, 2, 2};
  const double area[3] = {6, 3, 1};
  const double fraction[3] = {1, 0.75, 0.25};
  // HRU 3 has cover 0, so it points to no plant record, yet it still counts in the fraction sum
  // checked below.
  const int cover[3] = {1, 2, 0};
  for (int j = 1; j <= 3; ++j) {
    h.subbasin(j) = subbasin[j - 1];
    h.area_km2(j) = area[j - 1];
    h.subbasin_fraction(j) = fraction[j - 1];
    h.land_cover(j) = cover[j - 1];
  }
  s->plant_db_record.radiation_use_efficiency(1) = 30;
  s->plant_db_record.radiation_use_efficiency(2) = 1e-7;  // left out of the fraction sum
  command(*s, 1, command_code::subbasin, 1, 1, 0);        // subbasin 1 -> store 1
  command(*s, 2, command_code::subbasin, 2, 2, 0);        // subbasin 2 -> store 2
  // The rows depend on their order, because a route or add reads stores filled by earlier rows:
  // store 3 gets 6 from store 1, store 4 gets 6 + 4 = 10, and store 5 passes that 10 on.
  command(*s, 3, command_code::route, 3, 1, 1);     // route store 1 through reach 1 -> store 3
  command(*s, 4, command_code::add, 4, 3, 2);       // add stores 3 and 2 -> store 4
  command(*s, 5, command_code::route, 5, 2, 4);     // route store 4 through reach 2 -> store 5
  command(*s, 6, command_code::transfer, 6, 0, 0);  // transfer: no area
  command(*s, 7, command_code::route, 7, 3, 6);     // reach 3 fed only by the transfer
  command(*s, 8, command_code::dated_record, 8, 1, 0, 50);  // dated record: no area
  command(*s, 9, command_code::daily_record, 9, 1, 0, 7);   // daily record gives its area
  compute_area_fractions(*s);

  EXPECT_DOUBLE_EQ(s->watershed_constants.area_ha, 1000);
  EXPECT_DOUBLE_EQ(sub.watershed_fraction(1), 0.6);
  EXPECT_DOUBLE_EQ(sub.watershed_fraction(2), 0.4);
  EXPECT_DOUBLE_EQ(h.watershed_fraction(2), 0.3);
  EXPECT_DOUBLE_EQ(sub.hru_fraction_sum(1), 1);
  // HRU 2 (0.75) drops out because of the tiny radiation use efficiency of its plant, which leaves
  // only the 0.25 of HRU 3.
  EXPECT_DOUBLE_EQ(sub.hru_fraction_sum(2), 0.25);
  // Stores 6 and 8 stay at 0 although row 8 carries a real value of 50; in row 9 the real value 7
  // becomes the area.
  const double store[9] = {6, 4, 6, 10, 10, 0, 0, 0, 7};
  for (int k = 1; k <= 9; ++k) {
    EXPECT_DOUBLE_EQ(s->hydrograph_store.upstream_area_km2(k), store[k - 1]) << k;
  }
  EXPECT_DOUBLE_EQ(s->reach_state.drainage_area_km2(1), 6);
  EXPECT_DOUBLE_EQ(s->reach_state.drainage_area_km2(2), 10);
  EXPECT_DOUBLE_EQ(s->reach_state.drainage_area_km2(3), 0);
}

TEST(AreaFractions, LandscapeUnitsRebuildTheHruFractions) {
  auto s = setup_state({.hrus = 2, .subbasins = 1, .command_lines = 4});
  s->watershed_constants.area_km2 = 10;
  s->basin_parameters.routing_unit_option = 1;
  auto& sub = s->subbasin_state;
  auto& h = s->hru_state;
  sub.area_km2(1) = 10;
  sub.first_hru(1) = 1;
  sub.hru_count(1) = 2;
  for (int j = 1; j <= 2; ++j) {
    h.subbasin(j) = 1;
    h.area_km2(j) = 5;
    h.subbasin_fraction(j) = 0.5;
  }
  auto& lu = s->landscape_unit;
  lu.area_km2(1, 1) = 4;
  lu.area_km2(1, 2) = 6;
  // Indexed by unit, then by HRU. Unit 1 is split evenly between both HRUs and unit 2 belongs
  // wholly to HRU 1, so the 0.5 set above must give way to 0.2 + 0.6 = 0.8 for HRU 1 and to 0.2
  // for HRU 2.
  lu.hru_fraction(1, 1) = 0.5;
  lu.hru_fraction(1, 2) = 0.5;
  lu.hru_fraction(2, 1) = 1;
  command(*s, 1, command_code::subbasin, 1, 1, 0);
  command(*s, 2, command_code::landscape_unit, 2, 1, 1, 4);
  command(*s, 3, command_code::landscape_unit, 3, 2, 1, 6);
  compute_area_fractions(*s);
  // HRU 1 lies in both units, HRU 2 only in unit 1.
  EXPECT_DOUBLE_EQ(h.subbasin_fraction(1), 0.5 * 4 / 10 + 1 * 6 / 10.0);
  EXPECT_DOUBLE_EQ(h.subbasin_fraction(2), 0.5 * 4 / 10);
  // The subbasin is the whole watershed (10 of 10 km2), so the rebuilt 0.8 carries over unchanged.
  EXPECT_DOUBLE_EQ(h.watershed_fraction(1), 0.8);
  EXPECT_DOUBLE_EQ(s->hydrograph_store.upstream_area_km2(3), 6);
}

TEST(WaterUse, WithdrawalsScaledToTheHruAndDiversionDefault) {
  auto s = setup_state({.hrus = 2});
  auto& h = s->hru_state;
  for (int j = 1; j <= 2; ++j) {
    h.subbasin_fraction(j) = 0.5;
    h.ProfileAWC(j) = 180;
    h.pond_withdrawal(j, 3) = 10;
    h.shallow_aquifer_withdrawal(j, 4) = 8;
    h.deep_aquifer_withdrawal(j, 12) = 6;
  }
  // HRU 1 is given no limit and takes its ProfileAWC of 180. The limit is a depth that is not
  // scaled: 25 stays 25 although the HRU covers half the subbasin.
  h.irrigation_max_diversion_mm(2) = 25;
  scale_hru_water_use_by_fraction(*s);
  EXPECT_DOUBLE_EQ(h.pond_withdrawal(1, 3), 5);
  EXPECT_DOUBLE_EQ(h.shallow_aquifer_withdrawal(1, 4), 4);
  EXPECT_DOUBLE_EQ(h.deep_aquifer_withdrawal(1, 12), 3);
  EXPECT_DOUBLE_EQ(h.irrigation_max_diversion_mm(1), 180);
  EXPECT_DOUBLE_EQ(h.irrigation_max_diversion_mm(2), 25);
}

TEST(PondsAndWetlands, PondWithOnlyAPrincipalVolume) {
  auto s = setup_state();
  s->watershed_constants.area_ha = 1000;
  auto& h = s->hru_state;
  h.subbasin_fraction(1) = 0.5;
  h.watershed_fraction(1) = 0.25;
  h.pond_fraction(1) = 0.4;
  h.pond_principal_volume_m3(1) = 2;  // 10^4 m3 as read
  h.pond_volume_m3(1) = 5;
  h.pond_sediment_concentration(1) = 100;  // mg/l
  init_hru_ponds_and_wetlands(*s);

  // The factor has to carry its single precision rounding. 1.11f differs from the double 1.11 at
  // about the eighth decimal, far more than EXPECT_DOUBLE_EQ tolerates.
  const double emergency = single(1.11f) * 2;  // 2.22
  const double principal_area = single(0.08f) * 2;
  EXPECT_DOUBLE_EQ(h.pond_emergency_volume_m3(1), emergency * 1e4 * 0.5);
  EXPECT_DOUBLE_EQ(h.pond_principal_volume_m3(1), 2e4 * 0.5);
  EXPECT_DOUBLE_EQ(h.pond_principal_surface_area_ha(1), principal_area * 0.5);
  EXPECT_DOUBLE_EQ(h.pond_emergency_surface_area_ha(1), 1.5 * principal_area * 0.5);
  EXPECT_DOUBLE_EQ(h.pond_area_exp(1), 0.9);
  // Without an upper point the relation passes through the principal point.
  EXPECT_DOUBLE_EQ(h.pond_area_coef(1), principal_area / std::pow(20000, 0.9));
  // Initial volume bounded by R + 0.1 (E - R).
  const double volume = (2 + 0.1 * (emergency - 2)) * 1e4;
  // The 5 set above exceeds the bound 2 + 0.1 x 0.22 = 2.022, so the pond starts at 20220 m3, of
  // which the HRU holds half, 10110 m3.
  EXPECT_DOUBLE_EQ(h.pond_volume_m3(1), volume * 0.5);
  EXPECT_DOUBLE_EQ(h.pond_sediment_concentration(1), 1e-4);
  EXPECT_DOUBLE_EQ(h.pond_silt_concentration(1), 1e-10);
  // The watershed sums take the volume of the whole pond, 20220 m3, before the subbasin fraction
  // of 0.5 is applied.
  EXPECT_DOUBLE_EQ(s->watershed_sums.initial_pond_volume, volume);
  EXPECT_DOUBLE_EQ(s->watershed_sums.initial_pond_sediment, 1e-4 * volume);
  EXPECT_DOUBLE_EQ(s->watershed_sums.pond_budget_area_ha, 0.4 * 0.25 * 1000);
}

TEST(PondsAndWetlands, WetlandWithoutInitialVolumeStartsAtItsNormalVolume) {
  auto s = setup_state();
  auto& h = s->hru_state;
  h.subbasin_fraction(1) = 0.5;
  h.wetland_fraction(1) = 0.2;
  h.wetland_normal_volume_m3(1) = 3;
  init_hru_ponds_and_wetlands(*s);
  EXPECT_DOUBLE_EQ(h.wetland_volume_m3(1), 3e4 * 0.5);
  // With no maximum given it follows from the normal volume: 1.11 x 30000 = 33300 m3, halved to
  // 16650.
  EXPECT_DOUBLE_EQ(h.wetland_max_volume_m3(1), single(1.11f) * 3 * 1e4 * 0.5);
  EXPECT_DOUBLE_EQ(h.wetland_area_exp(1), 0.9);
}

// The area - volume relation of the whole impoundment passes through its two
// points: principal 1 (10^4 m3) at 1 ha and emergency 8 at 4 ha give the
// exponent log 4 / log 8 = 2/3 and the coefficient 4 / 80000^(2/3); the same
// for a wetland's normal and maximum levels. A slope above 0.9 (areas 1 and
// 8 ha over volumes 1 and 2) keeps 0.9 through the lower point.
TEST(PondsAndWetlands, TheAreaFitPassesThroughTheSpillwayPoints) {
  struct Case {
    const char* name;
    double low_volume, high_volume, low_area, high_area;
    double exponent;
    bool through_high;
  };
  const Case cases[] = {
      {"two-thirds slope", 1, 8, 1, 4, 2.0 / 3.0, true},
      {"slope of 3 above the limit", 1, 2, 1, 8, 0.9, false},
  };
  for (const Case& c : cases) {
    for (const bool wetland : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (wetland ? " wetland" : " pond"));
      auto s = setup_state();
      auto& h = s->hru_state;
      // A fraction of 1 makes the HRU's share equal to the whole impoundment, so scaling plays no
      // part in the fit.
      h.subbasin_fraction(1) = 1;
      if (wetland) {
        h.wetland_fraction(1) = 0.5;
        h.wetland_normal_volume_m3(1) = c.low_volume;
        h.wetland_max_volume_m3(1) = c.high_volume;
        h.wetland_normal_surface_area_ha(1) = c.low_area;
        h.wetland_max_surface_area_ha(1) = c.high_area;
      } else {
        h.pond_fraction(1) = 0.5;
        h.pond_principal_volume_m3(1) = c.low_volume;
        h.pond_emergency_volume_m3(1) = c.high_volume;
        h.pond_principal_surface_area_ha(1) = c.low_area;
        h.pond_emergency_surface_area_ha(1) = c.high_area;
      }
      init_hru_ponds_and_wetlands(*s);
      const double coef = wetland ? h.wetland_area_coef(1) : h.pond_area_coef(1);
      const double exp = wetland ? h.wetland_area_exp(1) : h.pond_area_exp(1);
      EXPECT_NEAR(exp, c.exponent, 1e-12);
      EXPECT_NEAR(coef * std::pow(c.low_volume * 1e4, exp), c.low_area, 1e-9);
      // With the exponent held at 0.9 the curve misses the upper point: doubling the volume gives
      // only 2^0.9 = 1.87 ha, not 8. The coefficient in this branch is written out for the first
      // case, so another case with through_high set would need its own value.
      if (c.through_high) {
        EXPECT_NEAR(coef, 4 / std::pow(80000, 2.0 / 3.0), 1e-12);
        EXPECT_NEAR(coef * std::pow(c.high_volume * 1e4, exp), c.high_area, 1e-9);
      }
    }
  }
}

TEST(PondsAndWetlands, NoImpoundmentWithoutAFraction) {
  auto s = setup_state();
  auto& h = s->hru_state;
  h.pond_volume_m3(1) = 5;
  h.wetland_volume_m3(1) = 5;
  // The reservoir budget area is the file count times the watershed area, 2 x 100 ha, and does not
  // depend on the missing pond fraction.
  s->watershed_sums.reservoir_files_read = 2;
  s->watershed_constants.area_ha = 100;
  init_hru_ponds_and_wetlands(*s);
  EXPECT_EQ(h.pond_volume_m3(1), 0);
  EXPECT_EQ(h.wetland_volume_m3(1), 0);
  EXPECT_EQ(s->watershed_sums.pond_budget_area_ha, 0);
  EXPECT_EQ(s->watershed_sums.reservoir_budget_area_ha, 200);
}

}  // namespace
}  // namespace velk
