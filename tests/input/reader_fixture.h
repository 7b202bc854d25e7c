// A small allocated model state in a scratch working directory, with the
// files a reader expects opened on their units.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileio/file_error.h"
#include "model/sizing/allocation.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk::testing {

// Dimensions of a small watershed: 2 subbasins, 4 HRUs, 3 reaches,
// 2 reservoirs, 2 landscape units, 2 files of each record kind, 5 year slots.
inline model_dimensions object_reader_dimensions() {
  model_dimensions d;
  d.hru_dim = 4;
  d.subbasin_dim = 2;
  d.reach_dim = 3;
  d.reservoir_dim = 2;
  d.hydrograph_slot_dim = 8;
  d.landscape_unit_dim = 2;
  d.soil_layer_dim = 4;
  d.mgt_record_dim = 2;
  d.planting_dim = 2;
  d.pesticide_slot_dim = 1;
  d.weather_station_dim = 30;
  d.year_dim = 5;
  d.steps_per_day = 24;
  d.plant_db_dim = 1;
  d.tillage_db_dim = 1;
  d.pesticide_db_dim = 1;
  d.fertilizer_db_dim = 1;
  d.urban_db_dim = 1;
  d.septic_db_dim = 1;
  d.subdaily_record_dim = 1;
  d.monthly_record_dim = 2;
  d.annual_record_dim = 2;
  d.daily_record_dim = 1;
  d.constant_record_dim = 2;
  d.dated_record_dim = 1;
  return d;
}

class ObjectReaderTest : public ::testing::Test {
 protected:
  ObjectReaderTest() : cwd_(dir.path()), state(std::make_unique<ModelState>()) {
    state->model_dimensions = object_reader_dimensions();
    allocate_model_arrays(*state);
  }

  // Writes a file of the given lines and opens it on unit.
  InputFile& open(int unit, const std::string& name, const std::vector<std::string>& lines) {
    dir.write(name, join_lines(lines));
    return state->units.open_input(unit, name);
  }
  void write(const std::string& name, const std::vector<std::string>& lines) {
    dir.write(name, join_lines(lines));
  }

  ScratchDir dir;

 private:
  WorkingDirectory cwd_;

 protected:
  std::unique_ptr<ModelState> state;
  ModelState& s = *state;
};

// Runs f and returns the FileLayerError it throws; fails the test when it
// throws none.
template <typename F>
FileLayerError object_error_of(F&& f) {
  try {
    f();
  } catch (const FileLayerError& e) {
    return e;
  }
  ADD_FAILURE() << "no FileLayerError";
  return FileLayerError("", -1, "");
}

}  // namespace velk::testing
