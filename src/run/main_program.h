// The program: start-up, the fixed sequence of stages, and the end marker.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>

namespace velk {

struct ModelState;
struct run_control;

// The version line at the head of the output files (blank-padded to 80).
inline constexpr const char* program_version_line = "VELK Nov 14  VER 2023/Rev 692";
// The program's name and revision as the console banner shows them; `velk
// --version` prints them on one line.
inline constexpr const char* program_name = "VELK2022";
inline constexpr const char* program_revision = "Rev. 692";

// Sets flush-to-zero and denormals-are-zero for the whole run.
void set_floating_point_mode();

// The local date and time now: year, month, day, offset from UTC in minutes,
// hour, minute, second, milliseconds.
std::array<std::int32_t, 8> local_date_time();

// Number of runs of this execution: 2 in two-run mode, else the forecast
// cycles when more than 1, else 1.
std::int32_t count_runs(const run_control& run);

// Writes the HRU labels: the subbasin number in five digits and the HRU's
// number within its subbasin in four, with leading zeros (asterisks when a
// number does not fit).
void write_hru_labels(ModelState& s);

// Sets the run count, saves the start state when more than one run is made,
// and makes the runs one after the other (none with calibration flag 4).
void run_simulations(ModelState& s);

// Runs the whole sequence in the working directory on a state created by the
// caller; throws on a failure. A "fin.fin" of an earlier execution is removed
// before anything is read, so that only a complete run leaves one.
void main_program(ModelState& s);

// The message line of a failure that ends the run: "velk: error: FILE line
// N: WHAT" of a FileLayerError; any other error is named under "file.cio"
// line 0, the master file the run started from.
std::string error_message_line(const std::exception& e);

// Entry point: runs main_program and maps failures to the exit status. Every
// failure prints its error_message_line to standard error and returns 2
// without writing "fin.fin".
int run_velk();
// The same for the program's command line: "--help" and "--version" print
// their text and return 0 without running; any other argument is refused
// with status 2 before anything is read or written.
int run_velk(int argc, const char* const* argv);

}  // namespace velk
