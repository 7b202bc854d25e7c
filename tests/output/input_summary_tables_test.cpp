// The tables of "input.std" and the initial rows of "chan.deg".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_state.h"
#include "output/output_steps.h"

namespace velk {
namespace {

using testing::OutputState;

// Text that starts in column 10 has nine blanks before it.
const std::string t10(9, ' ');

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Subbasin 1 holds HRUs 1 (fully described) and 2 (land cover 0, a pond and
// a 16-character soil name); subbasin 2 holds HRU 3 (a pond).
std::unique_ptr<OutputState> summary_state(int routing_method) {
  // There are three reach slots but only two described subbasins, so the two rows expected in the
  // channel table and in chan.deg also show that the spare slot is left out.
  testing::SmallDimensions dims;
  dims.hrus = 3;
  dims.reaches = 3;
  auto o = std::make_unique<OutputState>(dims);
  ModelState& s = *o->s;
  o->open_files();
  s.basin_parameters.routing_method = routing_method;
  // Unequal weights tell the two storage time constants apart: 0.75 x 4 + 0.25 x 8 is 5 h, while
  // swapped weights would give 7 h.
  s.basin_parameters.muskingum_weight_normal = 0.75;
  s.basin_parameters.muskingum_weight_low = 0.25;
  s.model_dimensions.route_command_count = 2;

  subbasin_state& sub = s.subbasin_state;
  sub.Latitude(1) = 41.62;
  sub.Elev(1) = 335;
  // first_hru and hru_count together describe a run of consecutive HRUs: 1 and 2 for subbasin 1,
  // and 3 alone for subbasin 2. The h.subbasin values below are set to agree with this.
  sub.hru_count(1) = 2;
  sub.first_hru(1) = 1;
  sub.Latitude(2) = -12.5;
  sub.Elev(2) = 1200.5;
  sub.hru_count(2) = 1;
  sub.first_hru(2) = 3;
  // This area puts the mark in the Elevbnds column of subbasin 1. Subbasin 2 has no band area and
  // gets a blank there.
  s.elevation_band.area_fraction(1, 1) = 0.5;

  hru_state& h = s.hru_state;
  h.subbasin(1) = 1;
  h.subbasin(2) = 1;
  h.subbasin(3) = 2;
  h.area_ha(1) = 2250;
  h.area_ha(2) = 100;
  h.area_ha(3) = 500;
  h.Slope(1) = 0.035;
  h.SlpLgth(1) = 60;
  h.Ovrlnd_N(1) = 0.14;
  h.CN2(1) = 78;
  h.TimeConc(1) = 1.537;
  h.ESCO(1) = 0.9;
  h.EPCO(1) = 1;
  h.land_cover(1) = 1;
  s.plant_db_record.CPNM(1).assign("SOYB");
  h.SoilName(1).assign("Loess silt loam");
  h.SoilName(2).assign("Sandy outwash lo");
  h.CN1(1) = 60.5;
  h.CN3(1) = 90.4;
  h.profile_wilting_point_mm(1) = 197.7;
  // One value is expected in two places: under Field Capacity in the CN table as 272.0, and under
  // ProfileAWC in table 2 as 272.000.
  h.ProfileAWC(1) = 272;
  h.profile_saturation_mm(1) = 473.6;
  h.Hydgrp(1).assign("B");
  h.MaxRtDpth(1) = 1500;
  h.Albedo(1) = 0.13;
  h.USLE_K(1) = 0.37;
  h.USLE_P(1) = 1;
  h.USLE_LS(1) = 0.47;
  h.sol_sw(1) = 111.259;
  // The non-zero urban method, drain depth, pesticide flag and septic flag each become an x in
  // table 3. Irrigation and pothole are left unset, so their columns stay blank between the marks.
  h.urban_method(1) = 1;
  h.drain_depth_mm(1) = 1000;
  h.pesticide_flag(1) = 1;
  h.Biomix(1) = 0.2;
  h.septic_file_flag(1) = 1;
  h.GWdelay(1) = 30;
  h.GWalpha(1) = 0.048;
  h.GWQmin(1) = 200;
  h.GWrevap(1) = 0.02;
  h.Revapmin(1) = 300;
  h.Deepfr(1) = 0.05;
  h.gw_solp_conc_mg_l(1) = 0.02;
  h.wetland_fraction(1) = 0.2;
  // HRU 2 is not the first of its subbasin, so its pond must not mark subbasin 1. HRU 3 is the
  // first of subbasin 2, so its pond must mark that one.
  h.pond_fraction(2) = 0.1;
  h.pond_fraction(3) = 0.05;

  // HRU 1 holds 0.6 of subbasin 1 and its share of the 2.5 km channel.
  h.subbasin_fraction(1) = 0.6;
  // The channel table shows the length for the whole subbasin, found by dividing by the HRU's
  // share: 1.5 / 0.6 = 2.50 km. HRU 3 is all of subbasin 2, so its 0.8 km stays 0.80.
  h.tributary_channel_length_km(1) = 1.5;
  h.subbasin_fraction(3) = 1;
  h.tributary_channel_length_km(3) = 0.8;
  channel_geometry& ch = s.channel_geometry;
  // The first index picks the channel, 1 for the tributary and 2 for the main channel; the second
  // is the subbasin.
  ch.slope(1, 1) = 0.012;
  ch.width_m(1, 1) = 2.5;
  ch.conductivity_mm_hr(1, 1) = 0.5;
  ch.manning_n(1, 1) = 0.014;
  s.reach_state.main_channel_length_km(1) = 12.25;
  ch.slope(2, 1) = 0.003;
  ch.width_m(2, 1) = 9;
  s.reach_state.main_channel_depth_m(1) = 1.1;
  ch.conductivity_mm_hr(2, 1) = 1.25;
  ch.manning_n(2, 1) = 0.035;
  // Storage time constants of 4 h at bankfull and 8 h at a tenth of it.
  s.reach_state.hydraulic_table(10, 1) = 4;
  s.reach_state.hydraulic_table(13, 1) = 8;
  return o;
}

// Rows of the five HRU tables open with the same subbasin, HRU and area fields, so these prefixes
// serve them all.
const std::string hru1 = t10 + "     1      1    2250.00";
const std::string hru2 = t10 + "     1      2     100.00";
const std::string hru3 = t10 + "     2      3     500.00";

TEST(InputSummaryTables, SubbasinAndHruTables) {
  auto o = summary_state(0);
  write_input_summary_tables(*o->s);
  const std::vector<std::string> lines = o->lines("input.std");
  // Five lines of subbasin table, six for each of the five HRU tables and six of channel table: 5
  // + 30 + 6 = 41. Each HRU block has its title on its second line, then the column names and
  // three rows, which puts the titles at indexes 6, 12, 18, 24 and 30.
  ASSERT_EQ(lines.size(), 41u);
  const std::vector<std::string> subbasins{
      "",
      t10 + "Subbasin Input Summary:",
      t10 + " Sub Latitude  Elev(m) #HRUs Ponds Elevbnds Wetlnd",
      // The marks are those of the first HRU: no pond for subbasin 1.
      t10 + "     1    41.62   335.00     2" + blanks(3) + " " + blanks(6) + "x" + blanks(7) + "x" +
          blanks(2),
      t10 + "     2   -12.50  1200.50     1" + blanks(3) + "x" + blanks(6) + " " + blanks(7) + " " +
          blanks(2),
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), subbasins);

  EXPECT_EQ(lines[6], t10 + "HRU Input Summary Table 1:");
  EXPECT_EQ(lines[7], t10 +
                          " Sub   HRU   Area(ha) Slope SlpLgth(m) Ovrlnd_N CondII_CN"
                          " TimeConc(hr) ESCO EPCO");
  EXPECT_EQ(lines[8], hru1 + " 0.035      60.00    0.140     78.00        1.537 0.90 1.00");
  // HRU 3 has none of these values set, and unset numbers print as zeros, not as blanks.
  EXPECT_EQ(lines[10], hru3 + " 0.000       0.00    0.000      0.00        0.000 0.00 0.00");

  EXPECT_EQ(lines[12], t10 + "HRU CN Input Summary Table:");
  EXPECT_EQ(lines[13], t10 +
                           " Sub   HRU   Area(ha)  LULC      Soil    CN1    CN2    CN3  Wilting"
                           " Point (mm H2O)  Field Capacity (mm H2O)  Saturation (mm H2O)");
  EXPECT_EQ(lines[14], hru1 + "  SOYB  Loess si   60.5   78.0   90.4" + blanks(18) + " 197.7" +
                           blanks(19) + " 272.0" + blanks(15) + " 473.6");
  // No land cover: "BARR"; the soil name cut to 8 characters.
  EXPECT_EQ(lines[15], hru2 + "  BARR  Sandy ou    0.0    0.0    0.0" + blanks(18) + "   0.0" +
                           blanks(19) + "   0.0" + blanks(15) + "   0.0");

  EXPECT_EQ(lines[18], t10 + "HRU Input Summary Table 2:");
  EXPECT_EQ(lines[19], t10 +
                           " Sub   HRU   Area(ha)         SoilName Hydgrp MaxRtDpth(mm) Albedo"
                           " USLE_K USLE_P USLE_LS ProfileAWC(mm) IniSoilH2O(mm)");
  // The name field is 16 characters wide, so this 15-character name is followed by four blanks
  // before the B: one of padding and three between the columns.
  EXPECT_EQ(lines[20], hru1 +
                           " Loess silt loam    B          1500.00   0.13   0.37   1.00"
                           "    0.47    272.000        111.259");
  // The whole soil name.
  EXPECT_EQ(lines[21], hru2 + " Sandy outwash lo" + blanks(3 + 1 + 3) +
                           "          0.00   0.00   0.00   0.00"
                           "    0.00      0.000          0.000");

  EXPECT_EQ(lines[24], t10 + "HRU Input Summary Table 3:");
  EXPECT_EQ(lines[25], t10 +
                           " Sub   HRU   Area(ha) Urban Irrig DrainTiles Pothole Pstcide Biomix"
                           " Septic");
  EXPECT_EQ(lines[26], hru1 + "   x" + blanks(5) + " " + blanks(8) + "x" + blanks(8) + " " +
                           blanks(6) + "x" + blanks(5) + "  0.20 x");
  // The sum lists gaps and one-character marks in turn, which keeps this row as long as the marked
  // row of HRU 1. The last blank is the unset septic mark.
  EXPECT_EQ(lines[28], hru3 + "   " + blanks(1 + 5 + 1 + 8 + 1 + 8 + 1 + 6 + 1 + 5) + "  0.00  ");

  EXPECT_EQ(lines[30], t10 + "HRU Input Summary Table 4 (Groundwater):");
  EXPECT_EQ(lines[31], t10 +
                           " Sub   HRU   Area(ha) GWdelay(days), GWalpha(days) GWQmin(mm)"
                           " GWrevap Revapmin(mm) Deepfr NO3(ppm) SolP(ppm)");
  EXPECT_EQ(lines[32], hru1 +
                           "        30.000         0.048    200.000   0.020      300.000"
                           "  0.050    0.000     0.020");
}

TEST(InputSummaryTables, ChannelTableOfEachRoutingMethod) {
  const std::string title = t10 + "Tributary/Main Channel Characteristics";
  const std::string bar = t10 +
                          "     |--------------Tributary--------------------|"
                          "---------------------Main---------------------------";
  const std::string names = t10 +
                            " Sub  Length(km) Slope Width(m) Cond(mm/hr)     N"
                            " Length(km) Slope Width(m) Depth(m) Cond(mm/hr)     N";
  const std::string row1 = t10 +
                           "     1        2.50 0.012     2.50      0.5000 0.014"
                           "      12.25 0.003     9.00     1.10      1.2500 0.035";
  const std::string row2 = t10 +
                           "     2        0.80 0.000     0.00      0.0000 0.000"
                           "       0.00 0.000     0.00     0.00      0.0000 0.000";
  struct Case {
    int routing_method;
    std::vector<std::string> table;
  };
  // Only method 1 changes the table, and it adds a column, not a line: the bar, the names and both
  // rows grow to the right. That is why 41 lines are expected for each method.
  const std::vector<Case> cases{
      {0, {"", title, bar + "|", names, row1, row2}},
      // Muskingum: 0.75 x 4 h + 0.25 x 8 h.
      {1,
       {"", title, bar + "----------|", names + "      MSK_K", row1 + "     5.00",
        row2 + "     0.00"}},
      {2, {"", title, bar + "|", names, row1, row2}},
  };
  for (const Case& c : cases) {
    auto o = summary_state(c.routing_method);
    write_input_summary_tables(*o->s);
    const std::vector<std::string> lines = o->lines("input.std");
    ASSERT_EQ(lines.size(), 41u);
    // The channel table starts at index 35, after the 5 lines of the subbasin table and 5 x 6
    // lines of HRU tables.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 35, lines.end()), c.table)
        << "routing method " << c.routing_method;
  }
}

// The columns are depth, width and slope of the main channel, the reverse of their order in
// input.std. Reach 2, with nothing set, still gets a row of zeros.
TEST(InputSummaryTables, InitialChannelDimensionsOfEveryReach) {
  auto o = summary_state(0);
  write_input_summary_tables(*o->s);
  EXPECT_EQ(o->lines("chan.deg"), (std::vector<std::string>{
                                      "     1      1.1000      9.0000      0.0030",
                                      "     2      0.0000      0.0000      0.0000",
                                  }));
}

}  // namespace
}  // namespace velk
