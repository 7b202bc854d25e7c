/*
 * Checks the program's outer layer: the error line, the number of runs, the loop over runs, the
 * HRU labels, the clock fields and one whole run on minimal inputs. count_runs gives the planned
 * number, and run_simulations stores it and then makes the runs unless the calibration flag stops
 * them. The loop is observed through captured standard output and the state it leaves behind.
 */
#include "run/main_program.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "fileio/file_error.h"
#include "support/small_state.h"
#include "support/minimal_inputs.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::small_state;

TEST(MainProgram, EveryErrorIsNamedInTheOneForm) {
  EXPECT_EQ(error_message_line(FileLayerError("rch1.rte", 3, "depth is 0")),
            "velk: error: rch1.rte line 3: depth is 0");
  EXPECT_EQ(error_message_line(std::logic_error("unit 101 is not open for reading")),
            "velk: error: file.cio line 0: unit 101 is not open for reading");
  EXPECT_EQ(error_message_line(std::bad_alloc()), "velk: error: file.cio line 0: std::bad_alloc");
}

// Only mode 1 gives two runs. For other modes the cycle count is used, raised to at least 1, so
// mode 2 with 4 cycles gives 4 and -2 cycles gives 1.
TEST(MainProgram, RunCount) {
  struct Case {
    int project_mode, forecast_cycles, runs;
  };
  // Two-run mode takes precedence over forecast cycles.
  for (const Case& c : {Case{1, 5, 2}, Case{1, 0, 2}, Case{0, 1, 1}, Case{0, 3, 3}, Case{0, 0, 1},
                        Case{2, 4, 4}, Case{0, -2, 1}}) {
    run_control run;
    run.special_project_mode = c.project_mode;
    run.forecast_cycles = c.forecast_cycles;
    EXPECT_EQ(count_runs(run), c.runs) << c.project_mode << " " << c.forecast_cycles;
  }
}

// The search resumes one character past the start of each match, so overlapping matches count too:
// "aa" occurs twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// A calibration flag of 4 suppresses every run, whatever the mode or cycle count, and the run
// index stays 0.
TEST(MainProgram, RunsMadeByModeCyclesAndCalibrationFlag) {
  struct Case {
    int project_mode, forecast_cycles, calibration_flag;
    int runs, last_run_index;
  };
  // Each run of two years writes two year lines.
  for (const Case& c : {Case{0, 1, 0, 1, 1}, Case{0, 3, 0, 3, 3}, Case{1, 5, 0, 2, 2},
                        Case{1, 0, 4, 0, 0}, Case{0, 3, 4, 0, 0}}) {
    auto s = small_state();
    run_control& run = s->run_control;
    run.special_project_mode = c.project_mode;
    run.forecast_cycles = c.forecast_cycles;
    run.calibration_flag = c.calibration_flag;
    run.simulation_years = 2;
    run.precip_source = 2;
    s->simulation_clock.calendar_year = 2001;
    ::testing::internal::CaptureStdout();
    run_simulations(*s);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, " Executing year    1\n"), c.runs) << out;
    EXPECT_EQ(count_of(out, " Executing year    2\n"), c.runs) << out;
    // The planned count is stored even when no run is made: mode 1 with flag 4 leaves a count of 2
    // beside an index of 0.
    EXPECT_EQ(s->current_objects.run_count, count_runs(run));
    EXPECT_EQ(s->current_objects.run_index, c.last_run_index);
    // The state is restored between runs and not after the last: every run
    // starts in 2001 and the last leaves the calendar two years on.
    EXPECT_EQ(s->simulation_clock.calendar_year, c.runs == 0 ? 2001 : 2003);
  }
}

TEST(MainProgram, HruLabelsWithLeadingZerosOrAsterisks) {
  struct Case {
    int subbasin, hru_in_subbasin;
    const char* subbasin_label;
    const char* hru_label;
  };
  // Widths are five and four digits. 99999 and 9999 are the largest numbers that fit; one more
  // fills the field with asterisks instead of cutting digits off.
  const Case cases[] = {{12, 3, "00012", "0003"},
                        {105, 7, "00105", "0007"},
                        {99999, 9999, "99999", "9999"},
                        {100000, 10000, "*****", "****"}};
  auto s = small_state({.hrus = 4});
  for (int j = 1; j <= 4; ++j) {
    s->hru_state.subbasin(j) = cases[j - 1].subbasin;
    s->hru_state.hru_in_subbasin(j) = cases[j - 1].hru_in_subbasin;
    // Blank labels beforehand show that the text checked below comes from write_hru_labels.
    EXPECT_TRUE(s->hru_state.gis_label_subbasin(j).is_blank());
  }
  write_hru_labels(*s);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(s->hru_state.gis_label_subbasin(j).str(), cases[j - 1].subbasin_label);
    EXPECT_EQ(s->hru_state.gis_label_hru(j).str(), cases[j - 1].hru_label);
  }
}

// The order is year, month, day, offset from UTC in minutes, hour, minute, second, millisecond.
// The offset may be negative, and second 60 leaves room for a leap second.
TEST(MainProgram, LocalDateAndTimeInTheirFields) {
  const std::array<std::int32_t, 8> t = local_date_time();
  EXPECT_GE(t[0], 2020);
  EXPECT_TRUE(t[1] >= 1 && t[1] <= 12);
  EXPECT_TRUE(t[2] >= 1 && t[2] <= 31);
  EXPECT_TRUE(t[3] >= -14 * 60 && t[3] <= 14 * 60);
  EXPECT_TRUE(t[4] >= 0 && t[4] <= 23);
  EXPECT_TRUE(t[5] >= 0 && t[5] <= 59);
  EXPECT_TRUE(t[6] >= 0 && t[6] <= 60);
  EXPECT_TRUE(t[7] >= 0 && t[7] <= 999);
}

TEST(MainProgram, BannerLineAndStartTimeAreRecorded) {
  testing::ScratchDir dir;
  testing::MinimalInputs().write(dir);
  // main_program is given no path, so the inputs must lie in the current directory. Declared after
  // dir, cwd is destroyed before it.
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  ::testing::internal::CaptureStdout();
  main_program(*s);
  ::testing::internal::GetCapturedStdout();
  // The text has 29 characters, and the 51 blanks fill it to 80; str() keeps the trailing blanks.
  EXPECT_EQ(s->run_control.program_banner.str(),
            "VELK Nov 14  VER 2023/Rev 692" + std::string(51, ' '));
  // The start time survives the initial values given after it was taken.
  EXPECT_GE(s->run_control.run_date_time(1), 2020);
  // These fields count from 1, so 2 and 3 are the month and day that local_date_time returns at
  // indexes 1 and 2.
  EXPECT_GE(s->run_control.run_date_time(2), 1);
  EXPECT_GE(s->run_control.run_date_time(3), 1);
  EXPECT_TRUE(dir.exists("fin.fin"));
}

}  // namespace
}  // namespace velk
