// The five storm-water device files: rows continued over lines and cut at
// their count, rows of count 0, early ends of file, counts beyond the tables,
// land-use lists, unreadable numbers, and the device file names of each pond
// file.
#include "input/storm_water_device_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "input/reader_test_support.h"
#include "input/subbasin_readers.h"
#include "model/state/model_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::error_of;

InputFile file_of(const std::string& name, const std::vector<std::string>& lines) {
  return InputFile(name, testing::join_lines(lines));
}

// The first n lines of a file.
std::vector<std::string> first(const std::vector<std::string>& lines, std::size_t n) {
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n)};
}

// A staged structure of three stages; lines[n - 1] is line n.
std::vector<std::string> staged_lines() {
  return {"Staged structure of reach 2",
          "1      | simulated",
          "6      | start month",
          "2001   | start year",
          "0.5    | evaporation coefficient",
          "2      | flow multiplier",
          "3      | stage count",
          "0.8    | shape factor",
          "2.5    | spillway weir length",
          "0      | outflow method",
          "4      | rating form",
          "0.1",
          "0.2",
          "0.3",
          "0.4",
          "0.5",
          "2 1 1",
          "0 1, 1",
          "1.5 2.5",  // a row continued on the next line
          "3.5",
          "0.3 0.4 0.5 9.9",  // the value beyond the count is ignored
          "0.1 0.2 0.3",
          "0.0 0.6 1.2",
          "1 2 3",
          "0.6 0.62 0.64",
          "7 7 7",
          "25 30 35"};
}

std::vector<std::string> trapezoid_lines() {
  std::vector<std::string> l = {"Trapezoid structure of reach 2"};
  for (const char* v : {"1",    "4",    "2002", "0.2",  "0.3", "1.1", "0.05", "500",   "40",
                        "5",    "1",    "6000", "1.5",  "3.5", "2.5", "1",    "2",     "0.01",
                        "0.02", "0.03", "0.04", "0.06", "0.7", "0.2", "6",    "0.013", "0.4"}) {
    l.emplace_back(v);
  }
  return l;
}

// Two RI basins; the land-use list names three codes.
std::vector<std::string> ri_lines() {
  return {"RI basins of subbasin 2",
          "2    | basins",
          "URHD URMD,UCOMX",
          "basin table",
          "0.3 0.2",
          "0 1",
          "5 6",
          "2001 2002",
          "100 200",
          "300",  // a row continued on the next line
          "400",
          "10 20",
          "2.5 3.5",
          "72 48",
          "0.1 0.2"};
}

// Two Sed-Fil basins.
std::vector<std::string> sedfil_lines() {
  std::vector<std::string> l = {"Sed-Fil basins of subbasin 2", "2", "basin table"};
  // Row r (4..32) holds r and r + 0.5 (integer rows r and r + 1); the
  // filter porosity, a fraction below 1, holds r / 100 and (r + 0.5) / 100.
  for (int row = 4; row <= 32; ++row) {
    const bool integer = row == 5 || row == 6 || row == 7 || row == 12 || row == 22;
    if (row == 30) {
      l.push_back("0.30 0.305");
      continue;
    }
    l.push_back(std::to_string(row) + " " +
                (integer ? std::to_string(row + 1) : std::to_string(row) + ".5"));
  }
  return l;
}

// An urban device table over the land uses of `codes` with `count` columns:
// row r holds r + 0.1 k for column k (integer rows r).
// An urban device table of one land use laid out for an urban database of
// `records` records: the header takes that many texts from line 3 on, one a
// line here, and the code stands on the line before the last of them, so the
// rows begin on the line after the code. One record: the code is line 2.
std::vector<std::string> urban_lines(const std::string& code, int records) {
  std::vector<std::string> l = {"urban devices"};
  if (records > 1) l.emplace_back("second title");
  for (int k = 3; k <= records; ++k) l.emplace_back("text" + std::to_string(k));
  l.push_back(code);
  const std::vector<int> integer_rows = {1, 2, 3, 18, 19, 20, 45, 46, 47, 48, 57, 58, 59, 63};
  for (int row = 1; row <= 74; ++row) {
    const bool integer =
        std::find(integer_rows.begin(), integer_rows.end(), row) != integer_rows.end();
    l.push_back(integer ? std::to_string(row % 2) : std::to_string(row) + ".1");
  }
  return l;
}

// Each field of the one land-use slot of subbasin 2 holds its row's value
// (urban_lines): integers row mod 2, reals the row number plus 0.1.
void expect_urban_rows(const subbasin_urban_bmp& u) {
  struct Real {
    const Table<double, 2>& field;
    int row;
  };
  const Real reals[] = {{u.kind1_drainage_fraction, 4},
                        {u.kind1_soil_from_hru, 5},
                        {u.kind1_et_coef, 6},
                        {u.kind1_soil_fc, 7},
                        {u.kind1_soil_residual_wc, 8},
                        {u.kind1_soil_ksat_mm_hr, 9},
                        {u.kind1_soil_saturated_wc, 10},
                        {u.kind1_drain_coef, 11},
                        {u.kind1_soil_depth_m, 12},
                        {u.kind2_drainage_fraction, 21},
                        {u.kind2_soil_from_hru, 22},
                        {u.kind2_et_coef, 23},
                        {u.kind2_soil_fc, 24},
                        {u.kind2_soil_residual_wc, 25},
                        {u.kind2_soil_ksat_mm_hr, 26},
                        {u.kind2_soil_saturated_wc, 27},
                        {u.kind2_drain_coef, 28},
                        {u.kind2_soil_depth_m, 29},
                        {u.kind2_area_ratio, 31},
                        {u.kind2_max_depth_m, 33},
                        {u.kind2_outlet_on, 37},
                        {u.kind2_outlet_height_m, 38},
                        {u.kind2_outlet_diameter_m, 39},
                        {u.kind3_drainage_fraction, 49},
                        {u.kind3_capacity_m3, 50},
                        {u.kind3_capture_depth_mm, 51},
                        {u.kind4_drainage_fraction, 60},
                        {u.kind4_media_depth_mm, 61},
                        {u.kind4_saturated_wc, 62},
                        {u.kind4_drain_coef, 64},
                        {u.kind4_soil_fc, 65},
                        {u.kind4_soil_residual_wc, 66},
                        {u.kind4_soil_ksat_mm_hr, 67},
                        {u.kind4_drain_factor, 69}};
  for (const Real& r : reals) {
    EXPECT_DOUBLE_EQ(r.field(2, 1), r.row + 0.1) << "row " << r.row;
  }
  struct Integer {
    const Table<std::int32_t, 2>& field;
    int row;
  };
  const Integer integers[] = {{u.kind1_on, 1},      {u.kind2_on, 18}, {u.kind3_on, 45},
                              {u.kind3_bypass, 48}, {u.kind4_on, 57}, {u.kind4_soil_from_hru, 63}};
  for (const Integer& r : integers) {
    EXPECT_EQ(r.field(2, 1), r.row % 2) << "row " << r.row;
  }
}

class DeviceFiles : public testing::ReaderTest {
 protected:
  void SetUp() override { make_state(); }
  ModelState& s() { return *state; }
};

TEST_F(DeviceFiles, StagedStructureRowsContinueOverLinesAndStopAtTheCount) {
  InputFile f = file_of("s2.str", staged_lines());
  read_staged_structure_file(s(), f, 2);
  const reach_storage_structure& st = s().reach_storage_structure;
  EXPECT_EQ(st.enabled(2), 1);
  EXPECT_EQ(st.start_month(2), 6);
  EXPECT_EQ(st.start_year(2), 2001);
  EXPECT_DOUBLE_EQ(st.evaporation_coef(2), 0.5);
  EXPECT_EQ(st.flow_multiplier(2), 2);
  EXPECT_EQ(st.stage_count(2), 3);
  EXPECT_DOUBLE_EQ(st.stage_volume_coef(2), 0.8);
  EXPECT_DOUBLE_EQ(st.overflow_weir_coef(2), 2.5);
  EXPECT_EQ(st.outflow_method(2), 0);
  EXPECT_EQ(st.rating_form(2), 4);
  EXPECT_DOUBLE_EQ(st.rating_constant(2), 0.1);
  EXPECT_DOUBLE_EQ(st.rating_exponent(2), 0.2);
  EXPECT_DOUBLE_EQ(st.rating_coef(2), 0.3);
  EXPECT_DOUBLE_EQ(st.rating_square_coef(2), 0.4);
  EXPECT_DOUBLE_EQ(st.rating_linear_coef(2), 0.5);
  struct Stage {
    int type, size_given;
    double width_ratio, head, diameter, height, flow, coef, rain;
  };
  const Stage stages[] = {{2, 0, 1.5, 0.3, 0.1, 0.0, 1, 0.6, 25},
                          {1, 1, 2.5, 0.4, 0.2, 0.6, 2, 0.62, 30},
                          {1, 1, 3.5, 0.5, 0.3, 1.2, 3, 0.64, 35}};
  for (int k = 1; k <= 3; ++k) {
    const Stage& e = stages[k - 1];
    EXPECT_EQ(st.stage_type(2, k), e.type) << k;
    EXPECT_EQ(st.stage_size_given(2, k), e.size_given) << k;
    EXPECT_DOUBLE_EQ(st.stage_weir_length_factor(2, k), e.width_ratio) << k;
    EXPECT_DOUBLE_EQ(st.stage_design_head_m(2, k), e.head) << k;
    EXPECT_DOUBLE_EQ(st.stage_orifice_diameter_m(2, k), e.diameter) << k;
    EXPECT_DOUBLE_EQ(st.outlet_height_m(2, k), e.height) << k;
    EXPECT_DOUBLE_EQ(st.stage_design_flow_cms(2, k), e.flow) << k;
    EXPECT_DOUBLE_EQ(st.stage_discharge_coef(2, k), e.coef) << k;
    EXPECT_DOUBLE_EQ(st.stage_design_rain_mm(2, k), e.rain) << k;
  }
  // The fourth value of the head row was not taken for stage 4.
  EXPECT_DOUBLE_EQ(st.stage_design_head_m(2, 4), 0);
  // Nothing was written for subbasin 1.
  EXPECT_EQ(st.enabled(1), 0);
}

TEST_F(DeviceFiles, TrapezoidStructureValuesInFileOrder) {
  InputFile f = file_of("s2.trp", trapezoid_lines());
  read_trapezoid_structure_file(s(), f, 2);
  const reach_trapezoid_structure& t = s().reach_trapezoid_structure;
  EXPECT_EQ(t.enabled(2), 1);
  EXPECT_EQ(t.start_month(2), 4);
  EXPECT_EQ(t.start_year(2), 2002);
  EXPECT_DOUBLE_EQ(t.bottom_conductivity(2), 0.2);
  EXPECT_DOUBLE_EQ(t.evaporation_coef(2), 0.3);
  EXPECT_DOUBLE_EQ(t.settling_coef(2), 1.1);
  EXPECT_DOUBLE_EQ(t.particle_size(2), 0.05);
  EXPECT_DOUBLE_EQ(t.initial_volume_m3(2), 500);
  EXPECT_DOUBLE_EQ(t.initial_sediment_mg_l(2), 40);
  EXPECT_DOUBLE_EQ(t.min_sediment_mg_l(2), 5);
  EXPECT_EQ(t.geometry_given(2), 1);
  EXPECT_DOUBLE_EQ(t.volume_m3(2), 6000);
  EXPECT_DOUBLE_EQ(t.depth_m(2), 1.5);
  EXPECT_DOUBLE_EQ(t.side_slope(2), 3.5);
  EXPECT_DOUBLE_EQ(t.length_width_ratio(2), 2.5);
  EXPECT_EQ(t.outflow_method(2), 1);
  EXPECT_EQ(t.rating_form(2), 2);
  EXPECT_DOUBLE_EQ(t.rating_constant(2), 0.01);
  EXPECT_DOUBLE_EQ(t.rating_exponent(2), 0.02);
  EXPECT_DOUBLE_EQ(t.rating_coef(2), 0.03);
  EXPECT_DOUBLE_EQ(t.rating_square_coef(2), 0.04);
  EXPECT_DOUBLE_EQ(t.rating_linear_coef(2), 0.06);
  EXPECT_DOUBLE_EQ(t.design_max_stage_m(2), 0.7);
  EXPECT_DOUBLE_EQ(t.pipe_diameter_m(2), 0.2);
  EXPECT_DOUBLE_EQ(t.pipe_length_m(2), 6);
  EXPECT_DOUBLE_EQ(t.pipe_roughness(2), 0.013);
  EXPECT_DOUBLE_EQ(t.entrance_loss_coef(2), 0.4);
}

TEST_F(DeviceFiles, RetentionIrrigationBasinsAndTheirExcludedLandUses) {
  InputFile f = file_of("s2.ri", ri_lines());
  read_retention_irrigation_file(s(), f, 2);
  const subbasin_state& sub = s().subbasin_state;
  const subbasin_bmp& b = s().subbasin_bmp;
  EXPECT_EQ(sub.ri_count(2), 2);
  ASSERT_EQ(sub.ri_excluded_land_use_count(2), 3);
  EXPECT_EQ(sub.ri_excluded_land_uses(2, 1).view(), "URHD");
  EXPECT_EQ(sub.ri_excluded_land_uses(2, 2).view(), "URMD");
  EXPECT_EQ(sub.ri_excluded_land_uses(2, 3).view(), "UCOM");  // cut to 4 characters
  struct Basin {
    double fraction, user_size, month, year, area, volume, water, seepage, drawdown, evaporation;
  };
  const Basin basins[] = {{0.3, 0, 5, 2001, 100, 300, 10, 2.5, 72, 0.1},
                          {0.2, 1, 6, 2002, 200, 400, 20, 3.5, 48, 0.2}};
  for (int k = 1; k <= 2; ++k) {
    const Basin& e = basins[k - 1];
    EXPECT_DOUBLE_EQ(b.ri_runoff_fraction(2, k), e.fraction) << k;
    EXPECT_DOUBLE_EQ(b.ri_user_size(2, k), e.user_size) << k;
    EXPECT_DOUBLE_EQ(b.ri_start_month(2, k), e.month) << k;
    EXPECT_DOUBLE_EQ(b.ri_start_year(2, k), e.year) << k;
    EXPECT_DOUBLE_EQ(b.ri_surface_area_m2(2, k), e.area) << k;
    EXPECT_DOUBLE_EQ(b.ri_volume_m3(2, k), e.volume) << k;
    EXPECT_DOUBLE_EQ(b.ri_water_m3(2, k), e.water) << k;
    EXPECT_DOUBLE_EQ(b.ri_seepage_mm_hr(2, k), e.seepage) << k;
    EXPECT_DOUBLE_EQ(b.ri_drawdown_hr(2, k), e.drawdown) << k;
    EXPECT_DOUBLE_EQ(b.ri_evaporation_coef(2, k), e.evaporation) << k;
  }
}

TEST(LandUseList, CodesAreCountedWhereTheyEndAtABlankOrComma) {
  struct Case {
    const char* line;
    int count;
  };
  const Case cases[] = {
      {"URHD URMD,UCOM", 3},   // one blank, one comma
      {"URHD,  URMD", 2},      // a comma and two blanks make one end
      {"URHD", 1},             // one code
      {"  URHD  URMD   ", 2},  // leading and trailing blanks
      {"", 0},                 // a blank line holds none
      {"U", 0},                // nor does a line of one character
      {"UR", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(count_land_use_codes(c.line), c.count) << '"' << c.line;
  // Only the first 200 characters are looked at.
  EXPECT_EQ(count_land_use_codes(std::string(199, 'A') + " B"), 1);
}

TEST_F(DeviceFiles, AShortLandUseListExcludesNothing) {
  for (const char* list : {"", "U"}) {
    std::vector<std::string> lines = ri_lines();
    lines[2] = list;
    InputFile f = file_of("s2.ri", lines);
    read_retention_irrigation_file(s(), f, 2);
    EXPECT_EQ(s().subbasin_state.ri_excluded_land_use_count(2), 0) << '"' << list << '"';
    // The list is not read again: the basin rows follow.
    EXPECT_DOUBLE_EQ(s().subbasin_bmp.ri_runoff_fraction(2, 2), 0.2);
  }
}

TEST_F(DeviceFiles, SedimentationFiltrationRowsInFileOrder) {
  InputFile f = file_of("s2.sf", sedfil_lines());
  read_sedimentation_filtration_file(s(), f, 2);
  const subbasin_bmp& b = s().subbasin_bmp;
  EXPECT_EQ(s().subbasin_state.sedfil_count(2), 2);
  // Row r of basin 1 holds r, of basin 2 r + 0.5 (integer rows r + 1).
  struct Real {
    const Table<double, 2>& field;
    int row;
  };
  const Real reals[] = {{b.sedfil_runoff_fraction, 4},
                        {b.sedfil_start_month, 8},
                        {b.sedfil_start_year, 9},
                        {b.sedfil_pond_surface_area_m2, 10},
                        {b.sedfil_pond_volume_m3, 11},
                        {b.sedfil_pond_drain_diameter_mm, 13},
                        {b.sedfil_pond_water_m3, 14},
                        {b.sedfil_pond_weir_length, 15},
                        {b.sedfil_pond_seepage_mm_hr, 16},
                        {b.sedfil_pond_sed_conc, 18},
                        {b.sedfil_pond_equilibrium_conc, 19},
                        {b.sedfil_filter_surface_area_m2, 20},
                        {b.sedfil_filter_area_fraction, 21},
                        {b.sedfil_filter_drain_diameter_mm, 23},
                        {b.sedfil_filter_depth_mm, 24},
                        {b.sedfil_filter_ksat_mm_hr, 26},
                        {b.sedfil_particle_size_mm, 27},
                        {b.sedfil_media_grain_size_mm, 28},
                        {b.sedfil_max_ponding_mm, 29},
                        {b.sedfil_particle_density, 31},
                        {b.sedfil_attachment_coef, 32}};
  for (const Real& r : reals) {
    EXPECT_DOUBLE_EQ(r.field(2, 1), r.row) << "row " << r.row;
    EXPECT_DOUBLE_EQ(r.field(2, 2), r.row + 0.5) << "row " << r.row;
  }
  EXPECT_DOUBLE_EQ(b.sedfil_filter_porosity(2, 1), 0.30);
  EXPECT_DOUBLE_EQ(b.sedfil_filter_porosity(2, 2), 0.305);
  struct Integer {
    const Table<std::int32_t, 2>& field;
    int row;
  };
  const Integer integers[] = {{b.sedfil_type, 5},
                              {b.sedfil_user_size, 6},
                              {b.sedfil_filter_drain_on, 7},
                              {b.sedfil_pond_drain_given, 12},
                              {b.sedfil_filter_drain_given, 22}};
  for (const Integer& r : integers) {
    EXPECT_EQ(r.field(2, 1), r.row) << "row " << r.row;
    EXPECT_EQ(r.field(2, 2), r.row + 1) << "row " << r.row;
  }
}

TEST_F(DeviceFiles, ARowOfCountZeroTakesOneLine) {
  // With no basin or stage every row still takes its line, whatever it
  // holds, and the whole file is read without touching a field.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::size_t count_line;     // line of the count
    std::size_t last_row_line;  // line of the last row when each row takes one
    void (*read)(ModelState&, InputFile&, std::int32_t);
  };
  const Case cases[] = {{"s2.sf", sedfil_lines(), 2, 32, &read_sedimentation_filtration_file},
                        {"s2.ri", ri_lines(), 2, 14, &read_retention_irrigation_file},
                        {"s2.str", staged_lines(), 7, 26, &read_staged_structure_file}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    lines[c.count_line - 1] = "0";
    // A row line read for no slot may hold anything.
    lines[c.last_row_line - 1] = "not a number";
    InputFile f = file_of(c.name, lines);
    c.read(s(), f, 2);
    EXPECT_EQ(f.line_number(), static_cast<long>(c.last_row_line)) << c.name;
  }
  const subbasin_bmp& b = s().subbasin_bmp;
  EXPECT_EQ(s().subbasin_state.sedfil_count(2), 0);
  EXPECT_DOUBLE_EQ(b.sedfil_runoff_fraction(2, 1), 0);
  EXPECT_DOUBLE_EQ(b.sedfil_filter_porosity(2, 1), single(0.4f));  // its initial value
  EXPECT_EQ(s().subbasin_state.ri_count(2), 0);
  EXPECT_DOUBLE_EQ(b.ri_runoff_fraction(2, 1), 0);
  EXPECT_EQ(s().reach_storage_structure.stage_count(2), 0);
  EXPECT_EQ(s().reach_storage_structure.stage_type(2, 1), 0);
}

TEST_F(DeviceFiles, AnEarlyEndOfFileKeepsWhatWasNotRead) {
  // The staged structure ends within its third row: the stage values read so
  // far stand, the rest keep their initial values.
  InputFile staged = file_of("s2.str", first(staged_lines(), 19));
  read_staged_structure_file(s(), staged, 2);
  const reach_storage_structure& st = s().reach_storage_structure;
  EXPECT_EQ(st.stage_count(2), 3);
  EXPECT_DOUBLE_EQ(st.stage_weir_length_factor(2, 1), 1.5);
  EXPECT_DOUBLE_EQ(st.stage_weir_length_factor(2, 2), 2.5);
  EXPECT_DOUBLE_EQ(st.stage_weir_length_factor(2, 3), 0);
  EXPECT_DOUBLE_EQ(st.stage_discharge_coef(2, 1), 1);

  InputFile trapezoid = file_of("s2.trp", first(trapezoid_lines(), 11));
  read_trapezoid_structure_file(s(), trapezoid, 2);
  EXPECT_DOUBLE_EQ(s().reach_trapezoid_structure.min_sediment_mg_l(2), 5);
  EXPECT_EQ(s().reach_trapezoid_structure.geometry_given(2), 0);

  // An urban device table that ends within its header (two titles and the
  // small state's 4 texts, lines 1 to 6) has no land-use slot; one that ends
  // after it has its land use and the rows read so far.
  for (std::size_t n : {0, 1, 2, 5, 6}) {
    InputFile urban = file_of("s2.urb", first(urban_lines("URHD", 4), n));
    read_urban_device_table(s(), urban, 2);
    EXPECT_EQ(s().subbasin_state.urban_bmp_land_use_count(2), n == 6 ? 1 : 0) << n << " lines";
  }
  EXPECT_EQ(s().subbasin_urban_bmp.land_use(2, 1).view(), "URHD ");
  EXPECT_EQ(s().subbasin_urban_bmp.kind1_on(2, 1), 1);
  EXPECT_EQ(s().subbasin_urban_bmp.kind1_drainage_fraction(2, 1), 0);
  InputFile empty("s2.sf", "");
  read_sedimentation_filtration_file(s(), empty, 2);
  EXPECT_EQ(s().subbasin_state.sedfil_count(2), 0);
}

// The table has one land use, whose code stands on the line before the last
// line of the header's texts: line 2 for a database of 1 record, line 5 for
// one of 4 (the texts on lines 3 to 6). The 74 rows follow the code.
TEST_F(DeviceFiles, UrbanDeviceTableOfOneLandUseAfterItsHeader) {
  for (const int records : {1, 4}) {
    SCOPED_TRACE(std::to_string(records) + " urban records");
    make_state([&](model_dimensions& d) { d.urban_db_dim = records; });
    InputFile f = file_of("s2.urb", urban_lines("URHD", records));
    read_urban_device_table(s(), f, 2);
    const subbasin_urban_bmp& u = s().subbasin_urban_bmp;
    ASSERT_EQ(s().subbasin_state.urban_bmp_land_use_count(2), 1);
    EXPECT_EQ(u.land_use(2, 1).view(), "URHD ");
    expect_urban_rows(u);
    EXPECT_EQ(f.line_number(), (records == 1 ? 2 : records + 1) + 74);
  }
}

TEST_F(DeviceFiles, CountsBeyondTheTablesAreCutWithAWarning) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::size_t line;  // of the count, 1-based
    const char* count;
    void (*read)(ModelState&, InputFile&, std::int32_t);
    std::int32_t (*stored)(const ModelState&);
    std::int32_t limit;
    const char* warning;
  };
  const auto stages = [](const ModelState& m) { return m.reach_storage_structure.stage_count(2); };
  const auto ri = [](const ModelState& m) { return m.subbasin_state.ri_count(2); };
  const auto sedfil = [](const ModelState& m) { return m.subbasin_state.sedfil_count(2); };
  const auto excluded = [](const ModelState& m) {
    return m.subbasin_state.ri_excluded_land_use_count(2);
  };
  std::string codes31;
  for (int k = 1; k <= 31; ++k) codes31 += "U" + std::to_string(100 + k) + " ";
  // The small state's urban database holds 4 land types.
  const Case cases[] = {
      {"s2.str", first(staged_lines(), 7), 7, "12", &read_staged_structure_file, stages, 10,
       "velk: warning: s2.str line 7: 12 stages given, the first 10 are read\n"},
      {"s2.ri", first(ri_lines(), 2), 2, "11", &read_retention_irrigation_file, ri, 10,
       "velk: warning: s2.ri line 2: 11 RI basins given, the first 10 are read\n"},
      {"s2.ri", ri_lines(), 3, codes31.c_str(), &read_retention_irrigation_file, excluded, 30,
       "velk: warning: s2.ri line 3: 31 excluded land uses given, the first 30 are read\n"},
      {"s2.sf", first(sedfil_lines(), 2), 2, "15", &read_sedimentation_filtration_file, sedfil, 10,
       "velk: warning: s2.sf line 2: 15 Sed-Fil basins given, the first 10 are read\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    lines[c.line - 1] = c.count;
    InputFile f = file_of(c.name, lines);
    ::testing::internal::CaptureStderr();
    c.read(s(), f, 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.warning);
    EXPECT_EQ(c.stored(s()), c.limit) << c.name << " line " << c.line;
  }
  EXPECT_EQ(s().subbasin_state.ri_excluded_land_uses(2, 30).view(), "U130");
}

TEST_F(DeviceFiles, AnUnreadableNumberNamesTheFileAndLine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::size_t line;
    const char* text;
    void (*read)(ModelState&, InputFile&, std::int32_t);
  };
  const Case cases[] = {
      {"s2.str", staged_lines(), 2, "yes", &read_staged_structure_file},
      {"s2.str", staged_lines(), 20, "3.5x", &read_staged_structure_file},     // a continued row
      {"s2.str", staged_lines(), 17, "2 1.5 1", &read_staged_structure_file},  // integer row
      {"s2.trp", trapezoid_lines(), 13, "big", &read_trapezoid_structure_file},
      {"s2.ri", ri_lines(), 9, "100 wide", &read_retention_irrigation_file},
      {"s2.sf", sedfil_lines(), 32, "32 x", &read_sedimentation_filtration_file},
      {"s2.urb", urban_lines("URHD", 4), 5 + 49, "some", &read_urban_device_table},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    lines[c.line - 1] = c.text;
    InputFile f = file_of(c.name, lines);
    const FileLayerError e = error_of([&] { c.read(s(), f, 2); });
    EXPECT_EQ(e.file(), c.name);
    EXPECT_EQ(e.line(), static_cast<long>(c.line)) << c.name << ": " << c.text;
  }
}

// Pond files, one per subbasin, whose last lines name the device files.
class PondDeviceNames : public DeviceFiles {
 protected:
  std::vector<std::string> pond_lines(const std::vector<std::string>& names) {
    std::vector<std::string> l(49, "0");
    l[0] = "pond file";
    l[1] = "pond section";
    l[24] = "";  // settling line
    l[27] = "wetland section";
    for (const std::string& name : names) {
      l.emplace_back("device file:");
      l.push_back(name);
    }
    return l;
  }
  void read_pond(std::int32_t subbasin, const std::vector<std::string>& lines) {
    write("pond.pnd", lines);
    s().simulation_clock.day = subbasin;
    s().subbasin_state.hru_count(subbasin) = 0;
    s().units.open_input(104, "pond.pnd");
    // The checking step after the device files writes the basins'
    // configuration blocks into their result files.
    if (!s().units.is_open(sedimentation_filter_output_unit)) {
      s().units.open_output(sedimentation_filter_output_unit, "bmp-sedfil.out");
      s().units.open_output(retention_irrigation_output_unit, "bmp-ri.out");
    }
    read_pond_and_urban_bmp_files(s());
  }
};

TEST_F(PondDeviceNames, EachPondFileNamesItsOwnDeviceFiles) {
  s().basin_parameters.rainfall_runoff_routing_option = 1;
  write("Stg1.STR", staged_lines());
  write("s1.sf", sedfil_lines());
  // Names are used as written, upper-case letters included.
  read_pond(1, pond_lines({"Stg1.STR", "", "", "s1.sf", ""}));
  EXPECT_EQ(s().reach_storage_structure.enabled(1), 1);
  EXPECT_EQ(s().subbasin_state.sedfil_count(1), 2);
  EXPECT_EQ(s().current_objects.bmp_file_name_1.trimmed(), "Stg1.STR");

  // The next pond file ends before its names: it names no device file, and
  // subbasin 2 does not get the devices of subbasin 1.
  read_pond(2, pond_lines({}));
  EXPECT_TRUE(s().current_objects.bmp_file_name_1.is_blank());
  EXPECT_TRUE(s().current_objects.bmp_file_name_4.is_blank());
  EXPECT_EQ(s().reach_storage_structure.enabled(2), 0);
  EXPECT_EQ(s().subbasin_state.sedfil_count(2), 0);
}

TEST_F(PondDeviceNames, DailyRunsOpenNoDeviceFile) {
  s().basin_parameters.rainfall_runoff_routing_option = 0;
  // None of these files exists: in a daily run they are named but not read.
  read_pond(1, pond_lines({"a.str", "a.trp", "a.ri", "a.sf", "a.urb"}));
  EXPECT_EQ(s().current_objects.bmp_file_name_5.trimmed(), "a.urb");
  EXPECT_EQ(s().subbasin_state.urban_bmp_land_use_count(1), 0);
}

TEST_F(PondDeviceNames, ANamedDeviceFileThatIsMissingOrNotPlainIsAnError) {
  s().basin_parameters.rainfall_runoff_routing_option = 1;
  const FileLayerError missing = error_of([&] { read_pond(1, pond_lines({"", "", "no.ri"})); });
  EXPECT_EQ(missing.file(), "no.ri");
  EXPECT_EQ(missing.what_expected(), "file is missing");

  const FileLayerError path = error_of([&] { read_pond(1, pond_lines({"", "../x.trp"})); });
  EXPECT_EQ(path.file(), "pond.pnd");
  EXPECT_EQ(path.line(), 53);
}

}  // namespace
}  // namespace velk
