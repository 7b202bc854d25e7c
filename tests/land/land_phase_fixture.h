// A small watershed for the land-phase tests and a recorder of the processes
// the land phase calls. Subbasin 1 holds HRUs 1 and 2, subbasin 2 HRU 3;
// routing storage location n receives subbasin n. A recorded process can be
// given a stand-in action that sets what the process would leave, in its place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "model/state/model_state.h"
#include "support/small_state.h"

namespace velk::testing {

class LandPhaseTest : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state_;
  ModelState& s;
  std::vector<std::string> calls;
  // Actions run when the named process is called, standing in for it.
  std::map<std::string, std::function<void()>, std::less<>> stand_ins;

  explicit LandPhaseTest(int steps_per_day = 0)
      : state_(small_state(
            {.hrus = 3, .subbasins = 2, .steps_per_day = steps_per_day, .command_lines = 6})),
        s(*state_) {
    subbasin_state& sub = s.subbasin_state;
    sub.first_hru(1) = 1;
    sub.hru_count(1) = 2;
    sub.first_hru(2) = 3;
    sub.hru_count(2) = 1;
    hru_state& h = s.hru_state;
    for (std::int32_t j : {1, 2}) h.subbasin(j) = 1;
    h.subbasin(3) = 2;
    h.subbasin_fraction(1) = 0.4;
    h.subbasin_fraction(2) = 0.6;
    h.subbasin_fraction(3) = 1.0;
    // Watershed of 200 ha: subbasin 1 is 100 ha (HRUs of 40 and 60 ha),
    // subbasin 2 is 100 ha.
    s.watershed_constants.area_ha = 200;
    sub.watershed_fraction(1) = 0.5;
    sub.watershed_fraction(2) = 0.5;
    h.area_ha(1) = 40;
    h.area_ha(2) = 60;
    h.area_ha(3) = 100;
    // Days are warm enough for rain.
    s.basin_parameters.snowfall_temp = -100;
    // A day of January, as the time loop sets it.
    s.simulation_clock.day_of_year = 1;
    s.simulation_clock.month = 1;
    // Each weather draw takes the stream of its own number.
    for (std::int32_t k = 1; k <= 9; ++k) s.run_control.seed_stream_order(k) = k;
    // The small state holds no debug files to write.
    stand_ins["write_soil_temperature_csv"] = [] {};
  }

  void SetUp() override { land_phase_trace = {&record, this, &replaces}; }
  void TearDown() override { land_phase_trace = {}; }

  // A process with a stand-in does not run itself.
  static bool replaces(void* context, std::string_view process) {
    const auto* self = static_cast<const LandPhaseTest*>(context);
    return self->stand_ins.find(process) != self->stand_ins.end();
  }

  static void record(void* context, std::string_view process) {
    auto* self = static_cast<LandPhaseTest*>(context);
    self->calls.emplace_back(process);
    const auto action = self->stand_ins.find(process);
    if (action != self->stand_ins.end()) action->second();
  }

  // A process given a stand-in does not run itself.
  static bool replaced(void* context, std::string_view process) {
    const auto* self = static_cast<LandPhaseTest*>(context);
    return self->stand_ins.find(process) != self->stand_ins.end();
  }

  // The calls recorded from the first call of `first` up to and including
  // the next call of `last`.
  std::vector<std::string> calls_between(std::string_view first, std::string_view last) const {
    std::vector<std::string> part;
    bool inside = false;
    for (const std::string& c : calls) {
      if (c == first) inside = true;
      if (inside) part.push_back(c);
      if (inside && c == last) break;
    }
    return part;
  }

  bool called(std::string_view process) const {
    for (const std::string& c : calls) {
      if (c == process) return true;
    }
    return false;
  }

  int count(std::string_view process) const {
    int n = 0;
    for (const std::string& c : calls) n += c == process ? 1 : 0;
    return n;
  }
};

// HRU j as the surface-water tests use it: 1 km2 over two layers (100 and
// 400 mm, field capacity 30, water 20, saturation 50 mm, porosity 0.45,
// conductivity 20 mm/h), curve-number runoff with retention 50 of at most
// 120 mm, lag factor 0.8 and a 2 h concentration time.
inline void set_two_layer_runoff_hru(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  h.area_km2(j) = 1;
  h.layer_count(j) = 2;
  hru_layer_state& l = s.hru_layer_state;
  l.depth_mm(1, j) = 100;
  l.depth_mm(2, j) = 400;
  for (int layer : {1, 2}) {
    l.sol_fc(layer, j) = 30;
    l.sol_st(layer, j) = 20;
    l.sol_ul(layer, j) = 50;
    l.porosity(layer, j) = 0.45;
    l.ksat_mm_h(layer, j) = 20;
  }
  h.sol_sw(j) = 40;
  h.ProfileAWC(j) = 60;
  h.wetting_front_suction_mm(j) = 100;
  s.basin_parameters.cn_method = 1;
  h.retention_mm(j) = 50;
  h.max_retention_mm(j) = 120;
  h.surface_runoff_lag_factor(j) = 0.8;
  h.TimeConc(j) = 2;
}

}  // namespace velk::testing
