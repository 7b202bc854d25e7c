/*
 * Checks the fixed header texts of the output files by letting each writer fill a new scratch file
 * and comparing the bytes read back. Short headers are compared whole; long ones are split into
 * lines and checked by length and by pieces at their start or end, so columns between those pieces
 * are covered only by the length, where one is tested. No model state is set up: a header writer
 * needs just the open file.
 */
#include "output/file_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/output_file.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::ScratchDir;

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The header a writer puts into an empty file.
std::string header_of(void (*write)(OutputFile&)) {
  ScratchDir dir;
  const std::string name = (dir / "header.out").string();
  OutputFile out = OutputFile::create(name);
  write(out);
  // Closed before the read, so that the comparison sees the finished file and not what is still
  // buffered.
  out.close();
  return dir.read("header.out");
}

// Splits at each newline and drops it. Text that ends in a newline gives no extra element, while
// an empty line is kept: "a\n\n" gives "a" and "". Relies on the last line ending in a newline
// too.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

TEST(FileHeaders, ShortHeadersColumnByColumn) {
  struct Case {
    const char* file;
    void (*write)(OutputFile&);
    std::string expected;
  };
  // Blanks are counted out because the spacing is not always regular. In output.swr the layer
  // numbers stand 12 columns apart from column 34 on, but 6 is at column 93, one short of that
  // step, and 7 is back on it at 106.
  const std::vector<Case> cases{
      {"output.vel", write_velocity_output_header, blanks(16) + "CH_VEL\n  Day Year       (m/s)\n"},
      {"output.dep", write_depth_output_header,
       blanks(16) + "AVE WATER\n  Day Year       DEPTH(m)\n"},
      {"hourq.out", write_hourly_flow_output_header,
       blanks(28) + "TOTAL\n" + blanks(26) + "WATER YLD\n  YEAR   DAY  HOUR   HYD    (m**3)\n"},
      {"output.pot", write_pothole_output_header,
       " SUB HRU   DAY  YEAR     VOL-I      SA-I     SPILLO    POTSEP    POTEV    SOL_SW"
       "    TILE-O     VOL-F     SA-F\n" +
           blanks(26) +
           "(mm)      (ha)      (mm)      (mm)      (mm)      (mm)      (mm)      (mm)"
           "      (ha)\n"},
      {"output.swr", write_soil_storage_output_header,
       blanks(19) + "Soil Storage (mm)\n" + blanks(24) + "Layer #\n" + "  Day   HRU       GIS" +
           blanks(12) + "1" + blanks(11) + "2" + blanks(11) + "3" + blanks(11) + "4" + blanks(11) +
           "5" + blanks(10) + "6" + blanks(12) + "7" + blanks(11) + "8" + blanks(11) + "9" +
           blanks(10) + "10\n"},
      {"bmp-sedfil.out", write_sedfil_configuration_title,
       blanks(18) + "Sed-Fil Basins Configuration\n" + blanks(46) + "\n"},
      {"deruz_profile.txt", write_carbon_model1_profile_header,
       " year;day;hru;cmass;sol_rsd;mancmass\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(header_of(c.write), c.expected) << c.file;
  }
}

TEST(FileHeaders, BandHeadersPlaceEachBandNumber) {
  // The numbers end 8 columns apart: the labels take 19 characters, so 1 is at column 28, 2 at 36
  // and 9 at 92. Two-digit 10 gets one blank less and ends at 100.
  const std::string band_line = " DAY   YR    GISnum" + blanks(8) + "1" + blanks(7) + "2" +
                                blanks(7) + "3" + blanks(7) + "4" + blanks(7) + "5" + blanks(7) +
                                "6" + blanks(7) + "7" + blanks(7) + "8" + blanks(7) + "9" +
                                blanks(6) + "10";
  EXPECT_EQ(header_of(write_snow_band_output_header),
            blanks(32) + "SNOW(mm) at ELEVATION BAND (1-10)\n" + band_line + "\n");
  EXPECT_EQ(header_of(write_band_temperature_output_header),
            blanks(32) + "Average TEMP(deg C) at ELEVATION BAND (1-10)\n" + band_line + "\n");
}

TEST(FileHeaders, LongHeadersEndWhereTheirLastTextEnds) {
  const auto sed = lines_of(header_of(write_sediment_output_header));
  // The count is asserted before any indexing, since a failed ASSERT leaves the test and a missing
  // line is never accessed.
  ASSERT_EQ(sed.size(), 1u);
  EXPECT_EQ(sed[0].substr(0, 37), blanks(9) + "RCH    GIS   MON     AREAkm2");
  EXPECT_EQ(sed[0].size(), 258u + 7u);
  // Taking everything from offset 258 also proves that no blanks trail the last name.
  EXPECT_EQ(sed[0].substr(258), "TSSmg/L");

  const auto wql = lines_of(header_of(write_water_quality_output_header));
  ASSERT_EQ(wql.size(), 1u);
  EXPECT_EQ(wql[0].substr(0, 38), blanks(18) + "WTEMP(C) ALGAE_INppm");
  // 18 blanks, the 8 characters of WTEMP(C), then 21 names of 12 each: 278.
  EXPECT_EQ(wql[0].size(), 18u + 8u + 21u * 12u);

  const auto snu = lines_of(header_of(write_soil_nutrient_output_header));
  ASSERT_EQ(snu.size(), 3u);
  EXPECT_EQ(snu[0], blanks(24) + "SURFACE" + blanks(7) + "-------  SOIL PROFILE  -------");
  EXPECT_EQ(snu[1].substr(0, 31), "       DAY    GISnum    SOL_RSD");
  // The blank after the unit shows that the line goes on: ending at "(t/ha)", it would give 31
  // characters, not 32.
  EXPECT_EQ(snu[2].substr(0, 32), blanks(25) + "(t/ha)" + " ");

  const auto monsoon = lines_of(header_of(write_monsoon_output_header));
  ASSERT_EQ(monsoon.size(), 2u);
  EXPECT_EQ(monsoon[0].substr(0, 38), "  Sub  Hru  Year   Mon   Day   AREAkm2");
  EXPECT_EQ(monsoon[1],
            blanks(70) + "     (mm)      (mm)  " + blanks(10) + "  (mm)        (mm)      (mm)  ");

  const auto mgt = lines_of(header_of(write_management_output_header));
  ASSERT_EQ(mgt.size(), 5u);
  EXPECT_EQ(mgt[0].substr(0, 79),
            "  Sub  Hru  Year   Mon   Day   AREAkm2   crop/fert/pest    Operation    phubase");
  EXPECT_EQ(mgt[1].substr(0, 118), blanks(111) + " sumno3");
  EXPECT_EQ(mgt[2].substr(0, 87), blanks(85) + "mm");
  EXPECT_EQ(mgt[3], std::string(293, '_'));
  // The rule of underscores is followed by an empty line, which counts as the fifth.
  EXPECT_EQ(mgt[4], "");
}

TEST(FileHeaders, TextItemHeadersRightAlignEachName) {
  const auto septic = lines_of(header_of(write_septic_output_header));
  ASSERT_EQ(septic.size(), 2u);
  // Three time fields of 5 and 14 names of 15 make 225 characters.
  EXPECT_EQ(septic[0].size(), 3u * 5 + 14u * 15);
  EXPECT_EQ(septic[0].substr(0, 30), "  HRU YEAR  DAY         Precip");
  EXPECT_EQ(septic[0].substr(septic[0].size() - 15), "       solpconc");
  EXPECT_EQ(septic[1].substr(0, 30), "    #" + blanks(10) + "           (mm)");
  EXPECT_EQ(septic[1].substr(septic[1].size() - 30), "        (kg/ha)         (mg/l)");

  const auto daily = lines_of(header_of(write_carbon_model2_daily_header));
  ASSERT_EQ(daily.size(), 1u);
  // Widths here are 4, 4 and 8, then 16 for each name, so the last 32 characters hold the final
  // two names.
  EXPECT_EQ(daily[0].substr(0, 32), "year day     hru            rsdc");
  EXPECT_EQ(daily[0].substr(daily[0].size() - 32), "          WFSC10          WFSC11");
}

}  // namespace
}  // namespace velk
