// The rows of "output.sub" and the records of "outputb.sub" (one per
// subbasin and day, month, year or run) and the daily rows of
// "weather_day.out".
#pragma once

#include <array>
#include <cstdint>

namespace velk {

struct ModelState;

// Column codes of "output.sub" (the codes of run_control.subbasin_print_vars).
namespace subbasin_columns {
inline constexpr int count = 27;
inline constexpr int precip_mm = 1;
inline constexpr int snomelt_mm = 2;
inline constexpr int pet_mm = 3;
inline constexpr int et_mm = 4;
inline constexpr int sw_mm = 5;
inline constexpr int perc_mm = 6;
inline constexpr int surq_mm = 7;
inline constexpr int gw_q_mm = 8;
inline constexpr int wyld_mm = 9;
inline constexpr int syld_t_ha = 10;
inline constexpr int orgn_kg_ha = 11;
inline constexpr int orgp_kg_ha = 12;
inline constexpr int nsurq_kg_ha = 13;
inline constexpr int solp_kg_ha = 14;
inline constexpr int sedp_kg_ha = 15;
inline constexpr int latq_mm = 16;
inline constexpr int latno3_kg_ha = 17;
inline constexpr int gwno3_kg_ha = 18;
inline constexpr int chola_mic_l = 19;
inline constexpr int cbodu_mg_l = 20;
inline constexpr int doxq_mg_l = 21;
inline constexpr int tno3_kg_ha = 22;
inline constexpr int qtile_mm = 23;
inline constexpr int tvap_kg_ha = 24;
inline constexpr int si_mm = 25;
inline constexpr int ir_mm = 26;
inline constexpr int snowe_mm = 27;
}  // namespace subbasin_columns

// The 27 values of one subbasin row in printed column order (column c is
// code c), from index 1; index 0 is unused.
using subbasin_row = std::array<double, 28>;

// The element of the subbasin period vector (subbasin_output_vars) that
// column c of a period row prints, or 0 for the columns whose value is not a
// period sum (soil water and soil ice of the last day, the three in-stream
// quality columns, and "IRmm", a daily mean).
int subbasin_period_element(int column);

// The day's row of the subbasin, its binary record and its weather row.
void write_daily_subbasin_output(ModelState& s, std::int32_t subbasin);
// The rows of every subbasin from its monthly sums, its annual sums, or its
// run sums already turned into annual means (`years` printed in the time
// field).
void write_subbasin_monthly_output(ModelState& s);
void write_subbasin_annual_output(ModelState& s);
void write_subbasin_average_annual_output(ModelState& s, double years);

}  // namespace velk
