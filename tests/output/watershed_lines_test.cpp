// The year header and the day, month and year lines of "output.std".
#include "output/watershed_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "model/state/output_vars.h"
#include "output/output_state.h"
#include "output/output_steps.h"

namespace velk {
namespace {

using testing::OutputState;
namespace w = watershed_vars;

std::string b(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Compares the whole header character by character; the gaps are written as counts of blanks so
// that column positions can be checked against the value lines.
TEST(WatershedLines, YearHeader) {
  OutputState o;
  o.open_files();
  o.s->simulation_clock.year_index = 3;
  write_watershed_year_header(*o.s);
  const std::string title = "\n    " + std::string(80, 'a') + "\n    " + std::string(80, 'b') +
                            "\n    " + std::string(80, 'c') + "\n";
  const std::string line1 = "UNIT" + b(36) + "PERCO" + b(4) + "TILE" + b(27) + "WATER" + b(5) +
                            "SED" + b(5) + "NO3" + b(5) + "NO3" + b(5) + "NO3" + b(5) + "NO3" +
                            b(8) + "N" + b(7) + "P" + b(7) + "P";
  const std::string line2 = "TIME" + b(5) + "PREC" + b(4) + "SURQ" + b(4) + "LATQ" + b(5) + "GWQ" +
                            b(4) + "LATE" + b(7) + "Q" + b(5) + "SW" + b(7) + "ET" + b(5) + "PET" +
                            b(3) + "YIELD" + b(3) + "YIELD" + b(4) + "SURQ" + b(4) + "LATQ" + b(4) +
                            "PERC" + b(4) + "CROP" + b(2) + "ORGANIC" + " SOLUBLE" + " ORGANIC" +
                            " TILENO3";
  std::string line3 = b(9);
  // Ten units of eight characters after nine blanks reach 89 characters. Cutting the line to 88
  // drops one trailing blank, so that the sediment unit starts where it should.
  for (int k = 0; k < 10; ++k) line3 += "(mm)" + b(4);
  line3.resize(88);
  line3 +=
      "(t/ha)  " + std::string(18, '-') + "(kg nutrient/ha)" + std::string(20, '-') + " (kg/ha)";
  EXPECT_EQ(o.read("output.std"), "1\n    " + std::string(testing::test_banner) + b(64) + "\n" +
                                      title + "Annual Summary for Watershed in year    3 of " +
                                      "simulation\n\n" + line1 + "\n" + line2 + "\n" + line3 +
                                      "\n");
}

// Gives each element the number of the column it is printed in, so that a swapped pair shows in
// the line. Sediment is the exception: it holds 22 for column 11. The last value, 19.125, is exact
// in binary and lies halfway between two printed values; the expected 19.13 requires rounding
// halves away from zero, where rounding to even would give 19.12.
void set_values(Table<double, 1>& v) {
  v(w::precip_mm) = 1;
  v(w::surq_mm) = 2;
  v(w::latq_mm) = 3;
  v(w::gw_q_mm) = 4;
  v(w::perc_mm) = 5;
  v(w::qtile_mm) = 6;
  v(w::sw_mm) = 7;
  v(w::et_mm) = 8;
  v(w::pet_mm) = 9;
  v(w::wyld_mm) = 10;
  v(w::sed_t) = 22;  // 11 t/ha over 2 ha in the day vector
  v(w::no3_surq_kg_ha) = 12;
  v(w::no3_latq_kg_ha) = 13;
  v(w::no3_perc_kg_ha) = 14;
  v(w::n_uptake_kg_ha) = 15;
  v(w::orgn_kg_ha) = 16;
  v(w::solp_kg_ha) = 17;
  v(w::orgp_kg_ha) = 18;
  v(w::no3_tile_kg_ha) = 19.125;
}

TEST(WatershedLines, DayMonthAndYearLines) {
  OutputState o;
  o.open_files();
  ModelState& s = *o.s;
  // Only the day line divides sediment by this area, 22 / 2 = 11; the month and year lines print
  // 22.
  s.watershed_constants.area_ha = 2;
  set_values(s.watershed_sums.daily);
  set_values(s.watershed_sums.monthly);
  set_values(s.watershed_sums.annual);
  // Period lines print the soil water of the day and the sediment as summed.
  s.watershed_sums.monthly(w::sw_mm) = 99;
  // If a period line took the soil water from its own vector, 99.00 would appear in place of the
  // day's 7.00.
  s.watershed_sums.annual(w::sw_mm) = 99;
  s.simulation_clock.day_of_year = 45;
  s.simulation_clock.previous_month = 2;
  s.simulation_clock.calendar_year = 2001;
  write_watershed_day_line(s);
  write_watershed_month_line(s);
  write_watershed_year_line(s);
  const std::string values =
      "    1.00    2.00    3.00    4.00    5.00    6.00    7.00    8.00    9.00   10.00";
  const std::string nutrients = "   12.00   13.00   14.00   15.00    16.00   17.00   18.00   19.13";
  // The time column is the day of the year, the previous month or the year. The year line is set
  // off from the lines above by an empty line.
  EXPECT_EQ(o.read("output.std"), "   45" + values + "   11.00" + nutrients + "\n" + "    2" +
                                      values + "   22.00" + nutrients + "\n" + "\n" + " 2001" +
                                      values + "   22.00" + nutrients + "\n");
}

// The first run writes to "output.std" in modes 0 and 1. The second run writes to "output2.std" in
// mode 1 and nowhere in mode 0, and a third run in mode 2 writes to neither file.
TEST(WatershedLines, FileOfTheRun) {
  struct Case {
    int run_index, mode;
    bool first, second;
  };
  for (const Case& c : {Case{1, 0, true, false}, Case{1, 1, true, false}, Case{2, 1, false, true},
                        Case{2, 0, false, false}, Case{3, 2, false, false}}) {
    OutputState o;
    // The mode is in place before the files are opened, while the run index is set afterwards and
    // steers the line itself.
    o.s->run_control.special_project_mode = c.mode;
    o.open_files();
    o.s->current_objects.run_index = c.run_index;
    // The day line divides by the area, and with an area of 0 the sediment would be 0 / 0, not a
    // number.
    o.s->watershed_constants.area_ha = 1;
    write_watershed_day_line(*o.s);
    // A file is expected to be empty exactly when the case does not name it, so a line sent to
    // both files would fail too.
    EXPECT_EQ(o.read("output.std").empty(), !c.first) << c.run_index << " " << c.mode;
    EXPECT_EQ(o.read("output2.std").empty(), !c.second) << c.run_index << " " << c.mode;
  }
}

}  // namespace
}  // namespace velk
