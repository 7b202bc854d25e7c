// Storm-water device files of a subbasin (sub-daily runs).
#pragma once

#include <cstdint>
#include <string_view>

namespace velk {

struct ModelState;
class InputFile;

// Largest counts the device tables hold: outlet stages of the staged
// structure, retention-irrigation and sedimentation-filtration basins, and
// land-use codes excluded from irrigation with basin water.
inline constexpr std::int32_t max_structure_stages = 10;
inline constexpr std::int32_t max_storm_water_basins = 10;
inline constexpr std::int32_t max_excluded_land_uses = 30;

// Number of codes in a land-use list line: one more than the number of
// places where a code ends at a blank or comma; 0 for a line of fewer than 2
// characters (trailing blanks not counted).
std::int32_t count_land_use_codes(std::string_view line);

// Reads the device files named in current_objects.bmp_file_name_1 to _5 (a
// blank name means no file) into the devices of subbasin simulation_clock.day:
// the staged and trapezoid in-reach structures, the retention-irrigation and
// sedimentation-filtration basins and the urban device table. A count beyond
// what the tables hold is cut to it with a console warning.
void read_storm_water_device_files(ModelState& s);

// The five readers, on an open file, for subbasin i. The urban device table
// holds one land use: after two titles come as many texts as the urban
// database has records, the code on the line before the last line they take,
// then one row per device value.
void read_staged_structure_file(ModelState& s, InputFile& file, std::int32_t i);
void read_trapezoid_structure_file(ModelState& s, InputFile& file, std::int32_t i);
void read_retention_irrigation_file(ModelState& s, InputFile& file, std::int32_t i);
void read_sedimentation_filtration_file(ModelState& s, InputFile& file, std::int32_t i);
void read_urban_device_table(ModelState& s, InputFile& file, std::int32_t i);

}  // namespace velk
