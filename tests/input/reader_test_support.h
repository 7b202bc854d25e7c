// Test support for the input readers: a small allocated model state and a
// scratch working directory that holds the input files of one test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/file_error.h"
#include "model/allocation.h"
#include "model/model_state.h"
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
