/*
 * Checks the readers that fill the state of an HRU from its general, soil chemistry, groundwater,
 * practice, septic and pond files. Each test first sets the basin or subbasin values that the
 * reader falls back on or multiplies with, then puts the lines of a small file on the unit that
 * reader uses, calls it and compares the state. Most of the readers store into the HRU chosen by
 * the current object index, while the pond reader goes through the HRUs of the subbasin. Many
 * expected values are single-precision constants widened to double, because the plain double
 * literal would miss the tolerance of the comparison.
 */
#include "input/subbasin_readers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "input_fixture.h"
#include "model/rules/hru_rules.h"

namespace velk {
namespace {

using testing::layer_row;
using testing::lj;
using testing::rj;

class HruFiles : public testing::InputFixture {};

TEST_F(HruFiles, GeneralFileOfEightLinesTakesEveryDefault) {
  basin_parameters& b = s->basin_parameters;
  // These basin values are what an HRU inherits when its own file gives none. They have to be set
  // before the read, which copies them into the HRU.
  b.impervious_layer_depth = 6000;
  b.surface_runoff_lag = 4;
  b.retention_adjust_coef = 0.99;
  b.humus_mineralization_rate = 0.0003;
  b.denitrification_water_threshold = 1.1;
  // ESCO starts at 0 and so gets the general default of 0.95, while EPCO already has a usable 0.9
  // and keeps it.
  s->hru_state.ESCO(1) = 0;
  s->hru_state.EPCO(1) = 0.9;
  s->subbasin_state.area_km2(1) = 20;
  open(108, "h1.hru", {"general", "0", "0", "1.5", "0.1", "0", "200", "0"});
  read_hru_general_file(*s);
  const hru_state& h = s->hru_state;
  EXPECT_DOUBLE_EQ(h.subbasin_fraction(1), single(1e-7f));
  // The areas follow from the fraction: 0 is raised to 1e-7, times 20 km2 for the subbasin, and
  // 100 ha to the km2. The fraction is kept above 0, so the HRU never has an area of zero.
  EXPECT_DOUBLE_EQ(h.area_km2(1), single(1e-7f) * 20);
  EXPECT_DOUBLE_EQ(h.area_ha(1), 100 * h.area_km2(1));
  EXPECT_DOUBLE_EQ(h.SlpLgth(1), 50);
  EXPECT_DOUBLE_EQ(h.lateral_flow_slope_length_m(1), 50);
  // The file gives 1.5, which is cut to the upper limit of 1; the next test shows the lower limit,
  // where 0.00005 becomes 0.0001.
  EXPECT_DOUBLE_EQ(h.Slope(1), 1);
  EXPECT_DOUBLE_EQ(h.USLE_LS(1), usle_ls_factor(1, 50));
  EXPECT_DOUBLE_EQ(h.flow_sediment_conc(1), 200 * single(0.001f));
  EXPECT_DOUBLE_EQ(h.ESCO(1), single(0.95f));
  EXPECT_DOUBLE_EQ(h.EPCO(1), 0.9);
  EXPECT_DOUBLE_EQ(h.impervious_layer_depth_mm(1), 6000);
  EXPECT_DOUBLE_EQ(h.pothole_evap_coef(1), 0.5);
  EXPECT_DOUBLE_EQ(h.lateral_no3_reduction_param(1), 35);
  EXPECT_DOUBLE_EQ(h.carbon_model_turnover_rate(1), single(0.055f));
  EXPECT_DOUBLE_EQ(h.spare_value_1(1), 300);
  EXPECT_DOUBLE_EQ(h.nitrate_concentration_lag_days(1), 0.25);
  EXPECT_DOUBLE_EQ(h.nitrate_concentration_log_coefficient(1), 2);
  EXPECT_DOUBLE_EQ(h.surface_runoff_lag(1), 4);
  // The basin's 0.99 does not arrive unchanged: the HRU value is held at 0.95.
  EXPECT_DOUBLE_EQ(h.retention_adjust_coef(1), single(0.95f));
  EXPECT_DOUBLE_EQ(h.humus_mineralization_rate(1), 0.0003);
  EXPECT_DOUBLE_EQ(h.denitrification_water_threshold(1), 1.1);
  EXPECT_DOUBLE_EQ(h.pothole_seepage_conductivity_mm_h(1), -1);  // not read: start value
  EXPECT_EQ(h.spare_switch_1(1), 0);
}

TEST_F(HruFiles, GeneralFileValuesAndPotholeStart) {
  std::vector<std::string> lines = {
      "general", "0.5", "60", "0.00005", "0.1", "0",   "0",       "30", "3.0", "0.00005", "1.2",
      "100",     "1",   "1",  "1.3",     "2",   "0.5", "section", "1",  "40",  "20",      "1000"};
  open(108, "h1.hru", lines);
  s->subbasin_state.area_km2(1) = 4;
  // The value the HRU holds before the read; it is kept when the file's own number is too small to
  // count.
  s->hru_state.ESCO(1) = 0.8;
  read_hru_general_file(*s);
  const hru_state& h = s->hru_state;
  EXPECT_DOUBLE_EQ(h.Slope(1), single(0.0001f));
  EXPECT_DOUBLE_EQ(h.lateral_flow_slope_length_m(1), 30);
  EXPECT_DOUBLE_EQ(h.ESCO(1), 0.8);  // 5e-5 keeps the basin value
  EXPECT_DOUBLE_EQ(h.EPCO(1), 1);    // 1.2 becomes 1
  EXPECT_DOUBLE_EQ(h.pothole_fraction(1), 1);
  EXPECT_DOUBLE_EQ(h.spare_fraction_1(1), 1);
  EXPECT_DOUBLE_EQ(h.spare_fraction_2(1), 0.5);
  EXPECT_DOUBLE_EQ(h.pothole_volume_mm(1), 20);
  EXPECT_DOUBLE_EQ(h.pothole_max_volume_input(1), 40);
  EXPECT_DOUBLE_EQ(h.pothole_tile_rate_input(1), 1);
  // 2.0 is the area of the HRU, 0.5 of the 4 km2, and 20 the starting water depth in mm: 2.0 *
  // 0.001 * 20 = 0.04, which times the concentration of 1000 gives 40. The product is rounded to
  // single precision before the last step, and the test has to round at the same place to match.
  const double water = static_cast<float>(2.0 * 0.001 * 20);
  EXPECT_DOUBLE_EQ(h.pothole_sediment_t(1), water * 1000);
  // All the sediment in the pothole at the start counts as clay.
  EXPECT_DOUBLE_EQ(h.pothole_clay_t(1), h.pothole_sediment_t(1));
}

TEST_F(HruFiles, SoilChemistryAndPesticideSlots) {
  // The coefficient for layers whose own is 0 or blank, as layers 1 and 10 show below; layer 2
  // keeps its 12.
  s->basin_parameters.phosphorus_percolation_coef = 10;
  const std::vector<std::string> chemistry = {"t",
                                              "t",
                                              "t",
                                              layer_row({"5.00", "2.00"}),
                                              layer_row({"100.00"}),
                                              layer_row({"4"}),
                                              layer_row({}),
                                              layer_row({"0.00", "12.00", "0.000001"}),
                                              "t",
                                              "t",
                                              "t",
                                              "  3  1.5  2.0  0.5",
                                              "  0  9.0  9.0  9.0",
                                              "  5",
                                              "  0.1 0.2 0.3",
                                              "  3  2.5  1.0  0.4"};
  open(106, "h1.chm", chemistry);
  read_soil_chemical_file(*s);
  const hru_layer_state& l = s->hru_layer_state;
  EXPECT_DOUBLE_EQ(l.sol_no3(2, 1), 2);
  EXPECT_DOUBLE_EQ(l.stable_organic_n(1, 1), 100);
  // The field holds "4" without a decimal point, so its last two digits are taken as decimals and
  // it reads as 0.04. The fields above have a point and are taken as written.
  EXPECT_DOUBLE_EQ(l.solution_p(1, 1), 0.04);  // two implied decimals
  EXPECT_DOUBLE_EQ(l.p_percolation_coef(1, 1), 10);
  EXPECT_DOUBLE_EQ(l.p_percolation_coef(2, 1), 12);
  EXPECT_DOUBLE_EQ(l.p_percolation_coef(3, 1), 1e-6);  // above the single-precision 1e-6
  EXPECT_DOUBLE_EQ(l.p_percolation_coef(10, 1), 10);
  EXPECT_EQ(s->hru_state.pesticide_flag(1), 1);
  // The record with number 0 fills no slot, so pesticide 5 follows pesticide 3 directly in slot 2.
  // It still counts as one of the three records read.
  EXPECT_EQ(s->pesticide_in_use.db_id(1), 3);
  EXPECT_EQ(s->pesticide_in_use.db_id(2), 5);
  // At most as many records as there are pesticide slots (3) are read: the
  // record of pesticide 5 continues on the next line, and the fourth is not read.
  EXPECT_DOUBLE_EQ(s->hru_pesticide_state.foliar_amount_kg_ha(1, 1), 1.5);
  EXPECT_DOUBLE_EQ(s->hru_pesticide_state.layer_amount_kg_ha(1, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(s->hru_pesticide_state.enrichment_ratio(2, 1), 0.3);
  EXPECT_DOUBLE_EQ(s->hru_pesticide_state.foliar_amount_kg_ha(2, 1), 0.1);
  EXPECT_EQ(s->model_dimensions.pesticides_in_use, 3);

  // A chemistry file of titles only changes nothing but the percolation defaults.
  s->current_objects.hru = 2;
  // A second HRU is used so that the defaults cannot be mistaken for values left by the first
  // file. The reference l shows them too, since it refers to the state and is not a copy.
  open(106, "h2.chm", {"t", "t", "t"});
  read_soil_chemical_file(*s);
  EXPECT_DOUBLE_EQ(l.p_percolation_coef(3, 2), 10);
  EXPECT_EQ(s->hru_state.pesticide_flag(2), 0);
}

TEST_F(HruFiles, GroundwaterDerivations) {
  // Neither the basin nor the file gives a half-life, so the decay factor below falls back on 365
  // days: exp(-0.693 / 365).
  s->basin_parameters.groundwater_nitrate_half_life = 0;
  s->subbasin_state.hru_count(1) = 1;
  open(110, "h1.gw",
       {"gw", "100", "0", "0", "0.048", "0", "0.02", "1", "0.05", "0.5", "0.1", "2.0", "0.03"});
  read_groundwater_file(*s);
  const hru_state& h = s->hru_state;
  // The zeros near the top of the file stand for values not given and are replaced, here by 1000
  // and, for the delay, by 0.1 days.
  EXPECT_DOUBLE_EQ(h.DA_ST(1), 1000);
  EXPECT_DOUBLE_EQ(h.GWdelay(1), single(0.1f));
  // exp(-1 / 0.1) = exp(-10), about 4.54e-5. A delay of 0 would divide by zero, which is why it is
  // raised to 0.1 first.
  EXPECT_NEAR(h.gw_delay_factor(1), 4.5e-5, 1e-6);
  EXPECT_DOUBLE_EQ(h.gw_recession_factor(1), std::exp(-0.048));
  // 2.0 mg/l in 100 mm of water: 1 mg/l in 1 mm is 0.01 kg/ha, so the aquifer holds 2 kg/ha.
  EXPECT_DOUBLE_EQ(h.shallow_aquifer_nitrate_kg_ha(1), 2.0 * 0.01 * 100);
  EXPECT_DOUBLE_EQ(h.gw_no3_decay_factor(1), std::exp(-single(0.693f) / 365));
  EXPECT_DOUBLE_EQ(h.deep_aquifer_recession_factor(1), 1);
  EXPECT_DOUBLE_EQ(h.water_table_height_m(1), 0.5);
  // The groundwater file also sets a value of the reach: the 0.02 of the HRU is passed on to its
  // bank.
  EXPECT_DOUBLE_EQ(s->reach_state.bank_revap_coef(1), 0.02);
}

// A practice record: month, day, year, code, integer 1, then reals 1..6 in
// their columns and the 15 five-column reals.
std::string practice(int month, int day, int year, int code, int int_1,
                     const std::vector<std::string>& reals) {
  // Widths of reals 1 to 6, each after one blank. The date, code and integers before them fill 27
  // columns, so real 1 stands in columns 29 to 34 and real 6 ends in column 82. The reader goes by
  // columns, so a value wider than its field would shift everything after it.
  static const int widths[6] = {6, 12, 6, 11, 8, 6};
  std::string line = " " + rj(std::to_string(month), 2) + " " + rj(std::to_string(day), 2) +
                     "     " + rj(std::to_string(year), 4) + " " + rj(std::to_string(code), 2) +
                     " " + rj(std::to_string(int_1), 4) + " " + rj("", 3);
  // Reals that are not given are written as blanks and not as 0, so a test can leave a value out.
  for (int k = 0; k < 6; ++k)
    line += " " + rj(k < static_cast<int>(reals.size()) ? reals[k] : "", widths[k]);
  line += " ";
  // From real 7 on the fields are five columns wide with no blank between them, starting in column
  // 84 after the single blank added above.
  for (std::size_t k = 6; k < reals.size(); ++k) line += rj(reals[k], 5);
  return line;
}

TEST_F(HruFiles, PracticesByDate) {
  // The area and slope of the HRU stand in for the waterway sizes that the first record leaves
  // out.
  s->hru_state.area_km2(1) = 0.25;
  s->hru_state.Slope(1) = 0.04;
  std::vector<std::string> generic(21);
  // Each real holds its own number, so a value that lands in the wrong field shows at once which
  // column it came from.
  for (int k = 0; k < 21; ++k) generic[k] = std::to_string(k + 1) + ".0";
  open(111, "h1.ops",
       {"practices", practice(3, 1, 2005, 7, 1, {"", "", "", "8.0"}), "",
        practice(6, 1, 2006, 11, 4,
                 {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"}),
        practice(0, 0, 0, 0, 0, {"11.0"}), practice(0, 0, 0, 0, 0, {"12.0"}),
        practice(0, 0, 0, 0, 0, {"13.0", "", "", "", "", "", "", "", "", "14.0"}),
        practice(2, 10, 2007, 2, 0, {"", "900.0"}), practice(7, 4, 2008, 10, 1, generic)});
  read_conservation_practices_file(*s);
  const hru_scheduled_practice& p = s->hru_scheduled_practice;
  // Five slots are used: the blank line takes one, but the three lines that continue the salt
  // record take none. Without that the practices after it would land in slots 6 to 8.
  EXPECT_EQ(s->current_objects.scratch_index_c, 5);
  // March 1 in a year that is not a leap year: 31 + 28 + 1 = 60.
  EXPECT_EQ(p.day_of_year(1, 1), 60);
  EXPECT_EQ(p.year(1, 1), 2005);
  EXPECT_DOUBLE_EQ(p.waterway_manning_n(1, 1), single(0.35f));
  EXPECT_DOUBLE_EQ(p.waterway_sediment_coef(1, 1), single(0.005f));
  // Derived from the width of 8.0, the only real on the record: 8 * 3 / 64 = 0.375. The length is
  // the side of a square of the HRU's area, the root of 0.25, and the slope is 0.75 of the HRU's
  // slope.
  EXPECT_DOUBLE_EQ(p.waterway_depth(1, 1), 0.375);
  EXPECT_DOUBLE_EQ(p.waterway_length(1, 1), 0.5);
  EXPECT_DOUBLE_EQ(p.waterway_slope(1, 1), 0.75 * 0.04);
  EXPECT_EQ(p.practice_code(2, 1), 0);  // the blank line takes a slot
  EXPECT_EQ(p.practice_code(3, 1), 11);
  // The slot of the salt record is remembered for the HRU, and it is 3 because the blank line
  // before it counts.
  EXPECT_EQ(s->hru_state.op11_record_index(1), 3);
  EXPECT_FLOAT_EQ(p.salt_surface_runoff(3, 1, 10), 10.0f);
  // The salt record itself gives the surface runoff values. The three lines after it give lateral
  // flow, groundwater and tile flow in that order, salt by salt in the same columns.
  EXPECT_FLOAT_EQ(p.salt_lateral_flow(3, 1, 1), 11.0f);
  EXPECT_FLOAT_EQ(p.salt_tile_flow(3, 1, 10), 14.0f);
  EXPECT_EQ(p.practice_code(4, 1), 2);
  EXPECT_DOUBLE_EQ(p.tile_depth_mm(4, 1), 900);
  // The record gives only the tile depth of 900; the impervious depth of 6000 does not come from
  // it.
  EXPECT_DOUBLE_EQ(p.impervious_depth_mm(4, 1), 6000);
  EXPECT_EQ(p.generic_flag(5, 1), 1);
  EXPECT_DOUBLE_EQ(p.generic_reduction_pct_01(5, 1), 1);
  EXPECT_DOUBLE_EQ(p.generic_reduction_pct_14(5, 1), 14);
  EXPECT_DOUBLE_EQ(p.generic_reduction_pct_21(5, 1), 21);
}

TEST_F(HruFiles, PracticeCurveNumberOutOfRangeNamesTheFile) {
  struct Case {
    const char* name;
    int code;
    std::vector<std::string> reals;
    bool refused;
  };
  // Contouring and fire give the curve number in real 2, strip cropping and
  // terraces in real 3; a terrace may leave it blank to keep the HRU's.
  const Case cases[] = {
      {"contouring of 0", 3, {"", "0.0", "0.5"}, true},
      {"contouring of 72", 3, {"", "72.0", "0.5"}, false},
      {"strips of -5", 5, {"", "0.2", "-5.0", "", "0.5"}, true},
      {"fire left blank", 6, {}, true},
      {"terrace left blank", 1, {"", "0.6"}, false},
      {"terrace of -1", 1, {"", "0.6", "-1.0"}, true},
      {"fire of 100", 6, {"", "100.0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(111, "h1.ops",
         {"practices", practice(4, 1, 2005, 2, 0, {"", "900.0"}),
          practice(5, 1, 2005, c.code, 0, c.reals)});
    if (!c.refused) {
      EXPECT_NO_THROW(read_conservation_practices_file(*s));
      continue;
    }
    const FileLayerError e = error_of([&] { read_conservation_practices_file(*s); });
    EXPECT_EQ(e.file(), "h1.ops");
    EXPECT_EQ(e.line(), 3);
    EXPECT_NE(e.what_expected().find("curve number"), std::string::npos);
    // After a refusal the reader has stopped in the middle of the file, so the test frees the unit
    // before the next case opens it.
    s->units.close(111);
  }
}

TEST_F(HruFiles, SaltLinesCarryItemsTheyCannotRead) {
  std::vector<std::string> salts(10);
  for (int k = 0; k < 10; ++k) salts[k] = std::to_string(k + 1) + ".0";
  // The second line cannot be read from its real 2 on: salts 2 to 10 keep the
  // record line's values. The third is read whole; the fourth is missing.
  open(111, "h1.ops",
       {"practices", practice(5, 1, 2003, 11, 2, salts), practice(0, 0, 0, 0, 0, {"21.0", "x"}),
        practice(0, 0, 0, 0, 0, {"31.0"})});
  read_conservation_practices_file(*s);
  const hru_scheduled_practice& p = s->hru_scheduled_practice;
  // The salt lines belong to the record above them, so only one slot is used even though one of
  // them is faulty and one is missing.
  EXPECT_EQ(s->current_objects.scratch_index_c, 1);
  EXPECT_EQ(s->hru_state.op11_record_index(1), 1);
  EXPECT_FLOAT_EQ(p.salt_surface_runoff(1, 1, 10), 10.0f);
  EXPECT_FLOAT_EQ(p.salt_lateral_flow(1, 1, 1), 21.0f);
  EXPECT_FLOAT_EQ(p.salt_lateral_flow(1, 1, 2), 2.0f);
  EXPECT_FLOAT_EQ(p.salt_lateral_flow(1, 1, 10), 10.0f);
  EXPECT_FLOAT_EQ(p.salt_groundwater(1, 1, 1), 31.0f);
  // A blank field on a readable line is a 0 and replaces what was there, unlike the items after
  // the "x", which keep the earlier value.
  EXPECT_FLOAT_EQ(p.salt_groundwater(1, 1, 2), 0.0f);
  EXPECT_FLOAT_EQ(p.salt_tile_flow(1, 1, 1), 0.0f);
}

TEST_F(HruFiles, SepticFileScalesAndDefaults) {
  s->simulation_clock.calendar_year = 2001;
  // The flow per person comes from the database entry of the septic type, here type 1, so it has
  // to be in place before the file is read.
  s->septic_db_record.effluent_flow_per_capita(1) = 0.2;
  std::vector<std::string> lines = {"septic", "1", "0", "1", "3.0", "100.0", "70"};
  // Fills up with zeros to item 22, the title being item 0. The zeros also make most of the later
  // values take their defaults.
  lines.resize(23, "0");
  lines[22] = "10";  // item 22, nitrification rate
  lines.push_back("0");
  lines.push_back("0.5");
  open(172, "h1.sep", lines);
  read_septic_file(*s);
  const hru_state& h = s->hru_state;
  EXPECT_EQ(h.septic_type(1), 1);
  // The start year of 0 in the file is replaced by the year of the clock.
  EXPECT_EQ(h.septic_start_year(1), 2001);
  EXPECT_EQ(h.septic_status(1), 1);
  EXPECT_EQ(h.septic_restore_days(1), 70);
  // 0.2 * 1000 * 3 persons over an area of 100 gives 6 mm a day.
  EXPECT_DOUBLE_EQ(h.septic_effluent_mm(1), 0.2 * 1000 * 3 / 100);
  EXPECT_DOUBLE_EQ(h.septic_biozone_depth_mm(1), 500);
  EXPECT_DOUBLE_EQ(h.septic_biozone_thickness_mm(1), 20);
  EXPECT_DOUBLE_EQ(h.septic_nitrification_rate(1), 10 * single(0.01f));
  EXPECT_DOUBLE_EQ(h.septic_denitrification_rate(1), single(0.00432f));
  EXPECT_DOUBLE_EQ(h.septic_p_partition_coef(1), 0.5);

  // Type 0: no system, nothing else set.
  s->current_objects.hru = 2;
  open(172, "h2.sep", {"septic", "0", "0", "1"});
  read_septic_file(*s);
  // The file gives a status of 1, but with type 0 the reader stops after the type and the status
  // stays 0.
  EXPECT_EQ(h.septic_status(2), 0);
  EXPECT_DOUBLE_EQ(h.septic_biozone_depth_mm(2), 0);

  // A negative type is kept as read; the rest of the file is not read.
  s->current_objects.hru = 3;
  open(172, "h3.sep", {"septic", "-3", "0", "1", "3.0", "100.0"});
  read_septic_file(*s);
  EXPECT_EQ(h.septic_type(3), -3);
  EXPECT_EQ(h.septic_status(3), 0);
  EXPECT_EQ(h.septic_start_year(3), 0);
  EXPECT_DOUBLE_EQ(h.septic_effluent_mm(3), 0);
  // The unit is freed even when the reader leaves the file early.
  EXPECT_FALSE(s->units.is_open(172));
}

TEST_F(HruFiles, PondFileValuesAndLimits) {
  // A pond file belongs to the subbasin: it is read once, and both HRUs get the same values, which
  // the loop below checks.
  s->subbasin_state.hru_count(1) = 2;
  std::vector<std::string> lines = {"pond", "pond section",
                                    "1.7",  "2",
                                    "10",   "3",
                                    "20",   "15",
                                    "100",  "50",
                                    "0.5",  "10",
                                    "4",    "-3",
                                    "36.5", "73",
                                    "3.65", "7.3",
                                    "0",    "2",
                                    "1.5",  "1",
                                    "0.5",  "0.25",
                                    "2.0",  "4",
                                    "9",    "wetland section",
                                    "0.4",  "1",
                                    "10",   "2",
                                    "15",   "12"};
  open(104, "sub1.pnd", lines);
  read_pond_and_urban_bmp_files(*s);
  const hru_state& h = s->hru_state;
  for (int j = 1; j <= 2; ++j) {
    EXPECT_DOUBLE_EQ(h.pond_fraction(j), 1);
    EXPECT_DOUBLE_EQ(h.pond_volume_m3(j), 10);  // limited to the principal volume
    // The file gives -3 days, which is not usable, so the default of 15 is taken.
    EXPECT_EQ(h.pond_target_days(j), 15);
    // The file gives settling rates per year and the state holds them per day: 36.5 / 365 = 0.1
    // and 7.3 / 365 = 0.02.
    EXPECT_NEAR(h.pond_p_settling(1, j), 0.1, 1e-15);
    EXPECT_NEAR(h.pond_n_settling(2, j), 0.02, 1e-15);
    EXPECT_DOUBLE_EQ(h.pond_chla_coef(j), 1);
    EXPECT_DOUBLE_EQ(h.pond_secchi_coefficient(j), 2);
    // Uses the volume after it was limited to 10: 1.5 * 10 * 10 = 150. With the 15 of the file it
    // would be 225, so the limit has to be applied first.
    EXPECT_DOUBLE_EQ(h.pond_nitrate_surface_kg(j), 1.5 * 10 * 10);
    // The particle size of 2.0 enters squared, and the result is rounded to single precision.
    EXPECT_DOUBLE_EQ(h.pond_settling_velocity_m_day(j),
                     static_cast<float>(2.0f * 2.0f * 0.009864000603556633f));
    EXPECT_EQ(h.settling_season_end_month(j), 9);
    // The starting volume of 12 exceeds the normal volume of 10 and is set to 0.95 of it, 9.5. The
    // pond above is limited to the full principal volume instead. The file ends here, so the
    // evaporation coefficient takes its default of 0.6.
    EXPECT_DOUBLE_EQ(h.wetland_volume_m3(j), single(0.95f) * 10);
    EXPECT_DOUBLE_EQ(h.wetland_evap_coef(j), single(0.6f));
  }
  // The current HRU is left at the last one of the subbasin.
  EXPECT_EQ(s->current_objects.hru, 2);
}

TEST_F(HruFiles, PondSettlingLineAndEarlyEnd) {
  s->subbasin_state.hru_count(1) = 1;
  std::vector<std::string> lines(24, "0");
  lines.push_back("Inputs used in");
  open(104, "sub1.pnd", lines);
  read_pond_and_urban_bmp_files(*s);
  EXPECT_DOUBLE_EQ(s->hru_state.pond_settling_velocity_m_day(1), 10);

  // Only the first 80 characters count: what lies beyond them is ignored.
  for (const std::string& prefix : {std::string("Inputs used in"), std::string()}) {
    // The blanks fill the line up to column 80, so the 2.0 starts in column 81 and must not be
    // taken as the size.
    lines.back() = prefix + std::string(80 - prefix.size(), ' ') + "2.0";
    open(104, "sub1.pnd", lines);
    read_pond_and_urban_bmp_files(*s);
    EXPECT_DOUBLE_EQ(s->hru_state.pond_settling_velocity_m_day(1), 10) << '"' << prefix << '"';
  }

  lines.back() = "fine sand";
  open(104, "sub1.pnd", lines);
  const FileLayerError e = error_of([&] { read_pond_and_urban_bmp_files(*s); });
  EXPECT_EQ(e.file(), "sub1.pnd");
  EXPECT_EQ(e.line(), 25);
}

}  // namespace
}  // namespace velk
