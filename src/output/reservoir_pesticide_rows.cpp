#include "output/reservoir_pesticide_rows.h"

#include <array>
#include <string>
#include <vector>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/output_codes.h"
#include "output/row_forms.h"
#include "output/row_support.h"

namespace velk {

namespace {

namespace v = reservoir_output_vars;

std::vector<FormValue>& row_values() {
  static std::vector<FormValue> values = [] {
    std::vector<FormValue> list;
    list.reserve(64);
    return list;
  }();
  values.clear();
  return values;
}

// ---- Pesticide rows -------------------------------------------------------

// Pesticide quantities printed: dissolved in surface runoff and sorbed to
// sediment, mg per HRU.
constexpr int dissolved = 1;
constexpr int sorbed = 2;

std::string_view pair_item(int) {
  return "E16.4,1X";
}
// The forms carry one dissolved and sorbed pair per pesticide in use, so that
// a row stays on one line however many pesticides the run uses.
std::string period_row(int pesticides) {
  return "(1X,A5,A4,1X,I4,1X,I3,1X" + join_value_items(2 * pesticides, pair_item) + ")";
}
std::string year_row(int pesticides) {
  return "(1X,A5,A4,1X,I4,4X,1X" + join_value_items(2 * pesticides, pair_item) + ")";
}

// Writes the row of every HRU that carries pesticides and lost some of them
// in surface runoff or with sediment; `period` is the day or month field, or
// absent (negative) in year rows.
void write_pesticide_rows(ModelState& s, const Table<double, 3>& V, std::int32_t period) {
  static CountedForm day_or_month(period_row);
  static CountedForm year(year_row);
  const std::int32_t count = s.model_dimensions.pesticides_in_use;
  if (count < 1) return;
  for (std::int32_t i = 1; i <= s.model_dimensions.hru_count; ++i) {
    if (s.hru_state.pesticide_flag(i) != 1) continue;
    double load = 0;
    for (std::int32_t k = 1; k <= count; ++k) load += V(k, dissolved, i) + V(k, sorbed, i);
    if (!(load > 0)) continue;
    if (s.run_control.pesticide_output != switch_on) continue;
    OutputFile* out = result_file(s.units, pesticide_output_unit);
    if (out == nullptr) return;
    std::vector<FormValue>& values = row_values();
    values.emplace_back(s.hru_state.gis_label_subbasin(i));
    values.emplace_back(s.hru_state.gis_label_hru(i));
    values.emplace_back(s.simulation_clock.calendar_year);
    if (period >= 0) values.emplace_back(period);
    for (std::int32_t k = 1; k <= count; ++k) {
      values.emplace_back(V(k, dissolved, i));
      values.emplace_back(V(k, sorbed, i));
    }
    out->write((period >= 0 ? day_or_month : year).for_count(count), values);
  }
}

// ---- Reservoir rows -------------------------------------------------------

// The reservoir vector element of each printed column after the volume, and
// whether the column is a daily mean of its period (divided by the days).
struct ReservoirColumn {
  int element;
  bool mean;
};
constexpr std::array<ReservoirColumn, 40> reservoir_columns{{
    {v::flow_in_cms, true},
    {v::flow_out_cms, true},
    {v::precip_m3, false},
    {v::evap_m3, false},
    {v::seepage_m3, false},
    {v::sed_in_t, false},
    {v::sed_out_t, false},
    {v::sed_conc_ppm, true},
    {v::orgn_in_kg, false},
    {v::orgn_out_kg, false},
    {v::res_orgn_ppm, true},
    {v::orgp_in_kg, false},
    {v::orgp_out_kg, false},
    {v::res_orgp_ppm, true},
    {v::no3_in_kg, false},
    {v::no3_out_kg, false},
    {v::res_no3_ppm, true},
    {v::no2_in_kg, false},
    {v::no2_out_kg, false},
    {v::res_no2_ppm, true},
    {v::nh3_in_kg, false},
    {v::nh3_out_kg, false},
    {v::res_nh3_ppm, true},
    {v::minp_in_kg, false},
    {v::minp_out_kg, false},
    {v::res_minp_ppm, true},
    {v::chla_in_kg, false},
    {v::chla_out_kg, false},
    {0, false},  // the Secchi depth, a state value
    {v::pest_in_mg, false},
    {v::reactpst_mg, false},
    {v::volpst_mg, false},
    {v::settlpst_mg, false},
    {v::resusp_pst_mg, false},
    {v::diffusepst_mg, false},
    {v::reacbedpst_mg, false},
    {v::burypst_mg, false},
    {v::pest_out_mg, false},
    {v::pstcncw_mg_m3, true},
    {v::pstcncb_mg_m3, true},
}};
constexpr std::size_t secchi_column = 28;  // index in reservoir_columns

// The reservoir file of this run and whether its rows end in the calendar
// year: the first run of modes 0 and 2 writes "output.rsv", every run of
// mode 1 "output2.rsv"; other runs and modes write no rows.
struct ReservoirTarget {
  OutputFile* file = nullptr;
  bool trailing_year = false;
};
ReservoirTarget reservoir_target(ModelState& s) {
  const std::int32_t mode = s.run_control.special_project_mode;
  const bool first_run = s.current_objects.run_index == 1;
  if (mode == project_mode::two_runs) {
    return {result_file(s.units, second_reservoir_output_unit), false};
  }
  if (first_run && mode == project_mode::normal) {
    return {result_file(s.units, reservoir_output_unit), false};
  }
  if (first_run && mode == project_mode::year_column) {
    return {result_file(s.units, reservoir_output_unit), true};
  }
  return {};
}

// `per_day` divides the mean columns (1 in year rows, whose sums are already
// means).
void write_reservoir_row(ModelState& s, const ReservoirTarget& target, std::int32_t j,
                         const Table<double, 2>& S, std::int32_t period, double per_day) {
  static const Form plain("('RES   ',I8,1X,I4,41E12.4)");
  static const Form with_year("('RES   ',I8,1X,I4,41E12.4,1X,I4)");
  std::vector<FormValue>& values = row_values();
  values.emplace_back(j);
  values.emplace_back(period);
  values.emplace_back(s.reservoir_state.volume_m3(j));
  for (std::size_t c = 0; c < reservoir_columns.size(); ++c) {
    if (c == secchi_column) {
      values.emplace_back(s.reservoir_state.secchi_depth_m(j));
      continue;
    }
    const ReservoirColumn& column = reservoir_columns[c];
    const double sum = S(column.element, j);
    values.emplace_back(column.mean ? sum * per_day : sum);
  }
  if (target.trailing_year) values.emplace_back(s.simulation_clock.calendar_year);
  target.file->write(target.trailing_year ? with_year : plain, values);
}

}  // namespace

void write_pesticide_daily_rows(ModelState& s) {
  write_pesticide_rows(s, s.hru_pesticide_state.daily_output, s.simulation_clock.day_of_year);
}

void write_pesticide_monthly_rows(ModelState& s) {
  write_pesticide_rows(s, s.hru_output_sums.pesticide_monthly, s.simulation_clock.previous_month);
}

void write_pesticide_annual_rows(ModelState& s) {
  write_pesticide_rows(s, s.hru_output_sums.pesticide_annual, -1);
}

void write_reservoir_monthly_rows(ModelState& s) {
  const ReservoirTarget target = reservoir_target(s);
  if (target.file == nullptr) return;
  const simulation_clock& clock = s.simulation_clock;
  // Every closed month holds at least one simulated day.
  const std::int32_t days = clock.period_days;
  const double per_day = days >= 1 ? 1.0 / days : 0.0;
  for (std::int32_t j = 1; j <= s.model_dimensions.reservoir_command_count; ++j) {
    const std::int32_t start_year = s.reservoir_state.start_year(j);
    const bool operating = clock.calendar_year > start_year ||
                           (clock.calendar_year == start_year &&
                            clock.previous_month >= s.reservoir_state.start_month(j));
    if (!operating) continue;
    write_reservoir_row(s, target, j, s.reservoir_output_sums.monthly, clock.previous_month,
                        per_day);
  }
}

void average_reservoir_annual_sums(ModelState& s) {
  static constexpr int averaged[] = {v::flow_in_cms,   v::flow_out_cms,  v::sed_conc_ppm,
                                     v::pstcncw_mg_m3, v::pstcncb_mg_m3, v::res_orgp_ppm,
                                     v::res_minp_ppm,  v::res_orgn_ppm,  v::res_no3_ppm,
                                     v::res_no2_ppm,   v::res_nh3_ppm};
  // A closed year holds at least one day; the guard keeps a zero off the sums.
  const std::int32_t days = s.simulation_clock.period_days;
  if (days < 1) return;
  auto& annual = s.reservoir_output_sums.annual;
  for (std::int32_t j = 1; j <= s.model_dimensions.reservoir_command_count; ++j) {
    for (int e : averaged) annual(e, j) /= days;
  }
}

void write_reservoir_annual_rows(ModelState& s) {
  const ReservoirTarget target = reservoir_target(s);
  if (target.file == nullptr) return;
  const std::int32_t year = s.simulation_clock.calendar_year;
  for (std::int32_t j = 1; j <= s.model_dimensions.reservoir_command_count; ++j) {
    // The year row ignores the start month.
    if (year < s.reservoir_state.start_year(j)) continue;
    write_reservoir_row(s, target, j, s.reservoir_output_sums.annual, year, 1.0);
  }
}

void write_channel_degradation_year_lines(ModelState& s) {
  static const Form header(
      "(/,' Year End',I5,' Channel Dimensions ',/,' Reach','    Depth (m)','  Width (m)',"
      "'  Slope (m/m)')");
  static const Form row("(I4,3F12.4)");
  OutputFile* out = result_file(s.units, channel_degradation_unit);
  if (out == nullptr) return;
  out->write(header, {s.simulation_clock.calendar_year});
  for (std::int32_t j = 1; j <= s.model_dimensions.route_command_count; ++j) {
    out->write(row, {j, s.reach_state.main_channel_depth_m(j), s.channel_geometry.width_m(2, j),
                     s.channel_geometry.slope(2, j)});
  }
}

}  // namespace velk
