// Units of the input files that stay open for the run: the daily readers and
// the rewind between repeated runs find each file on the unit it was opened on.
#pragma once

#include <cstdint>

namespace velk {

// Measured weather files. Precipitation file k is on unit 100 + k and
// temperature file k on unit 118 + k, except where that unit serves another
// file for the whole run (115, 116: snow-band outputs; 121: "output.snu";
// 125: "output.pot"; 127: the daily deposition file; 129: "output.swr"): those
// files take unit 7100 + k (precipitation) or 7200 + k (temperature).
constexpr int precip_file_unit(int k) {
  const int unit = 100 + k;
  return (unit == 115 || unit == 116) ? 7100 + k : unit;
}
constexpr int temp_file_unit(int k) {
  const int unit = 118 + k;
  return (unit == 121 || unit == 125 || unit == 127 || unit == 129) ? 7200 + k : unit;
}
inline constexpr int solar_file_unit = 137;
inline constexpr int humidity_file_unit = 138;
inline constexpr int wind_file_unit = 139;
inline constexpr int pet_file_unit = 140;

// The daily deposition records (deposition mode 2).
inline constexpr int deposition_file_unit = 127;

// The measured daily outflow of reservoir n (outflow method 3).
constexpr int reservoir_daily_outflow_unit(std::int32_t n) {
  return 350 + n;
}

// "input.std", where the readers' messages go.
inline constexpr int input_summary_unit = 24;

}  // namespace velk
