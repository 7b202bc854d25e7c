/*
 * Takes one execution from the command line to its exit status. run_velk settles arguments and
 * environment, builds the one ModelState that the stages share, and hands it to main_program,
 * which runs run_stages: count, allocate, read, set up, create the result files, simulate, close.
 * Each stage uses what the earlier ones left in the state, so their order is fixed. Failures
 * travel up as exceptions: main_program has the missing files reported and rethrows, and run_velk
 * prints one line and returns 2. The completion marker is removed before the stages and written at
 * their very end.
 */
#include "run/main_program.h"
#include "run/subbasin_threads.h"

#include <bit>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <system_error>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "core/bits_memo.h"
#include "fileio/file_error.h"
#include "fileio/form.h"
#include "fileio/input_file.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "input/subbasin_readers.h"
#include "model/sizing/allocation.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "output/output_steps.h"
#include "run/idle_cores.h"
#include "run/setup.h"
#include "run/time_loop.h"
#include "urban/urban_bmp_defaults.h"

namespace velk {

// Or-ing the two bits in leaves the rounding mode and the exception masks of the register as they
// were. The register belongs to a thread, so run_velk calls this before it does anything else.
// Without SSE the function does nothing.
void set_floating_point_mode() {
#if defined(__SSE__) || defined(__x86_64__)
  constexpr unsigned flush_to_zero = 0x8000;
  constexpr unsigned denormals_are_zero = 0x0040;
  _mm_setcsr(_mm_getcsr() | flush_to_zero | denormals_are_zero);
#endif
}

std::array<std::int32_t, 8> local_date_time() {
  using namespace std::chrono;
  // One reading of the clock feeds all eight values, so the milliseconds belong to the same
  // instant as the seconds.
  const system_clock::time_point now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // tm_year counts from 1900 and tm_mon from 0; tm_gmtoff is in seconds, so an offset of 7200
  // becomes 120 minutes.
  return {local.tm_year + 1900, local.tm_mon + 1,
          local.tm_mday,        static_cast<std::int32_t>(local.tm_gmtoff / 60),
          local.tm_hour,        local.tm_min,
          local.tm_sec,         static_cast<std::int32_t>(millis)};
}

// Two-run mode wins over the forecast cycles: mode 1 with 5 cycles still gives 2. Zero or negative
// cycles give 1, so the result is at least 1.
std::int32_t count_runs(const run_control& run) {
  if (run.special_project_mode == 1) return 2;
  if (run.forecast_cycles > 1) return run.forecast_cycles;
  return 1;
}

void write_hru_labels(ModelState& s) {
  static const Form subbasin_form("(i5.5)");
  static const Form hru_form("(i4.4)");
  hru_state& hru = s.hru_state;
  std::string text;
  // Goes up to hru_dim, not hru_count. HRU 3 of subbasin 12 gets the labels "00012" and "0003".
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_dim; ++j) {
    text.clear();
    subbasin_form.write(text, {hru.subbasin(j)});
    hru.gis_label_subbasin(j).assign(std::string_view(text).substr(0, 5));
    text.clear();
    hru_form.write(text, {hru.hru_in_subbasin(j)});
    hru.gis_label_hru(j).assign(std::string_view(text).substr(0, 4));
  }
}

namespace {

constexpr const char* completion_marker = "fin.fin";

void write_banner() {
  std::cout << "                " << program_name << "               \n"
            << "               " << program_revision << "               \n"
            << "      VELK                            \n"
            << "               PC Version             \n"
            << " Program reading from file.cio . . . executing\n"
            << "\n";
  // Shows the banner at once instead of leaving it in the buffer while the run works.
  std::cout.flush();
}

// A marker left by an earlier execution would otherwise survive a failed run.
void remove_stale_completion_marker() {
  std::error_code ec;
  // A marker that does not exist sets no error, so a first run in a directory passes; only a file
  // that cannot be removed ends the run.
  std::filesystem::remove(completion_marker, ec);
  if (ec) {
    throw FileLayerError(completion_marker, 0,
                         "cannot remove the completion marker of an earlier run: " + ec.message());
  }
}

void write_completion_marker() {
  OutputFile fin = OutputFile::create(completion_marker);
  fin.write_line(" Execution successful");
  fin.close();
}

void read_inputs(ModelState& s) {
  read_master_control_file(s);
  read_basin_parameters(s);
  read_stream_quality_parameters(s);
  // Both values must be at least 1: a forecast year with day 0 skips the statistics.
  if (s.run_control.forecast_year >= 1 && s.run_control.forecast_day >= 1) {
    read_forecast_weather_statistics(s);
  }
  read_plant_database(s);
  read_tillage_database(s);
  read_pesticide_database(s);
  read_fertilizer_database(s);
  read_urban_land_type_database(s);
  read_septic_database(s);
  read_land_use_update_schedule(s);
  read_routing_config(s);
  read_atmospheric_deposition(s);
  // What the sizing pass read and no reader opened again is not needed.
  s.units.drop_kept_files();
  forget_precip_correction_deviates();
}

void set_up_before_runs(ModelState& s) {
  init_hrus_before_simulation(s);
  if (s.basin_parameters.rainfall_runoff_routing_option >= 1) {
    // simulation_clock.day is the loop index of the set-up stages.
    for (std::int32_t i = 1; i <= s.model_dimensions.subbasin_dim; ++i) {
      // init_urban_bmp_defaults takes no index argument; the subbasin number reaches it through
      // this field, so it must not be read as a date here.
      s.simulation_clock.day = i;
      init_urban_bmp_defaults(s);
    }
  }
  write_run_options_summary(s);
  write_input_summary_tables(s);
  open_measured_weather_files(s);
  write_output_file_headers(s);
  if (s.freeze_thaw_parameters.csv_output == 1) open_debug_csv_files(s);
  write_hru_labels(s);
}

void close_input_units(ModelState& s) {
  for (int unit = first_input_chain_unit; unit <= last_input_chain_unit; ++unit)
    s.units.close(unit);
  // The same flag opened these two files in set_up_before_runs; both tests must stay alike.
  if (s.freeze_thaw_parameters.csv_output == 1) {
    s.units.close(temperature_csv_unit);
    s.units.close(intermediate_csv_unit);
  }
  s.units.close_all();
}

}  // namespace

// The start state is saved only when a later run will need it. Calibration flag 4 returns after
// the run count is set but before any run is made.
void run_simulations(ModelState& s) {
  current_objects& current = s.current_objects;
  current.run_count = count_runs(s.run_control);
  if (current.run_count > 1) save_run_start_state(s);
  if (s.run_control.calibration_flag == 4) return;
  try {
    for (current.run_index = 1; current.run_index <= current.run_count; ++current.run_index) {
      simulate_years_and_days(s);
      compute_end_of_run_balances(s);
      write_run_summaries(s);
      write_pesticide_final_summary(s);
      // Restores between runs only, so the state of the last run stays: 3 runs restore twice. The
      // test can hold only when run_count is above 1, which is also when the start state was
      // saved.
      if (current.run_index < current.run_count) restore_run_start_state(s);
    }
  } catch (const NonFiniteResult& e) {
    // The day the row was written on names the day of a row that has none.
    throw NonFiniteResult(e.file(), e.line(),
                          e.what_expected() + " (written on day " +
                              std::to_string(s.simulation_clock.day_of_year) + " of " +
                              std::to_string(s.simulation_clock.calendar_year) + ")");
  }
  // The loop leaves the index one past the end, 3 after two runs; this sets it back to the last
  // run.
  current.run_index = current.run_count;
}

namespace {

void run_stages(ModelState& s, const std::array<std::int32_t, 8>& started) {
  // Comes first because the thread count, the allocation and the memo size below all use the
  // dimensions.
  count_model_dimensions(s);
  // Only the default count is fitted to the number of HRUs; a count given in VELK_THREADS is kept
  // as it is.
  if (s.thread_count_by_work) {
    s.thread_count = threads_worth_waking(s.thread_count, s.model_dimensions.hru_dim);
  }
  // Chosen for the count the run keeps, before any result file is made.
  OutputFile::write_behind(start_idle_core_check(s));
  allocate_model_arrays(s);
  memo_slot_bits.store(memo_slot_bits_for_reaches(s.model_dimensions.reach_dim),
                       std::memory_order_relaxed);
  // A result file holds at most a 128th of the state's bytes before it is
  // written out: a small watershed's files hold little text, a large one's
  // are written in large blocks.
  OutputFile::block_bytes(std::bit_floor((s.table_bytes() + sizeof(ModelState)) / 128));
  // The date table exists only from the allocation on.
  for (int k = 1; k <= 8; ++k) s.run_control.run_date_time(k) = started[k - 1];

  read_inputs(s);
  set_up_before_runs(s);
  create_save_files(s);  // every input is open by now
  run_simulations(s);

  close_input_units(s);
  std::cout << "\n Execution successfully completed \n";
  std::cout.flush();
  // Comes after the units are closed: an exception in any stage above skips this line, and no
  // marker is left.
  write_completion_marker();
}

}  // namespace

void main_program(ModelState& s) {
  s.run_control.program_banner.assign(program_version_line);
  // Taken before the work starts and carried along as a value, since the state has no table for it
  // until run_stages has allocated the arrays.
  const std::array<std::int32_t, 8> started = local_date_time();
  write_banner();
  remove_stale_completion_marker();
  // No result file is created before every input is known (create_save_files).
  s.units.defer_outputs();
  try {
    run_stages(s, started);
  } catch (const MissingInputFile& e) {
    s.units.report_missing_files(e.missing());
    // A bare throw passes on the original object with its type, which error_message_line needs to
    // find the file and line.
    throw;
  } catch (...) {
    s.units.report_missing_files();
    throw;
  }
}

std::string error_message_line(const std::exception& e) {
  if (const auto* file_error = dynamic_cast<const FileLayerError*>(&e)) {
    return "velk: error: " + file_error->file() + " line " + std::to_string(file_error->line()) +
           ": " + file_error->what_expected();
  }
  return std::string("velk: error: file.cio line 0: ") + e.what();
}

namespace {

// The exit statuses named in this text are those run_velk returns, so the two must change
// together.
constexpr const char* usage_text =
    "usage: velk [--help | --version]\n"
    "\n"
    "Runs the watershed of the current directory: reads \"file.cio\" and the files\n"
    "it names there and writes the result files beside them. Run it in the\n"
    "directory that holds \"file.cio\"; it takes no other arguments.\n"
    "\n"
    "  --help     print this text\n"
    "  --version  print the program's name and revision\n"
    "\n"
    "VELK_THREADS=N sets the number of threads (1 to 256); VELK_THREADS=1 runs\n"
    "on one. Exit status 0: the run is complete (\"fin.fin\" is written);\n"
    "2: an error, printed as \"velk: error: FILE line N: WHAT\".\n";

}  // namespace

// The two options count only when they stand alone: "velk --version x" is refused with status 2
// like any other argument. With no argument the call goes on to the real run.
int run_velk(int argc, const char* const* argv) {
  if (argc > 1) {
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
      std::cout << usage_text << std::flush;
      return 0;
    }
    if (argc == 2 && argument == "--version") {
      std::cout << program_name << " " << program_revision << "\n" << std::flush;
      return 0;
    }
    std::cerr << "velk: error: unexpected argument \"" << printable(argument)
              << "\": velk takes no arguments; it runs in the directory that holds "
                 "\"file.cio\" (cd there first; velk --help tells more)\n";
    return 2;
  }
  return run_velk();
}

int run_velk() {
  set_floating_point_mode();
  int threads = 1;
  bool by_work = false;
  ForcedIdleCheck forced = ForcedIdleCheck::none;
  // The environment is checked in a try block of its own, so a bad value ends with status 2 before
  // the state is built or the marker of an earlier run is touched.
  try {
    threads = thread_count_from_environment();
    // Tests whether the variable is set, not its value: VELK_THREADS=8 keeps 8 threads, while an
    // unset variable lets run_stages adjust the count.
    by_work = std::getenv("VELK_THREADS") == nullptr;
    forced = forced_idle_check_from_environment();
  } catch (const std::invalid_argument& e) {
    std::cerr << "velk: error: " << e.what() << "\n";
    return 2;
  }
  try {
    // The state lives inside the try block, so unwinding has already destroyed it when a handler
    // below prints its message.
    auto state = std::make_unique<ModelState>();
    state->thread_count = threads;
    state->thread_count_by_work = by_work;
    // The machine is looked at on the default count, or when a test forces
    // what the look finds.
    if (by_work || forced != ForcedIdleCheck::none) make_idle_core_check(*state, forced);
    state->run_parts = &run_parts_on_threads;
    main_program(*state);
    return 0;
  } catch (const std::exception& e) {
    // Flushed first so that the console shows the run's own output ahead of the error line.
    std::cout.flush();
    std::cerr << error_message_line(e) << "\n";
    return 2;
  } catch (...) {
    std::cout.flush();
    std::cerr << "velk: error: file.cio line 0: unexpected failure\n";
    return 2;
  }
}

}  // namespace velk
