// Test support for the input readers: a small allocated model state and a
// scratch working directory that holds the input files of one test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/file_error.h"
#include "model/sizing/allocation.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk::testing {

// Dimensions of a small watershed; each database holds a few rows.
inline void small_dimensions(model_dimensions& d) {
  d.hru_dim = 3;
  d.subbasin_dim = 2;
  d.reach_dim = 2;
  d.reservoir_dim = 1;
  d.hydrograph_slot_dim = 4;
  d.landscape_unit_dim = 1;
  d.soil_layer_dim = 5;
  d.mgt_record_dim = 2;
  d.planting_dim = 2;
  d.pesticide_slot_dim = 2;
  d.weather_station_dim = 30;
  d.year_dim = 4;
  d.steps_per_day = 2;
  d.plant_db_dim = 5;
  d.tillage_db_dim = 4;
  d.pesticide_db_dim = 6;
  d.fertilizer_db_dim = 4;
  d.urban_db_dim = 4;
  d.septic_db_dim = 3;
  d.subdaily_record_dim = 1;
  d.monthly_record_dim = 1;
  d.annual_record_dim = 1;
  d.daily_record_dim = 1;
  d.constant_record_dim = 1;
  d.dated_record_dim = 1;
}

// The 85 lines of a "file.cio": routing "fig.fig", 2 years from 2001, daily
// steps, one measured precipitation and one temperature file, generated solar,
// humidity and wind, no forecast, basin file "basins.bsn", the five databases,
// every print list starting with 0 and every optional output off.
// lines[n - 1] is line n.
inline std::vector<std::string> cio_lines() {
  std::vector<std::string> l(85);
  auto set = [&](int n, std::string text) { l[static_cast<std::size_t>(n - 1)] = std::move(text); };
  set(1, "Master watershed file: file.cio");
  set(2, "Project description");
  set(3, "Reader test watershed");
  set(4, "second title line");
  set(5, "third title line");
  set(6, "General Information/Watershed Configuration:");
  set(7, "fig.fig");
  set(8, "       2    | NBYR : Number of years simulated");
  set(9, "    2001    | IYR : Beginning year of simulation");
  set(10, "       1    | IDAF : Beginning julian day of simulation");
  set(11, "       0    | IDAL : Ending julian day of simulation");
  set(12, "Climate:");
  set(13, "       0    | IGEN");
  set(14, "       1    | PCPSIM");
  set(15, "       0    | IDT");
  set(16, "       0    | IDIST");
  set(17, "   1.300    | REXP");
  set(18, "       1    | NRGAGE");
  set(19, "       1    | NRTOT");
  set(20, "       1    | NRGFIL");
  set(21, "       1    | TMPSIM");
  set(22, "       1    | NTGAGE");
  set(23, "       1    | NTTOT");
  set(24, "       1    | NTGFIL");
  set(25, "       2    | SLRSIM");
  set(26, "       0    | NSTOT");
  set(27, "       2    | RHSIM");
  set(28, "       0    | NHTOT");
  set(29, "       2    | WNDSIM");
  set(30, "       0    | NWTOT");
  set(31, "       0    | FCSTYR");
  set(32, "       0    | FCSTDAY");
  set(33, "       0    | FCSTCYCLES");
  set(34, "Precipitation Files:");
  set(35, "pcp1.pcp");
  set(38, "Temperature Files:");
  set(39, "tmp1.tmp");
  set(46, "Watershed Modeling Options:");
  set(47, "basins.bsn");
  set(48, "Database Files:");
  set(49, "plant.dat");
  set(50, "till.dat");
  set(51, "pest.dat");
  set(52, "fert.dat");
  set(53, "urban.dat");
  set(54, "Special Projects:");
  set(55, "       0    | ISPROJ");
  set(56, "       0    | ICLB");
  set(57, "CALIB.DAT");
  set(58, "Output Information:");
  set(59, "       1    | IPRINT");
  set(60, "       0    | NYSKIP");
  set(61, "       0    | ILOG");
  set(62, "       0    | IPRP");
  set(63, "Reach output variables:");
  set(64, "");
  const std::string zeros20 =
      "   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
  set(65, zeros20);
  set(66, "Subbasin output variables:");
  set(67, "   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0");
  set(68, "HRU output variables:");
  set(69, zeros20);
  set(70, "HRU data to be printed:");
  set(71, zeros20);
  set(72, "ATMOSPHERIC DEPOSITION");
  set(73, "");
  for (int n : {74, 75, 76, 77, 79, 80, 81, 82, 83, 84, 85}) set(n, "       0    | switch");
  set(78, "");
  return l;
}

// The 137 lines of a basin file: section lines where the file has them, a
// blank PET file name, the stream water-quality file "STREAM.WWQ", a blank
// land-use list and 0 on every value line (integer items as integers). lines[n - 1] is line n.
inline std::vector<std::string> basin_lines() {
  std::vector<std::string> l(137, "       0.000    | value");
  for (int n : {1, 2, 3, 17, 25, 35, 37, 39, 57, 94}) {
    l[static_cast<std::size_t>(n - 1)] = "Section line " + std::to_string(n);
  }
  for (int n : {11,  18,  19,  38,  58,  62,  63,  67,  68,  100, 103,
                106, 114, 123, 124, 125, 127, 130, 131, 136, 137}) {
    l[static_cast<std::size_t>(n - 1)] = "           0    | switch";
  }
  l[11] = "";
  l[55] = "   0";
  l[63] = "  STREAM.WWQ  | stream water-quality file";
  l[107] = "Land-use-exclusions: list below";
  l[108] = "";
  l[109] = "Sub-daily-erosion: values below";
  return l;
}

// A test with its own working directory and an allocated state.
class ReaderTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  WorkingDirectory cwd{dir.path()};
  std::unique_ptr<ModelState> state;

  // Allocates the state from the small dimensions, changed by `adjust`.
  ModelState& make_state(const std::function<void(model_dimensions&)>& adjust = {}) {
    state = std::make_unique<ModelState>();
    small_dimensions(state->model_dimensions);
    if (adjust) adjust(state->model_dimensions);
    allocate_model_arrays(*state);
    return *state;
  }

  void write(const std::string& name, const std::vector<std::string>& lines) const {
    dir.write(name, join_lines(lines));
  }
  void write(const std::string& name, const std::string& contents) const {
    dir.write(name, contents);
  }
};

// Runs `read` and returns the error it ends with; fails the test when it ends
// without one.
template <class F>
FileLayerError error_of(F&& read) {
  try {
    read();
  } catch (const FileLayerError& e) {
    return e;
  }
  ADD_FAILURE() << "no error";
  return FileLayerError("", 0, "");
}

}  // namespace velk::testing
