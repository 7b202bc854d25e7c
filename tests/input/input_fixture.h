// Test support for the readers of the subbasin and HRU files: a small
// allocated model state in a scratch working directory, and builders of
// fixed-column lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileio/file_error.h"
#include "model/rules/seed_rules.h"
#include "model/sizing/allocation.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk::testing {

// text right-adjusted in width columns.
inline std::string rj(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
// text left-adjusted in width columns.
inline std::string lj(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}
// A layer row: a 27-column label, then one 12-column field per value.
inline std::string layer_row(const std::vector<std::string>& values) {
  std::string line = lj("layer row", 27);
  for (const std::string& v : values) line += rj(v, 12);
  return line;
}

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cd_ = std::make_unique<WorkingDirectory>(dir_.path());
    s = std::make_unique<ModelState>();
    model_dimensions& d = s->model_dimensions;
    d.hru_dim = 3;
    d.subbasin_dim = 2;
    d.reach_dim = 2;
    d.reservoir_dim = 1;
    d.hydrograph_slot_dim = 12;
    d.landscape_unit_dim = 4;
    d.soil_layer_dim = 10;
    d.mgt_record_dim = 12;
    d.planting_dim = 4;
    d.pesticide_slot_dim = 3;
    d.weather_station_dim = 1;
    d.year_dim = 3;
    d.steps_per_day = 2;
    d.plant_db_dim = 5;
    d.tillage_db_dim = 2;
    d.pesticide_db_dim = 6;
    d.fertilizer_db_dim = 3;
    d.urban_db_dim = 2;
    d.septic_db_dim = 1;
    d.subdaily_record_dim = d.monthly_record_dim = d.annual_record_dim = 1;
    d.daily_record_dim = d.constant_record_dim = d.dated_record_dim = 1;
    allocate_model_arrays(*s);
    std::array<std::int32_t, weather_stream_count> order{};
    hru_state& h = s->hru_state;
    init_weather_seeds(0, order, h.random_seeds, h.radiation_spare_uniform, h.precip_spare_uniform,
                       h.tmax_spare_uniform, h.tmin_spare_uniform);
    for (int k = 1; k <= weather_stream_count; ++k)
      s->run_control.seed_stream_order(k) = order[k - 1];
    s->units.open_output(24, "input.std");
    s->current_objects.hru = 1;
    s->simulation_clock.day = 1;
  }
  void TearDown() override { s->units.close_all(); }

  void write(const std::string& name, const std::vector<std::string>& lines) {
    dir_.write(name, join_lines(lines));
  }
  // Writes a file and connects it to unit.
  void open(int unit, const std::string& name, const std::vector<std::string>& lines) {
    write(name, lines);
    s->units.open_input(unit, name);
  }
  std::string read(const std::string& name) { return dir_.read(name); }

  // Runs a reader and returns the error it raised (a test failure if none).
  template <class F>
  FileLayerError error_of(F&& reader) {
    try {
      reader();
    } catch (const FileLayerError& e) {
      return e;
    }
    ADD_FAILURE() << "the reader accepted the input";
    return FileLayerError("", 0, "");
  }

  ScratchDir dir_;
  std::unique_ptr<WorkingDirectory> cd_;
  std::unique_ptr<ModelState> s;
};

}  // namespace velk::testing
