// The banner, title and column lines of the tabular result files written
// before the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/column_names.h"
#include "output/output_codes.h"
#include "output/output_state.h"
#include "output/output_steps.h"

namespace velk {
namespace {

using testing::banner_block;
using testing::OutputState;

// The month heading is 44 characters long. The date heading has 11 characters for month, day and
// year in place of the 5 for MON, so it is 50 long and the columns after it start 6 further right.
const std::string hru_day_heading = "LULC  HRU       GIS  SUB  MGT  MON   AREAkm2";
const std::string hru_date_heading = "LULC  HRU       GIS  SUB  MGT MO DA   YR   AREAkm2";

// Replaces a print selection by the given codes, stored from slot 1. Clearing the list first
// matters because a new state already selects columns, and leftover codes would otherwise stay
// behind the new ones. The count covers positive codes only.
void select(Table<std::int32_t, 1>& list, std::int32_t& count, std::vector<int> codes) {
  list.fill(0);
  count = 0;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    list(static_cast<std::int64_t>(k + 1)) = codes[k];
    if (codes[k] > 0) ++count;
  }
}

TEST(OutputFileHeaders, BannerTitleAndColumnLineOfTheHruFile) {
  OutputState o;
  // Columns follow the order of the selection, not of the codes: 3, 1, 84 gives snowmelt, then
  // precipitation, then VOLkg/ha.
  select(o.s->run_control.hru_print_vars, o.s->run_control.hru_print_var_count, {3, 1, 84});
  o.open_files();
  write_output_file_headers(*o.s);
  EXPECT_EQ(o.read("output.hru"),
            banner_block() + "\n\n" + hru_day_heading + " SNOMELTmm  PRECIPmm  VOLkg/ha\n");
}

TEST(OutputFileHeaders, DefaultSelectionsCarryEveryName) {
  OutputState o;
  o.open_files();
  write_output_file_headers(*o.s);
  const std::vector<std::string> hru = o.lines("output.hru");
  // The column line is the ninth, index 8: the banner block holds six line breaks and two more
  // follow it.
  ASSERT_EQ(hru.size(), 9u);
  // 44 characters of heading and 84 names of 10.
  EXPECT_EQ(hru[8].size(), 44u + 840u);
  EXPECT_EQ(hru[8].substr(0, 64), hru_day_heading + "  PRECIPmm SNOFALLmm");
  EXPECT_EQ(hru[8].substr(hru[8].size() - 20), "  NITkg/ha  VOLkg/ha");
  // The blanks a name carries stay: "  BACTPct " and "     SImm ".
  EXPECT_NE(hru[8].find("  BACTPct   BACTLPct"), std::string::npos);
  EXPECT_NE(hru[8].find("     SImm      IRmm    SNOWEmm"), std::string::npos);

  const std::vector<std::string> sub = o.lines("output.sub");
  ASSERT_EQ(sub.size(), 9u);
  // 34 characters of heading and 27 names of 10 make 304.
  EXPECT_EQ(sub[8].size(), 34u + 270u);
  EXPECT_EQ(sub[8].substr(0, 44), "       SUB      GIS  MON   AREAkm2  PRECIPmm");
  // Names are joined without a separator, so those that fill all ten characters run into their
  // neighbours, as LATNO3kg/h and GWNO3kg/ha do here. The line can be split by width but not at
  // blanks.
  EXPECT_NE(sub[8].find(" LAT Q(mm)LATNO3kg/hGWNO3kg/haCHOLAmic/LCBODU mg/L DOXQ mg/L"),
            std::string::npos);

  const std::vector<std::string> rch = o.lines("output.rch");
  ASSERT_EQ(rch.size(), 9u);
  // 37 characters of heading and 58 names of 12 make 733. The reservoir line follows the same
  // pattern with 19 + 41 x 12 = 511.
  EXPECT_EQ(rch[8].size(), 37u + 58u * 12u);
  EXPECT_EQ(rch[8].substr(0, 49), "       RCH      GIS   MON     AREAkm2  FLOW_INcms");
  EXPECT_EQ(rch[8].substr(rch[8].size() - 24), "       SAR          EC  ");

  const std::vector<std::string> rsv = o.lines("output.rsv");
  ASSERT_EQ(rsv.size(), 9u);
  EXPECT_EQ(rsv[8].substr(0, 43), "           RES  MON    VOLUMEm3  FLOW_INcms");
  EXPECT_EQ(rsv[8].size(), 19u + 41u * 12u);
  // No impoundment or pesticide output asked: those files stay empty.
  EXPECT_EQ(o.read("output.pes"), "");
}

// Calendar option 2 leaves the three files with their banner alone. Print code 3 overrides this
// for the reach file, which then gets the DAY and DET heading under each of the three options.
TEST(OutputFileHeaders, CalendarOptionChoosesTheHeadings) {
  struct Case {
    int calendar, print_code;
    std::string hru, sub, rch;  // "" when the file has no column block
  };
  const std::string rch_step = "       RCH      GIS   DAY   DET     AREAkm2";
  const std::vector<Case> cases{
      {0, 0, hru_day_heading, "       SUB      GIS  MON   AREAkm2",
       "       RCH      GIS   MON     AREAkm2"},
      {1, 1, hru_date_heading, "       SUB      GIS  MO DA  YR   AREAkm2",
       "       RCH      GIS  MO DA   YR     AREAkm2"},
      {0, 3, hru_day_heading, "       SUB      GIS  MON   AREAkm2", rch_step},
      {1, 3, hru_date_heading, "       SUB      GIS  MO DA  YR   AREAkm2", rch_step},
      {2, 0, "", "", ""},
      {2, 3, "", "", rch_step},
  };
  for (const Case& c : cases) {
    OutputState o;
    run_control& run = o.s->run_control;
    run.calendar_dates = c.calendar;
    run.print_frequency = c.print_code;
    // One code per file keeps the expected line to a heading and a single name: 2, 16 and 58 pick
    // SNOFALLmm, LAT Q(mm) and EC.
    select(run.hru_print_vars, run.hru_print_var_count, {2});
    select(run.subbasin_print_vars, run.subbasin_print_var_count, {16});
    select(run.reach_print_vars, run.reach_print_var_count, {58});
    o.open_files();
    write_output_file_headers(*o.s);
    // An empty heading stands for a file that stops after the banner: neither the two line breaks
    // nor the column name is expected.
    const auto block = [](const std::string& heading, const std::string& name) {
      return heading.empty() ? banner_block() : banner_block() + "\n\n" + heading + name + "\n";
    };
    const std::string where =
        "calendar " + std::to_string(c.calendar) + " print code " + std::to_string(c.print_code);
    EXPECT_EQ(o.read("output.hru"), block(c.hru, " SNOFALLmm")) << where;
    EXPECT_EQ(o.read("output.sub"), block(c.sub, " LAT Q(mm)")) << where;
    EXPECT_EQ(o.read("output.rch"), block(c.rch, "        EC  ")) << where;
  }
}

TEST(OutputFileHeaders, TwoRunModeHeadsTheSecondRunFilesWithTheMonthHeading) {
  OutputState o;
  run_control& run = o.s->run_control;
  run.special_project_mode = project_mode::two_runs;
  // Dates are asked for here, yet output2.hru, output2.rch and output.wtr must carry the MON
  // heading. With the month option set the test could not tell whether they ignore the calendar.
  run.calendar_dates = calendar_option::month_day_year;
  run.print_frequency = print_code::daily;
  run.impoundment_output = switch_on;
  select(run.hru_print_vars, run.hru_print_var_count, {84});
  select(run.reach_print_vars, run.reach_print_var_count, {1});
  o.open_files();
  write_output_file_headers(*o.s);
  EXPECT_EQ(o.read("output2.hru"), banner_block() + "\n\n" + hru_day_heading + "  VOLkg/ha\n");
  EXPECT_EQ(o.read("output2.rch"),
            banner_block() + "\n\n       RCH      GIS   MON     AREAkm2  FLOW_INcms\n");
  EXPECT_EQ(o.read("output2.rsv"), o.read("output.rsv"));
  const std::vector<std::string> wtr = o.lines("output.wtr");
  ASSERT_EQ(wtr.size(), 9u);
  EXPECT_EQ(wtr[8].substr(0, 54), hru_day_heading + "  PNDPCPmm");
  // 44 characters of heading and 40 names of 10 make 444.
  EXPECT_EQ(wtr[8].size(), 44u + 400u);
  EXPECT_EQ(wtr[8].substr(wtr[8].size() - 20), "PLANT_ETmm SOIL_ETmm");
}

TEST(OutputFileHeaders, PesticideHeadingsAndTheDailyWeatherFile) {
  for (int pesticide_output : {1, 2}) {
    OutputState o;
    run_control& run = o.s->run_control;
    run.pesticide_output = pesticide_output;
    o.s->model_dimensions.pesticides_in_use = 1;
    // Slot 1 of the pesticides in use points to database record 7. That index is printed in the
    // number line and also finds the name.
    o.s->pesticide_in_use.db_id(1) = 7;
    // The name has 17 characters and the heading keeps 16, so the final E is dropped.
    o.s->pesticide_db_record.name(7).assign("ATRAZINE-LONGNAME");
    o.open_files();
    // The working directory is moved to the run's folder before the headings are written, as
    // weather_day.out is looked for there afterwards.
    testing::WorkingDirectory cwd(o.dir.path());
    write_output_file_headers(*o.s);
    // Blanks before the first item without a value are written: the 18X
    // and 8X of the next repeat end the number and heading lines.
    const std::string number = std::string(18, ' ') + "  7 ";
    EXPECT_EQ(o.read("output.pes"),
              banner_block() + "Pesticide loadings to main channel by HRU\n\n" + "Pesticide #" +
                  number + number + std::string(18, ' ') + "\n" +
                  "Pesticide name:      ATRAZINE-LONGNAM ATRAZINE-LONGNAM \n" +
                  "    GISnum YEAR MON       SOLUBLE mg       SORBED mg" + std::string(8, ' ') +
                  "\n");
    if (pesticide_output == 2) {
      EXPECT_EQ(o.read("weather_day.out"),
                "  SUB     SUBGIS  DAY    YEAR      SUB_KM            SLR     WND    RELH\n");
    } else {
      // With value 1 the weather file must not even be created, which is more than being empty.
      EXPECT_FALSE(o.dir.exists("weather_day.out"));
    }
  }
}

TEST(OutputFileHeaders, NoLineLimitCutsALongHeading) {
  // Twenty pesticides: a name line of 21 + 40 x 17 characters, beyond the
  // 600 the pesticide file was once limited to.
  testing::SmallDimensions dims;
  // The dimension, the number in use and the size of db_id all have to be 20 before the loop below
  // fills the slots.
  dims.pesticides = 20;
  OutputState o(dims);
  o.s->run_control.pesticide_output = 1;
  o.s->model_dimensions.pesticides_in_use = 20;
  // The small state has one pesticide slot.
  static_cast<Table<std::int32_t, 1>&>(o.s->pesticide_in_use.db_id).allocate({20});
  for (int p = 1; p <= 20; ++p) {
    o.s->pesticide_in_use.db_id(p) = p;
    // Counting from 101 keeps each name at 12 characters, so a name ends in five blanks: four of
    // padding to 16 and one between names.
    o.s->pesticide_db_record.name(p).assign("PESTICIDE" + std::to_string(100 + p));
  }
  o.open_files();
  write_output_file_headers(*o.s);
  const std::vector<std::string> pes = o.lines("output.pes");
  ASSERT_EQ(pes.size(), 11u);
  // Twenty pesticides named twice at 17 characters each, after 21 of label, make 701.
  EXPECT_EQ(pes[9].size(), 21u + 40u * 17u);
  EXPECT_EQ(pes[9].substr(pes[9].size() - 17), "PESTICIDE120     ");
  // The number line is 11 + 880 + 18 = 909 characters, the last 18 being the blanks of a repeat
  // that has no number.
  EXPECT_EQ(pes[8].size(), 11u + 40u * 22u + 18u);
}

// No option is changed from its default here, so both files must get their headings without being
// asked for.
TEST(OutputFileHeaders, StormWaterResultHeadingsAreAlwaysWritten) {
  OutputState o;
  o.open_files();
  write_output_file_headers(*o.s);
  const std::vector<std::string> sedfil = o.lines("bmp-sedfil.out");
  ASSERT_EQ(sedfil.size(), 3u);
  EXPECT_EQ(sedfil[0], "SED-FIL Basins output");
  EXPECT_EQ(sedfil[1].size(), 200u);
  EXPECT_EQ(sedfil[1].substr(0, 34), "  ------------------------------  ");
  // Four 6-character fields, the fifth holds "inflw(", then 12-character names.
  EXPECT_EQ(sedfil[2].substr(0, 54), "  year   day   sub SFnuminflw(  outflw(m3)  bypass(m3)");
  // Five fields of 6 and thirteen names of 12 make 186 characters, a little shorter than the 200
  // of the rule above it.
  EXPECT_EQ(sedfil[2].size(), 30u + 13u * 12u);
  const std::vector<std::string> ri = o.lines("bmp-ri.out");
  ASSERT_EQ(ri.size(), 2u);
  EXPECT_EQ(ri[0], "Retention-Irrigation output");
  // The same five fields of 6 come first, then six names of 12, which makes 102 characters.
  EXPECT_EQ(ri[1],
            "  year   day   sub RInuminflw( qbypass(m3)  pmpflw(m3)  pmpflw(m3)   sedin(kg)"
            " sbypass(kg)  pmpsed(kg)");
}

TEST(OutputColumnNames, SlotsKeepTheirOwnBlanks) {
  const OutputLayout& t = output_layout;
  // The blanks belong to the names. Headings are built by joining slots, so a trimmed name would
  // pull each later column to the left.
  EXPECT_EQ(t.hru_column_names[hru_columns::bactp_ct], "  BACTPct ");
  EXPECT_EQ(t.hru_column_names[hru_columns::si_mm], "     SImm ");
  EXPECT_EQ(t.subbasin_column_names[17], "LATNO3kg/h");
  EXPECT_EQ(t.subbasin_column_names[20], "CBODU mg/L");
  EXPECT_EQ(t.reach_column_names[reach_columns::tot_n_kg], "     TOT Nkg");
  EXPECT_EQ(t.reservoir_column_names[30], "SECCHIDEPTHm");
  EXPECT_EQ(t.impoundment_column_names[40], " SOIL_ETmm");
  // Names are numbered from 1 like the print codes, so slot 0 is passed over. The widths checked
  // here and below are what the line lengths above rely on.
  for (std::size_t c = 1; c < t.hru_column_names.size(); ++c) {
    EXPECT_EQ(t.hru_column_names[c].size(), 10u) << c;
  }
  for (std::size_t c = 1; c < t.reach_column_names.size(); ++c) {
    EXPECT_EQ(t.reach_column_names[c].size(), 12u) << c;
  }
}

}  // namespace
}  // namespace velk
