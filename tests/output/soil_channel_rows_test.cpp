// The daily rows of "output.snu", "output.swr", "output.vel" and "output.dep".
#include "output/soil_channel_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_state.h"
#include "output/output_steps.h"

namespace velk {
namespace {

using testing::OutputState;

// HRU 1 with two soil layers and HRU 2 with none, on day 45 of 2001.
std::unique_ptr<OutputState> soil_state() {
  // Two reaches are needed by the velocity and depth test, which fills elements 1 and 2 of the
  // reach state.
  testing::SmallDimensions dims;
  dims.reaches = 2;
  auto o = std::make_unique<OutputState>(dims);
  ModelState& s = *o->s;
  o->open_files();
  o->open(soil_nutrient_output_unit, "output.snu");
  o->open(soil_storage_output_unit, "output.swr");
  o->open(velocity_output_unit, "output.vel");
  o->open(depth_output_unit, "output.dep");
  hru_state& h = s.hru_state;
  for (int j = 1; j <= 2; ++j) {
    h.gis_label_subbasin(j).assign(j == 1 ? "00001" : "00002");
    h.gis_label_hru(j).assign("0001");
  }
  // The layer count, not the content of the layer tables, decides how many layers a row takes in.
  // HRU 2 has values in layer 1 but a count of 0.
  h.layer_count(1) = 2;
  h.layer_count(2) = 0;
  hru_layer_state& l = s.hru_layer_state;
  l.sol_rsd(1, 1) = 1234.5;
  l.sol_rsd(2, 1) = 99;  // below the top layer: not printed
  l.solution_p(1, 1) = 1.25;
  l.solution_p(2, 1) = 2.5;
  l.sol_no3(1, 1) = 10;
  l.sol_no3(2, 1) = 5;
  l.stable_organic_n(1, 1) = 1000;
  l.stable_organic_n(2, 1) = 500;
  l.organic_n_pct(1, 1) = 0.5;
  l.organic_n_pct(2, 1) = 0.25;
  l.sol_HSN(1, 1) = 100;
  l.sol_HSN(2, 1) = 50;
  l.sol_HPN(1, 1) = 10;
  l.sol_HPN(2, 1) = 5;
  l.sol_orgp(1, 1) = 20;
  l.sol_orgp(2, 1) = 30;
  l.sol_st(1, 1) = 10;
  l.sol_st(2, 1) = 25;
  // Layer values of the HRU without layers are not summed.
  l.solution_p(1, 2) = 7;
  l.sol_st(1, 2) = 7;
  h.DAILYCN(1) = 75.5;
  // The curve number belongs to the HRU and not to a layer, so it is printed even for the HRU
  // without layers.
  h.DAILYCN(2) = 60;
  s.simulation_clock.day = 45;
  // Both day fields are 45, so a row shows 45 whichever of them its writer reads.
  s.simulation_clock.day_of_year = 45;
  s.simulation_clock.calendar_year = 2001;
  return o;
}

// Each carbon model takes organic nitrogen from other layer fields, summed over the two layers:
// model 0 gives 1000 + 500 = 1500, model 1 gives 0.5 + 0.25 = 0.75, model 2 gives 100 + 50 + 10 +
// 5 = 165, and 3 matches none of them and gives 0.
TEST(SoilNutrientRows, OrganicNitrogenOfTheActiveCarbonModel) {
  struct Case {
    int carbon_model;
    const char* organic_n;
  };
  for (const Case& c : {Case{0, "   1500.00"}, Case{1, "      0.75"}, Case{2, "    165.00"},
                        Case{3, "      0.00"}}) {
    auto o = soil_state();
    o->s->basin_parameters.carbon_model = c.carbon_model;
    write_soil_nutrient_daily_output(*o->s);
    const std::vector<std::string> lines = o->lines("output.snu");
    ASSERT_EQ(lines.size(), 2u);
    // The columns around organic nitrogen do not depend on the model: residue of the top layer
    // 1234.50, then the layer sums 1.25 + 2.5 = 3.75 and 10 + 5 = 15, and after it 20 + 30 = 50
    // and the curve number.
    EXPECT_EQ(lines[0], std::string("SNU     45 000010001    1234.50      3.75     15.00") +
                            c.organic_n + "     50.00     75.50")
        << "carbon model " << c.carbon_model;
    EXPECT_EQ(lines[1],
              "SNU     45 000020001       0.00      0.00      0.00      0.00      0.00"
              "     60.00")
        << "carbon model " << c.carbon_model;
  }
}

TEST(SoilStorageRows, OneValuePerLayer) {
  auto o = soil_state();
  write_soil_storage_daily_rows(*o->s);
  const std::vector<std::string> lines = o->lines("output.swr");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "   45     1 000010001   0.1000E+02  0.2500E+02");
  // With no layers the row still appears and ends after the labels, including the blank that
  // separates them from the first value.
  EXPECT_EQ(lines[1], "   45     2 000020001 ");
}

TEST(VelocityDepthRows, OneRowADayWithAValuePerReach) {
  auto o = soil_state();
  ModelState& s = *o->s;
  // The rows here carry two values, matching this count and the two reaches filled below.
  s.model_dimensions.route_command_count = 2;
  s.reach_state.ch_vel(1) = 0.5;
  s.reach_state.ch_vel(2) = 1.25;
  s.reach_state.water_depth_m(1) = 0.3;
  s.reach_state.water_depth_m(2) = 2;
  write_velocity_depth_daily_rows(s);
  // The whole file is compared, so a second row or a missing line end would fail as well.
  EXPECT_EQ(o->read("output.vel"), "   45 2001      0.5000      1.2500\n");
  EXPECT_EQ(o->read("output.dep"), "   45 2001      0.3000      2.0000\n");
}

}  // namespace
}  // namespace velk
