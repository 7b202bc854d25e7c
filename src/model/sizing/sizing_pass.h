// The sizing pass: reads "file.cio" and every file it leads to just far
// enough to count the entities of the watershed, into model_dimensions.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/table/table.h"

namespace velk {

struct ModelState;
class InputFile;

// Limits on numbers read from the input that size tables; larger values are
// refused before anything is allocated.
inline constexpr std::int32_t max_simulated_years = 10'000;
// HRU counts (per subbasin and in all), gage counts and database record
// numbers read as free values.
inline constexpr std::int64_t max_input_count = 1'000'000;

// Fills the entity dimensions of state.model_dimensions, the pesticide marks,
// and the run_control and basin_parameters values read on the way
// (time_step_hours, title, gage counts, septic database name, binary_output,
// rainfall_runoff_routing_option). Throws FileLayerError on a missing or
// unreadable file, on a file name holding a path separator, on a blank name
// of a file the run needs (routing configuration, subbasin, management, soil
// and soil-chemistry files), and on a count below 0 or above the limits
// above. Records in state.input_sources the file and line of each
// dimension's largest value.
void count_model_dimensions(ModelState& state);

// Reads the HRU lines of an open subbasin file for HRU numbers next_hru to
// model_dimensions.hru_dim and visits each HRU's soil, management and
// soil-chemistry files. Returns early at the end of the subbasin file.
void count_hru_file_dimensions(ModelState& state, InputFile& subbasin_file, std::int32_t next_hru);

// Refuses a routing command code below 0 at its line (file, line): 0 ends the
// commands, 1 to 18 name one, a code above 18 is stored and passed over, and
// no meaning is given to a negative one. The sizing pass and the reader both
// apply it, so that both end the list at the same line.
void require_command_code(const std::string& file, long line, std::int32_t icode);

// Lower-cases the letters A to Z and moves the text left over its leading
// blanks, blank-filling the end; the length does not change.
void lowercase_and_left_adjust(std::span<char> text);
void lowercase_and_left_adjust(std::string& text);
template <std::size_t N>
void lowercase_and_left_adjust(FixedText<N>& text) {
  lowercase_and_left_adjust(std::span<char>(text.chars));
}

}  // namespace velk
