// The restore between repeated runs puts every file read day by day back at
// its first data line, on the unit its reader opened it on, and leaves the
// outputs alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "model/state/routing_command.h"
#include "run/setup.h"
#include "support/setup_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::ScratchDir;
using testing::setup_state;
using testing::WorkingDirectory;

struct DayByDayFile {
  std::string name;
  int unit;
  int header_lines;
};

// A file of header_lines heading lines and five data lines, each naming the
// file; a gage file's fourth heading line holds the gage elevation.
std::string file_text(const DayByDayFile& f) {
  std::string text;
  for (int k = 1; k <= f.header_lines; ++k) {
    text += k == 4 ? std::string("Elev          330") : f.name + " heading " + std::to_string(k);
    text += "\n";
  }
  for (int k = 1; k <= 5; ++k) text += f.name + " data " + std::to_string(k) + "\n";
  return text;
}

// Every weather file of the largest gage set, record files and reservoir
// outflow files whose numbers put them where other files once stood, and the
// outputs that held the units of temperature files 3, 7, 9 and 11 and
// precipitation files 15 and 16.
TEST(DayByDayRewind, EveryFileStandsAtItsFirstDataLineAndOutputsStay) {
  ScratchDir dir;
  WorkingDirectory cd(dir.path());
  auto s = setup_state({.reservoirs = 60, .command_lines = 8});
  auto& rc = s->run_control;
  std::vector<DayByDayFile> files;
  // The weather files are opened by their reader; one gage, in the last file.
  rc.precip_file_count = 18;
  rc.temp_file_count = 18;
  rc.precip_gages_per_file = rc.temp_gages_per_file = 0;
  rc.precip_gage_total = rc.temp_gage_total = 1;
  for (int k = 1; k <= 18; ++k) {
    const std::string p = "p" + std::to_string(k) + ".pcp";
    const std::string t = "t" + std::to_string(k) + ".tmp";
    rc.precip_file_names(k) = FixedText<13>(p);
    rc.temp_file_names(k) = FixedText<13>(t);
    files.push_back({p, precip_file_unit(k), 4});
    files.push_back({t, temp_file_unit(k), 4});
  }
  rc.solar_file_name = FixedText<13>("s.slr");
  rc.humidity_file_name = FixedText<13>("h.hmd");
  rc.wind_file_name = FixedText<13>("w.wnd");
  s->basin_parameters.pet_file_name = FixedText<13>("e.pet");
  files.push_back({"s.slr", solar_file_unit, 1});
  files.push_back({"h.hmd", humidity_file_unit, 1});
  files.push_back({"w.wnd", wind_file_unit, 1});
  files.push_back({"e.pet", pet_file_unit, 1});
  const std::size_t weather_files = files.size();

  // Commands: daily records 1, sub-daily records 356, dated records 5 and
  // reservoirs 55 and 2; numbered by their old rule (555 + n, 200 + n,
  // 400 + n, 350 + n) the first two and the last two would share a unit.
  auto& cmd = s->routing_command;
  struct Command {
    int icode, n;
    DayByDayFile file;
  };
  const Command commands[] = {
      {command_code::daily_record, 1, {"d1.dat", record_file_unit(RecordFile::daily, 1), 6}},
      {command_code::subdaily_record,
       356,
       {"h356.dat", record_file_unit(RecordFile::subdaily, 356), 6}},
      {command_code::dated_record, 5, {"e5.dat", record_file_unit(RecordFile::dated, 5), 9}},
      {command_code::reservoir, 55, {"r55.day", reservoir_daily_outflow_unit(55), 1}},
      {command_code::reservoir, 2, {"r2.day", reservoir_daily_outflow_unit(2), 1}},
  };
  for (int k = 1; const Command& c : commands) {
    cmd.icode(k) = c.icode;
    cmd.inum1(k) = c.n;
    ++k;
    files.push_back(c.file);
  }
  s->reservoir_state.outflow_method(55) = 3;
  s->reservoir_state.outflow_method(2) = 3;

  for (const DayByDayFile& f : files) dir.write(f.name, file_text(f));
  open_measured_weather_files(*s);
  for (std::size_t k = 0; k < files.size(); ++k) {
    const DayByDayFile& f = files[k];
    if (k >= weather_files) s->units.open_input(f.unit, f.name).skip_lines(f.header_lines);
    s->units.input(f.unit).skip_lines(3);  // the first run read three days
  }
  const std::pair<int, const char*> outputs[] = {{soil_nutrient_output_unit, "output.snu"},
                                                 {pothole_output_unit, "output.pot"},
                                                 {soil_storage_output_unit, "output.swr"},
                                                 {snow_band_output_unit, "output.snw"},
                                                 {band_temperature_output_unit, "ebandtemp.out"}};
  for (const auto& [unit, name] : outputs) {
    s->units.open_output(unit, name).write_line(std::string(name) + " header");
  }

  restore_run_start_state(*s);

  for (const DayByDayFile& f : files) {
    ASSERT_TRUE(s->units.is_open_for_reading(f.unit)) << f.name;
    EXPECT_EQ(s->units.input(f.unit).name(), f.name);
    EXPECT_EQ(s->units.input(f.unit).read_line(), f.name + " data 1");
  }
  s->units.close_all();
  for (const auto& [unit, name] : outputs) {
    EXPECT_EQ(dir.read(name), std::string(name) + " header\n") << describe_unit(unit);
  }
}

}  // namespace
}  // namespace velk
