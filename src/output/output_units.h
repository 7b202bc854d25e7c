// Units of the result files the output steps write. The master-file reader
// opens the files on these units before the run; the writers find them there.
#pragma once

namespace velk::output_unit {

inline constexpr int input_std = 24;
inline constexpr int output_std = 26;
inline constexpr int output2_std = 19;
inline constexpr int output_hru = 28;
inline constexpr int output2_hru = 21;
inline constexpr int outputb_hru = 33333;
inline constexpr int output_rch = 7;
inline constexpr int output2_rch = 20;
inline constexpr int outputb_rch = 77777;
inline constexpr int output_sub = 31;
inline constexpr int output_rsv = 8;
inline constexpr int output2_rsv = 22;
inline constexpr int output_pes = 30;
inline constexpr int output_wtr = 29;
inline constexpr int bmp_sedfil = 77778;
inline constexpr int bmp_ri = 77779;
inline constexpr int hyd_out = 11123;
inline constexpr int chan_deg = 16;
// Opened by the output file headers when the daily weather rows are asked for.
inline constexpr int weather_day = 1033;

}  // namespace velk::output_unit
