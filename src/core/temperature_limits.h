// The temperatures the land and stream processes are defined for: air
// temperatures as air reaches them on land (the lowest and highest ever
// measured), and stream water, which is liquid only up to its boiling point.
#pragma once

namespace velk {

inline constexpr double lowest_air_temperature_c = -89.2;
inline constexpr double highest_air_temperature_c = 56.7;
inline constexpr double highest_water_temperature_c = 100;
// The air range as messages quote it.
inline constexpr const char* air_temperature_range_text = "-89.2..56.7 deg C";

}  // namespace velk
