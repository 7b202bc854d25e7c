// Saving the state at the start of the first run and restoring it before each later run.

#include "fileio/unit_numbers.h"
#include "hydro/curve_number_parameters.h"
#include "model/model_state.h"
#include "model/reach_rules.h"
#include "model/seed_rules.h"
#include "model/table.h"
#include "run/routing_commands.h"
#include "run/setup.h"

// The run-start state is driven by the field declarations: every field with a
// run-start copy is saved and restored through it, and every field declaring a
// run-start value (cleared, set to 1, to its start value, or taken from another
// field) gets it. What stays here is what no declaration can hold: values
// recomputed from the restored state, and the input files put back at their
// first data line.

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

// Main channels of the routed reaches take their slope and width from the
// reach file again (their depth is declared to) and are rated. The reaches are
// those the route commands name: a reach number without a route command has no
// channel data, and rating it would fail.
void rate_routed_main_channels(ModelState& s) {
  const auto& r = s.reach_state;
  const auto& cmd = s.routing_command;
  for (std::int32_t k = 1; k <= s.model_dimensions.hydrograph_slot_dim; ++k) {
    if (cmd.icode(k) != command_code::route) continue;
    const std::int32_t reach = cmd.inum1(k);
    s.channel_geometry.slope.at(2, reach) = r.initial_slope.at(reach);
    s.channel_geometry.width_m.at(2, reach) = r.initial_width_m.at(reach);
    compute_channel_rating(s, reach);
  }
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

// The share of its subbasin that the HRU's pond and wetland sizes stand at.
double impoundment_size_share(const hru_state& h, std::int32_t j) {
  return h.land_use_scaled_fraction(j) > 0 ? h.land_use_scaled_fraction(j) : h.subbasin_fraction(j);
}

// Pond and wetland contents restored at the share they were saved at follow
// the share their sizes have after the land-use updates of the last run, so a
// repeated run starts with volumes and masses that fit its spillways;
// concentrations are left as they are.
void rescale_restored_impoundments(ModelState& s) {
  hru_state& h = s.hru_state;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const double saved = h.impoundment_saved_share(j);
    if (saved <= 0) continue;
    const double ratio = impoundment_size_share(h, j) / saved;
    if (ratio == 1) continue;
    for (Table<double, 1>* content :
         {&h.pond_volume_m3, &h.pond_nitrate_surface_kg, &h.pond_soluble_p_surface_kg,
          &h.pond_organic_n_kg, &h.pond_organic_p_kg, &h.wetland_volume_m3,
          &h.wetland_nitrate_surface_kg, &h.wetland_organic_n_kg, &h.wetland_organic_p_kg,
          &h.wetland_soluble_p_surface_kg}) {
      (*content)(j) *= ratio;
    }
  }
}

}  // namespace

void save_run_start_state(ModelState& s) {
  s.save_run_start_copies();
  hru_state& h = s.hru_state;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    h.impoundment_saved_share(j) = impoundment_size_share(h, j);
  }
  // The phenology-reset records own their rings, so they are copied whole.
  h.phenology_reset_run_start = h.phenology_reset;
}

void restore_run_start_state(ModelState& s) {
  s.restore_run_start_copies();
  s.apply_run_start_behaviours();
  rescale_restored_impoundments(s);
  auto& reset = s.hru_state.phenology_reset;
  const auto& reset_copy = s.hru_state.phenology_reset_run_start;
  if (reset_copy.extent() == reset.extent()) reset.copy_from(reset_copy);

  // Curve numbers from the current CN2 and the restored soil water. The
  // recomputation carries the retention over from the last run; the next run
  // starts without it.
  auto& h = s.hru_state;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    set_curve_number_parameters(s, h.CN2(j), j);
  }
  h.retention_mm.fill(0);

  rate_routed_main_channels(s);
  init_weather_seeds(s);
  rewind_day_by_day_inputs(s);
}

}  // namespace velk
