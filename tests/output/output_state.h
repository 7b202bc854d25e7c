// Test support of the output steps: a small model state whose result files
// are open in a scratch directory, with a known banner and title.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk::testing {

inline constexpr const char* test_banner = "VELK test banner";

struct OutputState {
  explicit OutputState(const SmallDimensions& d = {}) : s(small_state(d)) {
    run_control& run = s->run_control;
    run.program_banner.assign(test_banner);
    run.title.assign(std::string(80, 'a') + std::string(80, 'b') + std::string(80, 'c'));
    for (int k = 1; k <= 8; ++k) run.run_date_time(k) = 0;
    // Every list selects every column and every HRU, as the reader leaves it.
    for (int k = 1; k <= 84; ++k) run.hru_print_vars(k) = k;
    run.hru_print_var_count = 84;
    for (int k = 1; k <= 27; ++k) run.subbasin_print_vars(k) = k;
    run.subbasin_print_var_count = 27;
    for (int k = 1; k <= 58; ++k) run.reach_print_vars(k) = k;
    run.reach_print_var_count = 58;
    for (int k = 1; k <= s->model_dimensions.hru_dim; ++k) run.printed_hrus(k) = k;
    run.printed_hru_count = s->model_dimensions.hru_dim;
    s->current_objects.run_index = 1;
  }

  // Opens the result files the master-file reader opens for these switches.
  void open_files() {
    const run_control& run = s->run_control;
    open(input_summary_unit, "input.std");
    open(watershed_output_unit, "output.std");
    open(hru_output_unit, "output.hru");
    open(pesticide_output_unit, "output.pes");
    open(subbasin_output_unit, "output.sub");
    open(reach_output_unit, "output.rch");
    open(reservoir_output_unit, "output.rsv");
    open(sedimentation_filter_output_unit, "bmp-sedfil.out");
    open(retention_irrigation_output_unit, "bmp-ri.out");
    open(command_output_unit, "hyd.out");
    open(channel_degradation_unit, "chan.deg");
    if (run.binary_output == 1) {
      open(hru_binary_output_unit, "outputb.hru");
      open(reach_binary_output_unit, "outputb.rch");
    }
    if (run.impoundment_output == 1) open(impoundment_water_output_unit, "output.wtr");
    if (run.special_project_mode == 1) {
      open(second_watershed_output_unit, "output2.std");
      open(second_reach_output_unit, "output2.rch");
      open(second_hru_output_unit, "output2.hru");
      open(second_reservoir_output_unit, "output2.rsv");
    }
  }
  void open(int unit, const std::string& name) {
    s->units.open_output(unit, (dir / name).string());
  }
  // The text of a result file, after everything written is flushed.
  std::string read(const std::string& name) {
    s->units.flush_all();
    return dir.exists(name) ? dir.read(name) : std::string();
  }
  std::vector<std::string> lines(const std::string& name) {
    std::vector<std::string> out;
    const std::string text = read(name);
    std::size_t begin = 0;
    while (begin < text.size()) {
      const std::size_t end = text.find('\n', begin);
      out.push_back(text.substr(begin, end - begin));
      begin = end + 1;
    }
    return out;
  }

  ScratchDir dir;
  std::unique_ptr<ModelState> s;
};

// The banner block as the files open with it: the run date and time are 0.
inline std::string banner_block() {
  return "1\n    " + std::string(test_banner) + std::string(80 - 16, ' ') + std::string(20, ' ') +
         " 0/ 0/   0      0: 0: 0\n\n    " + std::string(80, 'a') + "\n    " +
         std::string(80, 'b') + "\n    " + std::string(80, 'c') + "\n";
}

}  // namespace velk::testing
