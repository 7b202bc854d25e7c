// Saving the state at the start of the first run and restoring it before each later run.

#include "fileio/unit_numbers.h"
#include "model/rules/reach_rules.h"
#include "model/state/model_state.h"
#include "model/table/table.h"
#include "run/routing_commands.h"
#include "run/setup.h"
#include "urban/sedimentation_filtration_basin.h"

// The save takes the declared run-start copies and a snapshot of every other
// field but the run counters; the restore writes the snapshot back, so that
// every field a run changes (the copied ones, the accumulators, the curve
// numbers, the schedules, the soil, channel and aquifer state, the weather
// seeds, the phenology-reset rings) starts the next run as it started the first.
// What stays here is what no field holds: the phenology-reset records, the one
// random source outside the state, and the input files put back where the
// first run began reading them.

namespace velk {

namespace {

// Lines before the first data line of the files read day by day.
constexpr int record_file_header_lines = 6;  // sub-daily and daily record files
constexpr int dated_record_file_header_lines = 9;
constexpr int gage_file_header_lines = 4;  // precipitation and temperature files
constexpr int single_weather_file_header_lines = 1;
constexpr int reservoir_outflow_file_header_lines = 1;

// Puts an open input unit back at its first data line; a unit not open is
// left alone.
void rewind_and_skip(ModelState& s, int unit, int header_lines) {
  if (!s.units.is_open_for_reading(unit)) return;
  InputFile& file = s.units.input(unit);
  file.rewind();
  file.skip_lines(header_lines);
}

// The record files read day by day, the measured weather files and the
// reservoir outflow files stand again at their first data line.
void rewind_day_by_day_inputs(ModelState& s) {
  const auto& cmd = s.routing_command;
  const auto& current = s.current_command;
  for (std::int32_t k = 1; k <= s.model_dimensions.hydrograph_slot_dim; ++k) {
    s.current_objects.command_index = k;
    load_current_command(s, k);
    switch (current.icode) {
      case command_code::subdaily_record:
        rewind_and_skip(s, record_file_unit(RecordFile::subdaily, current.inum1),
                        record_file_header_lines);
        break;
      case command_code::daily_record:
        rewind_and_skip(s, record_file_unit(RecordFile::daily, current.inum1),
                        record_file_header_lines);
        break;
      case command_code::dated_record:
        rewind_and_skip(s, record_file_unit(RecordFile::dated, current.inum1),
                        dated_record_file_header_lines);
        break;
      default:
        break;
    }
  }

  const auto& rc = s.run_control;
  for (std::int32_t i = 1; i <= rc.precip_file_count; ++i) {
    if (!rc.precip_file_names.at(i).is_blank()) {
      rewind_and_skip(s, precip_file_unit(i), gage_file_header_lines);
    }
  }
  for (std::int32_t i = 1; i <= rc.temp_file_count; ++i) {
    if (!rc.temp_file_names.at(i).is_blank()) {
      rewind_and_skip(s, temp_file_unit(i), gage_file_header_lines);
    }
  }
  constexpr int title_lines = single_weather_file_header_lines;
  if (!rc.solar_file_name.is_blank()) rewind_and_skip(s, solar_file_unit, title_lines);
  if (!rc.humidity_file_name.is_blank()) rewind_and_skip(s, humidity_file_unit, title_lines);
  if (!rc.wind_file_name.is_blank()) rewind_and_skip(s, wind_file_unit, title_lines);
  if (!s.basin_parameters.pet_file_name.is_blank()) rewind_and_skip(s, pet_file_unit, title_lines);

  // Reservoirs by the numbers their commands give, which need not run 1 .. count.
  for (std::int32_t k = 1; k <= s.model_dimensions.hydrograph_slot_dim; ++k) {
    if (cmd.icode(k) != command_code::reservoir) continue;
    const std::int32_t reservoir = cmd.inum1(k);
    if (s.reservoir_state.outflow_method.at(reservoir) == 3) {
      rewind_and_skip(s, reservoir_daily_outflow_unit(reservoir),
                      reservoir_outflow_file_header_lines);
    }
  }
}

// The daily deposition file stands where the first run started reading it.
void reposition_daily_deposition(ModelState& s) {
  if (!s.units.is_open_for_reading(deposition_file_unit)) return;
  InputFile& file = s.units.input(deposition_file_unit);
  file.rewind();
  file.skip_lines(static_cast<int>(s.run_start_deposition_line));
}

}  // namespace

void save_run_start_state(ModelState& s) {
  s.save_run_start_copies();
  // The records' rings are fields, restored with the snapshot; the records
  // themselves are copied whole.
  s.hru_state.phenology_reset_run_start = s.hru_state.phenology_reset;
  s.save_run_start_snapshot();
  if (s.units.is_open_for_reading(deposition_file_unit)) {
    s.run_start_deposition_line = s.units.input(deposition_file_unit).line_number();
  }
}

void restore_run_start_state(ModelState& s) {
  // Every field a run changes returns to the value it had when the first run
  // started, so a repeated run with the same inputs gives the same results.
  s.restore_run_start_snapshot();
  auto& reset = s.hru_state.phenology_reset;
  const auto& reset_copy = s.hru_state.phenology_reset_run_start;
  if (reset_copy.extent() == reset.extent()) reset.copy_from(reset_copy);
  restart_lognormal_random();

  rewind_day_by_day_inputs(s);
  reposition_daily_deposition(s);
}

}  // namespace velk
