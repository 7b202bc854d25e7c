// Daily HRU rows of "output.hru" per second, beside the same numbers written
// with raw std::to_chars into a buffered file.
//
//   hru_row_writing [HRUS] [DAYS]
//
// Writes DAYS days of every-column rows for HRUS HRUs through the row
// writer, then the same labels and 84 values per row as fixed-point text with
// std::to_chars, and prints rows per second for both and their ratio.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fileio/unit_numbers.h"
#include "model/sizing/allocation.h"
#include "model/state/model_state.h"
#include "output/hru_rows.h"

namespace {

// Sets the dimensions first, since allocate_tables takes its sizes from the state, then fills in
// the start values and last the values of this run, so the start values cannot overwrite them.
std::unique_ptr<velk::ModelState> make_state(int hrus) {
  auto state = std::make_unique<velk::ModelState>();
  velk::model_dimensions& d = state->model_dimensions;
  d.hru_dim = hrus;
  // Ten HRUs to a subbasin, rounded up: 1000 HRUs give 100 subbasins and 1001 give 101.
  d.subbasin_dim = (hrus + 9) / 10;
  d.reach_dim = d.subbasin_dim + 1;
  d.reservoir_dim = 1;
  d.hydrograph_slot_dim = 3 * d.subbasin_dim + 1;
  d.landscape_unit_dim = 1;
  d.soil_layer_dim = 8;
  d.mgt_record_dim = 11;
  d.planting_dim = 2;
  d.pesticide_slot_dim = 1;
  d.weather_station_dim = 1;
  d.year_dim = 2;
  d.steps_per_day = 1;
  d.plant_db_dim = 2;
  d.tillage_db_dim = 1;
  d.pesticide_db_dim = 1;
  d.fertilizer_db_dim = 1;
  d.urban_db_dim = 1;
  d.septic_db_dim = 1;
  d.subdaily_record_dim = 1;
  d.monthly_record_dim = 1;
  d.annual_record_dim = 1;
  d.daily_record_dim = 1;
  d.constant_record_dim = 1;
  d.dated_record_dim = 0;
  velk::set_fixed_counts(d);
  state->allocate_tables();
  state->set_start_values();
  d.hru_count = hrus;
  velk::run_control& run = state->run_control;
  // Column k prints variable k, so the row carries all 84 in their own order.
  for (int k = 1; k <= 84; ++k) run.hru_print_vars(k) = k;
  run.hru_print_var_count = 84;
  for (int j = 1; j <= hrus; ++j) run.printed_hrus(j) = j;
  run.printed_hru_count = hrus;
  state->current_objects.run_index = 1;
  velk::hru_state& h = state->hru_state;
  for (int j = 1; j <= hrus; ++j) {
    h.gis_label_subbasin(j).assign("00001");
    h.gis_label_hru(j).assign("0001");
    // HRUs 1 to 10 fall in subbasin 1 and HRU 11 in subbasin 2; the last HRU gets exactly
    // subbasin_dim, so the index stays within the dimension set above.
    h.subbasin(j) = 1 + (j - 1) / 10;
    h.area_km2(j) = 0.5 + j * 1e-3;
    h.area_ha(j) = 50 + j * 0.1;
    h.PRECIP(j) = 3.25 + j * 0.01;
    h.sol_sw(j) = 120.5 + j * 0.1;
    h.TMP_AV(j) = 12.75;
    h.GW_Q_D(j) = 0.125;
  }
  state->simulation_clock.day_of_year = 1;
  state->simulation_clock.month_start_days.copy_from(
      state->simulation_clock.month_start_days_common);
  return state;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int hrus = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int days = argc > 2 ? std::atoi(argv[2]) : 365;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velk_hru_rows";
  std::filesystem::create_directories(dir);
  auto state = make_state(hrus);
  state->units.open_output(velk::hru_output_unit, (dir / "output.hru").string());

  // Building the state and opening the file stay outside the timing.
  const auto start = std::chrono::steady_clock::now();
  for (int day = 1; day <= days; ++day) {
    state->simulation_clock.day_of_year = day;
    for (int j = 1; j <= hrus; ++j) velk::write_daily_hru_output(*state, j);
  }
  state->units.close_all();
  // Read after close_all, so the cost of closing the file counts here just as fclose counts in the
  // raw time.
  const double writer_seconds = seconds_since(start);

  // The same values as plain text: labels, day, area and 84 values.
  std::FILE* raw = std::fopen((dir / "raw.txt").c_str(), "wb");
  std::string buffer;
  buffer.reserve(1 << 20);
  const velk::hru_state& h = state->hru_state;
  velk::hru_output_row row{};
  const auto raw_start = std::chrono::steady_clock::now();
  char number[64];
  for (int day = 1; day <= days; ++day) {
    for (int j = 1; j <= hrus; ++j) {
      // Forming the row lies inside the timed loop, so the raw time covers working out the 84
      // values as well as turning them into text.
      velk::form_daily_hru_row(*state, j, row);
      buffer.append("NOCR");
      for (int v : {j, h.subbasin(j), h.management_number(j), day}) {
        // to_chars writes no terminating null, so r.ptr marks where the text ends and only the
        // characters before it are appended.
        const auto r = std::to_chars(number, number + sizeof number, v);
        buffer.append(number, r.ptr);
        buffer.push_back(' ');
      }
      buffer.append(h.gis_label_subbasin(j).view());
      buffer.append(h.gis_label_hru(j).view());
      // Five decimals in scientific form: the area of HRU 1, 0.501, becomes 5.01000e-01.
      auto r = std::to_chars(number, number + sizeof number, h.area_km2(j),
                             std::chars_format::scientific, 5);
      buffer.append(number, r.ptr);
      // The values sit at row[1] to row[84], counted from 1 like the columns; 12.75 is written as
      // 12.750.
      for (int c = 1; c <= 84; ++c) {
        buffer.push_back(' ');
        r = std::to_chars(number, number + sizeof number, row[c], std::chars_format::fixed, 3);
        buffer.append(number, r.ptr);
      }
      buffer.push_back('\n');
      // Tested once a whole row is in, so the buffer may pass 1 MiB by part of a row; clear()
      // keeps the capacity for the rows that follow.
      if (buffer.size() >= (1 << 20)) {
        std::fwrite(buffer.data(), 1, buffer.size(), raw);
        buffer.clear();
      }
    }
  }
  // Writes the rows left since the last full buffer; a small run may reach the file through this
  // call alone.
  std::fwrite(buffer.data(), 1, buffer.size(), raw);
  std::fclose(raw);
  const double raw_seconds = seconds_since(raw_start);

  // Converted before multiplying, so a large HRUS times DAYS does not overflow int.
  const double rows = static_cast<double>(hrus) * days;
  std::printf("rows: %.0f (%d HRUs x %d days, 84 columns)\n", rows, hrus, days);
  std::printf("row writer:         %12.0f rows/s\n", rows / writer_seconds);
  std::printf("to_chars + buffer:  %12.0f rows/s\n", rows / raw_seconds);
  // Above 1 the row writer is the slower: 3 s against 2 s prints 1.50.
  std::printf("ratio writer/raw time: %.2f\n", writer_seconds / raw_seconds);
  std::filesystem::remove_all(dir);
  return 0;
}
