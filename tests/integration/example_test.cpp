// The bundled example watershed (examples/basin): it is counted as built and
// the program runs it to the end.
//
// The program reads no watershed beyond the sizing pass yet, so a complete
// run means exit status 0, no error text and "fin.fin". As the readers, the
// set-up and the simulation land, these tests are to assert as well that
// "input.std" holds no message the inputs did not intend and that the output
// files hold nine years (2002-2010, the first year being skipped).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fileio/input_file.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

void copy_example(const testing::ScratchDir& dir) {
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TEST(ExampleWatershed, RunsToTheEnd) {
  testing::ScratchDir dir;
  copy_example(dir);
  ASSERT_TRUE(dir.exists("file.cio"));
  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\n Execution successfully completed \n"), std::string::npos) << r.out;
  EXPECT_EQ(dir.read("fin.fin"), " Execution successful\n");
}

// The dimensions follow from how the example is built: 3 subbasins of 3, 2
// and 4 HRUs; 3 route commands and 1 reservoir command; the deepest soil has
// 5 layers; the longest schedule (the irrigated two-year rotation) has 13
// operations and 2 year-end lines, with 2 plantings; one septic type; both herbicides are applied; one
// precipitation and one temperature file of 3 gages each; 10 years.
TEST(ExampleWatershed, SizingPassCountsWhatTheExampleHolds) {
  testing::ScratchDir dir;
  copy_example(dir);
  testing::WorkingDirectory cd(dir.path());
  auto state = std::make_unique<ModelState>();
  count_model_dimensions(*state);
  const model_dimensions& d = state->model_dimensions;
  EXPECT_EQ(d.hru_dim, 9);
  EXPECT_EQ(d.subbasin_dim, 3);
  EXPECT_EQ(d.reach_dim, 4);  // one more than the route commands
  EXPECT_EQ(d.reservoir_dim, 1);
  // Highest location 12, plus the save and concentration-save commands (2),
  // the transfer (1) and 1.
  EXPECT_EQ(d.hydrograph_slot_dim, 16);
  // 5 layers and a 10 mm top layer; the septic HRU: 3, the top layer and
  // two biozone boundaries.
  EXPECT_EQ(d.soil_layer_dim, 6);
  EXPECT_EQ(d.mgt_record_dim, 16);       // 15 lines after the general section, plus 1
  EXPECT_EQ(d.planting_dim, 3);
  EXPECT_EQ(d.pesticide_slot_dim, 3);
  EXPECT_EQ(d.pesticide_used_marks(1), 1);
  EXPECT_EQ(d.pesticide_used_marks(2), 1);
  EXPECT_EQ(d.weather_station_dim, 3);
  EXPECT_EQ(d.year_dim, 12);
  EXPECT_EQ(d.steps_per_day, 2);
  EXPECT_EQ(d.plant_db_dim, 7);
  EXPECT_EQ(d.tillage_db_dim, 4);
  EXPECT_EQ(d.pesticide_db_dim, 2);
  EXPECT_EQ(d.fertilizer_db_dim, 4);
  EXPECT_EQ(d.urban_db_dim, 1);
  EXPECT_EQ(d.septic_db_dim, 1);
  EXPECT_EQ(d.constant_record_dim, 1);  // one constant record file, numbered 1
  EXPECT_EQ(d.landscape_routing_flag, 0);
  EXPECT_EQ(d.landscape_unit_dim, 1);
  EXPECT_EQ(state->basin_parameters.rainfall_runoff_routing_option, 0);
  EXPECT_EQ(state->run_control.precip_file_count, 1);
  EXPECT_EQ(state->run_control.precip_gage_total, 3);
  EXPECT_EQ(state->run_control.temp_gage_total, 3);
  EXPECT_EQ(state->run_control.septic_db_file_name.trimmed(), "septic.dat");
}

// The measured series cover every day of 2001-2010 in one record per day,
// dated in columns 1-7, so the first read of each file finds the first day.
TEST(ExampleWatershed, GageFilesHoldOneRecordPerDayOfTheTenYears) {
  for (const char* name : {"pcp1.pcp", "tmp1.tmp"}) {
    InputFile file =
        InputFile::open((fs::path(VELK_SOURCE_DIR) / "examples" / "basin" / name).string());
    file.skip_lines(4);
    int records = 0;
    int year = 2001;
    int day = 1;
    FixedLine line("", name, 0);
    while (file.read_fixed(line)) {
      ++records;
      ASSERT_EQ(line.i(4), year) << name << " line " << line.line_number();
      ASSERT_EQ(line.i(3), day) << name << " line " << line.line_number();
      if (++day > (year % 4 == 0 ? 366 : 365)) {
        ++year;
        day = 1;
      }
    }
    EXPECT_EQ(records, 3652) << name;  // 10 years, 2004 and 2008 of 366 days
  }
}

}  // namespace
}  // namespace velk
