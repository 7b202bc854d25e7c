// The daily soil carbon rows of the multi-pool carbon model: the soil water
// of the depth intervals, the layer rows and the summary row.
#include "output/carbon_soil_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "output/output_state.h"

namespace velk {
namespace {

using testing::OutputState;

std::string f16(const std::string& text) {
  return std::string(16 - text.size(), ' ') + text;
}
std::string fields(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += f16(t);
  return out;
}

TEST(CarbonSoilRows, OverlapOfALayerWithAnInterval) {
  struct Case {
    const char* name;
    double top, bottom, expected;
  };
  // The interval 100..200 mm.
  const std::vector<Case> cases{
      {"wholly inside", 120, 180, 60},
      {"inside up to the lower bound", 150, 200, 50},
      {"starts inside and reaches below", 150, 350, 50},
      {"starts above and ends inside", 50, 150, 50},
      {"covers the interval", 50, 250, 100},
      {"ends at the upper bound", 0, 100, 0},
      {"starts at the lower bound", 200, 300, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(interval_overlap_mm(c.top, c.bottom, 100, 200), c.expected) << c.name;
  }
}

TEST(CarbonSoilRows, SoilWaterOfTheDepthIntervals) {
  OutputState o({.layers = 4});
  ModelState& s = *o.s;
  s.hru_state.layer_count(1) = 4;
  hru_layer_state& L = s.hru_layer_state;
  struct Layer {
    double depth, sol_st, wilting, ul, porosity;
  };
  // Water of layer 2: 30 mm, saturation 60; of layer 3: 70 and 130; of
  // layer 4: 70 and 175.
  const Layer layers[] = {{10, 5, 2, 10, 0.4},
                          {50, 20, 10, 50, 0.45},
                          {300, 40, 30, 100, 0.5},
                          {650, 35, 35, 140, 0.4}};
  for (int l = 1; l <= 4; ++l) {
    const Layer& x = layers[l - 1];
    L.depth_mm(l, 1) = x.depth;
    L.sol_st(l, 1) = x.sol_st;
    L.wilting_point_mm(l, 1) = x.wilting;
    L.sol_ul(l, 1) = x.ul;
    L.porosity(l, 1) = x.porosity;
  }
  const SoilWaterProfile p = soil_water_profile(s, 1);
  // 10..100: layer 2 wholly (40 mm), layer 3 for 50 of its 250 mm:
  // (30 x 40 + 70 x 50 x 50/250) / 90 and (30 x 40 x 0.45/60 + 70 x 50 x 0.5/130) / 90.
  // 100..300: layer 3 for 100 mm each: 70 x 100/250; 70 x 0.5/130.
  // 300..600: layer 4 for 100 mm each: 70 x 100/350; 70 x 0.4/175.
  // 600..700: layer 4 for its last 50 mm: 70 x 50 x 50/350 / 50.
  const std::array<double, 11> water{7, 1900.0 / 90, 28, 28, 20, 20, 20, 10, 0, 0, 0};
  const double wfsc3 = 70 * 0.5 / 130;
  const std::array<double, 11> wfsc{
      7 * 0.4 / 12, (9 + 70 * 50 * 0.5 / 130) / 90, wfsc3, wfsc3, 0.16, 0.16, 0.16, 0.16, 0, 0, 0};
  for (int k = 0; k < 11; ++k) {
    EXPECT_NEAR(p.soil_water[k], water[k], 1e-12) << "SW" << k + 1;
    EXPECT_NEAR(p.wfsc[k], wfsc[k], 1e-12) << "WFSC" << k + 1;
  }

  // A single layer leaves every interval at 0.
  s.hru_state.layer_count(1) = 1;
  const SoilWaterProfile one = soil_water_profile(s, 1);
  EXPECT_DOUBLE_EQ(one.soil_water[0], 7);
  for (int k = 1; k < 11; ++k) {
    EXPECT_EQ(one.soil_water[k], 0) << "SW" << k + 1;
    EXPECT_EQ(one.wfsc[k], 0) << "WFSC" << k + 1;
  }
}

TEST(CarbonSoilRows, LayerRowsAndSummaryRow) {
  OutputState o({.layers = 2});
  ModelState& s = *o.s;
  o.open(carbon_model2_profile_unit, "deruz_profile.txt");
  o.open(carbon_model2_daily_unit, "deruz_daily.txt");
  s.simulation_clock.calendar_year = 2004;
  s.simulation_clock.day = 123;
  hru_state& h = s.hru_state;
  h.layer_count(1) = 2;
  hru_layer_state& L = s.hru_layer_state;
  // Layer 1 recorded 25 mm deep, counted 10 mm thick for its mass.
  L.depth_mm(1, 1) = 25;
  L.bulk_density(1, 1) = 1.5;
  L.rock_pct(1, 1) = 10;
  L.depth_mm(2, 1) = 200;
  L.bulk_density(2, 1) = 1.2;
  struct Pools {
    double LMC, LSC, HPC, HSC, BMC, LMN, LSN, HPN, HSN, BMN, LS, LM, no3, nh4, fop, orgp, actp,
        stap, solp, sol_st, wilting, ul, porosity;
  };
  const Pools pools[] = {
      {10, 20, 30, 40, 5, 1, 2, 3, 4, 0.5, 50, 60, 7, 3, 0.5, 8, 9, 11, 1.25, 5, 2, 10, 0.4},
      // A humus pool whose single-precision sums differ from the double ones
      // in the third decimal.
      {100, 200, 300, 4000000.3, 50, 10,  20,   30, 40, 5,   500, 600,
       14,  6,   5,   80,        90, 110, 12.5, 60, 40, 100, 0.5}};
  for (int l = 1; l <= 2; ++l) {
    const Pools& p = pools[l - 1];
    L.sol_LMC(l, 1) = p.LMC;
    L.sol_LSC(l, 1) = p.LSC;
    L.sol_HPC(l, 1) = p.HPC;
    L.sol_HSC(l, 1) = p.HSC;
    L.sol_BMC(l, 1) = p.BMC;
    L.sol_LMN(l, 1) = p.LMN;
    L.sol_LSN(l, 1) = p.LSN;
    L.sol_HPN(l, 1) = p.HPN;
    L.sol_HSN(l, 1) = p.HSN;
    L.sol_BMN(l, 1) = p.BMN;
    L.sol_LS(l, 1) = p.LS;
    L.sol_LM(l, 1) = p.LM;
    L.sol_no3(l, 1) = p.no3;
    L.nh4_kg_ha(l, 1) = p.nh4;
    L.sol_fop(l, 1) = p.fop;
    L.sol_orgp(l, 1) = p.orgp;
    L.active_mineral_p(l, 1) = p.actp;
    L.stable_mineral_p(l, 1) = p.stap;
    L.solution_p(l, 1) = p.solp;
    L.sol_st(l, 1) = p.sol_st;
    L.wilting_point_mm(l, 1) = p.wilting;
    L.sol_ul(l, 1) = p.ul;
    L.porosity(l, 1) = p.porosity;
  }
  h.rsdc(1) = 1.5;
  h.sedc(1) = 2.5;
  h.percc(1) = 0.125;
  h.latc(1) = 0.25;
  h.grainc(1) = 3;
  h.surfq_c(1) = 0.5;
  h.stoverc(1) = 4;
  h.NPPC(1) = 12.75;
  h.rspc(1) = 6.5;
  h.bio_ms(1) = 1e6;
  h.rwtf(1) = 0.75;
  h.Tillfactor(1) = 1;
  s.hru_day.dnit_kg_ha = 0.375;
  s.hru_day.et_mm = 4.5;
  write_carbon_soil_rows(s);

  // Layer masses: 10 x 10000 x 1.5 x 0.9 and 175 x 10000 x 1.2; the carbon
  // of layer 2 in single precision is 4000650.25.
  EXPECT_EQ(o.read("deruz_profile.txt"),
            "2004 123 1       1" +
                fields({"135000.000", "105.000", "10.500", "50.000", "60.000", "20.000", "10.000",
                        "40.000",     "30.000",  "5.000",  "2.000",  "1.000",  "3.000",  "4.000",
                        "0.500",      "7.000",   "0.500",  "8.000",  "9.000",  "11.000", "1.250"}) +
                "\n" + "2004 123 2       1" +
                fields({"2100000.000", "4000650.250", "105.000", "500.000", "600.000", "200.000",
                        "100.000",     "4000000.300", "300.000", "50.000",  "20.000",  "10.000",
                        "30.000",      "40.000",      "5.000",   "14.000",  "5.000",   "80.000",
                        "90.000",      "110.000",     "12.500"}) +
                "\n");
  // Biomass carbon 1e6 x 0.42 (single) = 419999.98688...; the soil water of
  // layer 2 (water 100 mm, saturation 140) over 10..100 mm is
  // 100 x 75 x 75/175 / 75 and over 100..200 mm 100 x 100 x 100/175 / 100.
  std::vector<std::string> values{
      "1.500",   "2.500",   "0.125",       "0.250",   "0.000",       "3.000",       "0.500",
      "4.000",   "12.750",  "0.000",       "6.500",   "2235000.000", "4000755.250", "115.500",
      "220.000", "110.000", "4000040.250", "330.000", "55.000",      "419999.987",  "0.750",
      "30.000",  "0.375",   "4.500",       "1.000",   "7.000",       "42.857",      "57.143"};
  for (int k = 4; k <= 11; ++k) values.push_back("0.000");
  for (const char* v : {"0.233", "0.357", "0.357"}) values.push_back(v);
  for (int k = 4; k <= 11; ++k) values.push_back("0.000");
  ASSERT_EQ(values.size(), 47u);
  EXPECT_EQ(o.read("deruz_daily.txt"), "2004 123       1" + fields(values) + "\n");
}

}  // namespace
}  // namespace velk
