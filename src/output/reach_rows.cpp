/*
 * Builds the reach rows of the day, month, year and whole run and writes them to the text or
 * binary result files. Each writer goes through reaches 1 to subbasin_count, fills one row array
 * indexed by column code, and prints the selected columns after the reach number, GIS number, time
 * and drainage area. Daily rows read the daily table directly, while longer periods reach their
 * sums through P. The project mode and run index choose the file. The yearly writer also changes
 * the annual sums, so it has an effect even when no text file is open.
 */
#include "output/reach_rows.h"

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/rules/clock_rules.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/column_names.h"
#include "output/output_codes.h"
#include "output/output_schedule.h"
#include "output/row_forms.h"
#include "output/row_layout.h"
#include "output/row_support.h"

namespace velk {

namespace {

namespace c = reach_columns;
namespace d = reach_output_vars;

// Salts of the sodium adsorption ratio.
constexpr int calcium = d::salt1;
constexpr int magnesium = d::salt2;
constexpr int sodium = d::salt3;

// Period element of daily element k.
constexpr int P(int k) {
  // The monthly, annual and run tables share this numbering. The daily table is indexed by k
  // itself, so mixing the two would read another quantity.
  return reach_period_position[static_cast<std::size_t>(k)];
}

// The position argument is ignored because all value fields look alike. lay_out_daily_row repeats
// the width 12 and the 4 decimals and has to change with this.
std::string_view value_item(int) {
  return "E12.4";
}

// n is the number of E12.4 fields: the drainage area and the values.
std::string day_row(int n) {
  return "('REACH ',I4,1X,I8,1X,I5" + join_value_items(n, value_item) + ")";
}
// The year column adds five characters at the end of the row: a blank and four digits.
std::string day_row_year(int n) {
  return "('REACH ',I4,1X,I8,1X,I5" + join_value_items(n, value_item) + ",1X,I4)";
}
std::string date_row(int n) {
  return "('REACH ',I4,1X,I8,2X,I2,1X,I2,1X,I4,1X" + join_value_items(n, value_item) + ")";
}
// One blank fewer before the month than in date_row, so the values start after 31 characters
// instead of 32.
std::string date_row_year(int n) {
  return "('REACH ',I4,1X,I8,1X,I2,1X,I2,1X,I4,1X" + join_value_items(n, value_item) + ",1X,I4)";
}
// The second I5 is the step within the day.
std::string step_row(int n) {
  return "('REACH ',I4,1X,I8,1X,I5,1X,I5" + join_value_items(n, value_item) + ")";
}
// F5.1 prints the number of years where the other rows have a day, month or year.
std::string average_row(int n) {
  return "('REACH ',I4,1X,I8,1X,F5.1" + join_value_items(n, value_item) + ")";
}
std::string average_row_year(int n) {
  return "('REACH ',I4,1X,I8,1X,F5.1" + join_value_items(n, value_item) + ",1X,I4)";
}

// Hands out one static buffer, emptied on each call but keeping its capacity. A row must be
// written before the next call, since the earlier reference points to the same vector.
std::vector<FormValue>& row_values() {
  static std::vector<FormValue> values = [] {
    std::vector<FormValue> v;
    v.reserve(80);
    return v;
  }();
  values.clear();
  return values;
}

ColumnSelection reach_selection(const run_control& run) {
  return select_columns(run.reach_print_vars, run.reach_print_var_count, c::count);
}

// Flows of 1 or less give 0, so the column never turns negative: 100 prints as 2, and 0.5 as 0.
double log_flow(double q) {
  return q > 1.0 ? std::log10(q) : 0.0;
}
// Single-precision twin for the monthly and yearly rows, whose flows are rounded to float first.
float log_flow_single(float q) {
  return q > 1.0f ? std::log10(q) : 0.0f;
}

// Sodium over the root of half calcium plus magnesium, in milliequivalents
// per litre, from daily loads and the outflow (m3/s).
double sodium_adsorption_ratio(double ca, double mg, double na, double q_out) {
  // A missing salt or almost no outflow gives 0, which keeps both the division by m and the one by
  // the root away from zero.
  if (ca <= 0 || mg <= 0 || na <= 0 || q_out <= single(1.0e-5f)) return 0;
  const double m = q_out * single(86.4f);
  constexpr double per_na = 1.0 / 23;
  const double per_ca = 1.0 / single(20.039f);
  const double per_mg = 1.0 / single(12.1525f);
  // With an outflow of 1, m is 86.4. Loads of 23, 20.039 and 12.1525 times 86.4 for sodium,
  // calcium and magnesium are then one milliequivalent per litre each, and the ratio is 1 /
  // sqrt(0.5 * 2) = 1.
  return (na / m * per_na) / std::sqrt(0.5 * (ca / m * per_ca + mg / m * per_mg));
}
// The same steps in float arithmetic, for the period rows. Callers pass loads per day, not period
// sums.
float sodium_adsorption_ratio_single(float ca, float mg, float na, float q_out) {
  if (ca <= 0 || mg <= 0 || na <= 0 || q_out <= 1.0e-5f) return 0;
  const float m = q_out * 86.4f;
  return (na / m * (1.0f / 23.0f)) /
         std::sqrt(0.5f * (ca / m * (1.0f / 20.039f) + mg / m * (1.0f / 12.1525f)));
}

// Which text file gets the reach rows of this run: "output.rch" in the first
// run and in every run of mode 3, "output2.rch" in every run of mode 1.
OutputFile* row_file(ModelState& s) {
  const std::int32_t mode = s.run_control.special_project_mode;
  const bool first_run = s.current_objects.run_index == 1;
  if (mode == project_mode::two_runs) return result_file(s.units, second_reach_output_unit);
  if (mode == project_mode::reach_rows_every_run ||
      (first_run && (mode == project_mode::normal || mode == project_mode::year_column))) {
    return result_file(s.units, reach_output_unit);
  }
  // Reached by the later runs of modes 0 and 2 and by unlisted modes. Callers take null to mean
  // that no text row is written.
  return nullptr;
}

// These are the I4 and I8 fields that open each row form, so they go in before anything else.
void add_identity(std::vector<FormValue>& values, const ModelState& s, std::int32_t r) {
  values.emplace_back(r);
  values.emplace_back(s.subbasin_state.gis_number(r));
}

void add_selected(std::vector<FormValue>& values, const reach_output_row& row,
                  const ColumnSelection& selection) {
  // Codes are held from position 1, and the columns print in the order of the selection.
  for (int p = 1; p <= selection.count; ++p) values.emplace_back(row[selection.codes[p]]);
}

// Columns 5..42 of a period row other than 7 and 37 are the period sums of
// the same quantities; the derived columns follow.
void fill_period_sums(const ModelState& s, std::int32_t r, const Table<double, 2>& V,
                      reach_output_row& row) {
  // Column and daily element numbers agree in this range, which is why k can go straight into P.
  // The caller sets the flow, evaporation, loss and sediment concentration columns, as those are
  // means and not sums.
  for (int k = c::sed_in_t; k <= c::cmetal3_kg; ++k) {
    if (k == c::sedconc_mg_l || k == c::bed_pst_mg) continue;
    row[k] = V(P(k), r);
  }
  // Taken from the daily table, so a period row shows the latest day's amount and not a sum over
  // the period.
  row[c::bed_pst_mg] = s.reach_output_sums.daily(d::bed_pst_mg, r);
  row[c::tot_n_kg] = V(P(d::orgn_out_kg), r) + V(P(d::no3_out_kg), r) + V(P(d::nh4_out_kg), r) +
                     V(P(d::no2_out_kg), r);
  row[c::tot_p_kg] = V(P(d::orgp_out_kg), r) + V(P(d::minp_out_kg), r);
  // Nitrate concentration, water temperature and ec have no period value and print as 0.
  row[c::no3_conc_mg_l] = 0;
  row[c::wtmp_degc] = 0;
  // Relies on the ten salts being consecutive and in the same order among both the columns and the
  // daily elements.
  for (int k = 0; k < 10; ++k) row[c::salt1 + k] = V(P(d::salt1 + k), r);
  row[c::ec] = 0;
}

enum class Period { month, year };

void write_period_rows(ModelState& s, Period period, std::int32_t days, std::int32_t time) {
  static CountedForm plain(day_row);
  static CountedForm with_year(day_row_year);
  OutputFile* out = row_file(s);
  // Mode 2 has a file only in its first run, so the pointer is tested too.
  const bool trailing_year =
      s.run_control.special_project_mode == project_mode::year_column && out != nullptr;
  const bool log_flows = s.run_control.log_flow_output > 0;
  const ColumnSelection selection = reach_selection(s.run_control);
  Table<double, 2>& V =
      period == Period::month ? s.reach_output_sums.monthly : s.reach_output_sums.annual;
  const double D = days;
  reach_output_row row{};
  for (std::int32_t r = 1; r <= s.model_dimensions.subbasin_count; ++r) {
    float q_in = 0;
    float q_out = 0;
    // Monthly means go into the row only. The table keeps its sums, because write_monthly_outputs
    // adds them to the year afterwards.
    if (period == Period::month) {
      q_in = static_cast<float>(V(P(d::flow_in_cms), r) / D);
      q_out = static_cast<float>(V(P(d::flow_out_cms), r) / D);
      row[c::evap_cms] = static_cast<float>(V(P(d::evap_cms), r) / D);
      row[c::tloss_cms] = static_cast<float>(V(P(d::tloss_cms), r) / D);
      row[c::sedconc_mg_l] = static_cast<float>(V(P(d::sedconc_mg_l), r) / D);
    } else {
      // The yearly means replace the sums in the table: 730 over 365 days becomes 2. The run
      // totals then receive means, and a second call for the same year would divide again.
      for (int k : {d::flow_in_cms, d::flow_out_cms, d::sedconc_mg_l, d::evap_cms, d::tloss_cms}) {
        V(P(k), r) /= D;
      }
      q_in = static_cast<float>(V(P(d::flow_in_cms), r));
      q_out = static_cast<float>(V(P(d::flow_out_cms), r));
      row[c::evap_cms] = V(P(d::evap_cms), r);
      row[c::tloss_cms] = V(P(d::tloss_cms), r);
      row[c::sedconc_mg_l] = V(P(d::sedconc_mg_l), r);
    }
    row[c::flow_in_cms] = log_flows ? log_flow_single(q_in) : q_in;
    row[c::flow_out_cms] = log_flows ? log_flow_single(q_out) : q_out;
    fill_period_sums(s, r, V, row);
    const float fd = static_cast<float>(days);
    // The salt sums are divided by the days to give daily loads. q_out is the plain mean flow,
    // even when the flow columns print logarithms.
    row[c::sar] = sodium_adsorption_ratio_single(static_cast<float>(V(P(calcium), r)) / fd,
                                                 static_cast<float>(V(P(magnesium), r)) / fd,
                                                 static_cast<float>(V(P(sodium), r)) / fd, q_out);
    // The test sits after the division above, so the annual table is averaged even in a run that
    // writes no text rows. Moving it ahead of the loop would leave plain sums for the run totals.
    if (out == nullptr) continue;
    std::vector<FormValue>& values = row_values();
    add_identity(values, s, r);
    values.emplace_back(time);
    values.emplace_back(s.reach_state.drainage_area_km2(r));
    add_selected(values, row, selection);
    if (trailing_year) values.emplace_back(s.simulation_clock.calendar_year);
    // The count is one more than the selection because the drainage area uses the same E12.4
    // field.
    out->write((trailing_year ? with_year : plain).for_count(selection.count + 1), values);
  }
}

// The daily row of reach r laid out in place, as the day, date and year
// forms above write it: 'REACH ',I4,1X,I8, then 1X,I5 (the day) or
// 2X,I2,1X,I2,1X,I4,1X (the date; 1X,I2,... with a year column), the area
// and the values in E12.4, and 1X,I4 for the year column. Returns false when
// the area or a value was not finite: the row is then not to be written.
bool lay_out_daily_row(std::string& line, const ModelState& s, std::int32_t r, bool dated,
                       bool year_column, double area, const reach_output_row& row,
                       const ColumnSelection& selection) {
  const simulation_clock& clock = s.simulation_clock;
  // Characters before the first value: 6 + 4 + 1 + 8 for the name and numbers, then 6 for the day,
  // 13 for the date, or 12 for the date with a year column.
  const std::size_t labels = dated ? (year_column ? 31 : 32) : 25;
  line.clear();
  // Gives the layout the full length with the line end: a day row with three selected columns
  // takes 25 + 12 * 4 + 1 = 74 characters.
  RowLayout f(line, labels + 12 * static_cast<std::size_t>(selection.count + 1) +
                        (year_column ? 5 : 0) + 1);
  f.text("REACH ");
  f.integer(r, 4);
  f.blanks(1);
  f.integer(s.subbasin_state.gis_number(r), 8);
  if (dated) {
    f.blanks(year_column ? 1 : 2);
    f.date(clock.month, compute_day_of_month(s, clock.day_of_year), clock.calendar_year);
  } else {
    f.blanks(1);
    f.integer(clock.day_of_year, 5);
  }
  // As large as the code list, whose position 0 is not used by the selection; that slot holds the
  // area, so one call writes all the E12.4 fields.
  std::array<double, std::tuple_size_v<decltype(selection.codes)>> values;
  values[0] = area;
  for (int p = 1; p <= selection.count; ++p) {
    values[static_cast<std::size_t>(p)] = row[static_cast<std::size_t>(selection.codes[p])];
  }
  f.exponents(values.data(), selection.count + 1, 12, 4);
  if (year_column) {
    f.blanks(1);
    f.integer(clock.calendar_year, 4);
  }
  f.end_line();
  // The line is complete by now even if a value was not finite, so the caller must look at the
  // result before writing it.
  return f.all_finite();
}

}  // namespace

// Fills all columns for one reach from the daily table, in double precision. The selection is
// applied later, so the text and binary rows share the same values.
void form_daily_reach_row(const ModelState& s, std::int32_t r, reach_output_row& row) {
  const Table<double, 2>& daily = s.reach_output_sums.daily;
  const auto e = [&](int k) { return daily(k, r); };
  const double q_in = e(d::flow_in_cms);
  const double q_out = e(d::flow_out_cms);
  const bool log_flows = s.run_control.log_flow_output > 0;
  // Columns 1..42 print daily elements 1..42.
  for (int k = c::flow_in_cms; k <= c::cmetal3_kg; ++k) row[k] = e(k);
  // Replaces the two flows copied by the loop. q_in and q_out stay unchanged for the concentration
  // and the ratio below.
  row[c::flow_in_cms] = log_flows ? log_flow(q_in) : q_in;
  row[c::flow_out_cms] = log_flows ? log_flow(q_out) : q_out;
  row[c::tot_n_kg] = e(d::orgn_out_kg) + e(d::no3_out_kg) + e(d::nh4_out_kg) + e(d::no2_out_kg);
  row[c::tot_p_kg] = e(d::orgp_out_kg) + e(d::minp_out_kg);
  // Kilograms per day over m3/s times 86.4 gives mg/l: 8.64 kg at 1 m3/s is 0.1 mg/l. Flows up to
  // 0.001 print 0 instead of a huge quotient.
  row[c::no3_conc_mg_l] = q_out > single(0.001f) ? e(d::no3_out_kg) / (q_out * single(86.4f)) : 0.0;
  row[c::wtmp_degc] = e(d::wtmp_degc);
  for (int k = 0; k < 10; ++k) row[c::salt1 + k] = e(d::salt1 + k);
  row[c::sar] = sodium_adsorption_ratio(e(calcium), e(magnesium), e(sodium), q_out);
  row[c::ec] = 0;
}

void write_reach_daily_output(ModelState& s) {
  static CountedForm day_form(day_row);
  static CountedForm date_form(date_row);
  static CountedForm day_year_form(day_row_year);
  static CountedForm date_year_form(date_row_year);
  static CountedForm step_form(step_row);
  static RecordBuilder record;
  const run_control& run = s.run_control;
  const simulation_clock& clock = s.simulation_clock;
  const ColumnSelection selection = reach_selection(run);
  const std::int32_t mode = run.special_project_mode;
  const bool first_run = s.current_objects.run_index == 1;
  // Both settings are needed. Print code 3 with another routing option falls through to ordinary
  // daily rows.
  const bool step_rows =
      s.basin_parameters.rainfall_runoff_routing_option == subdaily_green_ampt_routing &&
      run.print_frequency == print_code::subdaily_reach;
  // Mode 3 writes like the first run of mode 0, in every run.
  const bool as_first_run_mode0 =
      (first_run && mode == project_mode::normal) || mode == project_mode::reach_rows_every_run;

  reach_output_row row{};
  for (std::int32_t r = 1; r <= s.model_dimensions.subbasin_count; ++r) {
    form_daily_reach_row(s, r, row);
    // Dated rows read clock.month, directly and through compute_day_of_month, so the month is set
    // before any row is laid out.
    set_month_from_day_of_year(s);
    const double area = s.reach_state.drainage_area_km2(r);

    if (step_rows) {
      // Step rows go where the day-of-year rows of modes 0 and 3 go.
      if (!as_first_run_mode0) continue;
      OutputFile* out = result_file(s.units, reach_output_unit);
      if (out == nullptr) continue;
      const Form& form = step_form.for_count(selection.count + 1);
      for (std::int32_t step = 1; step <= s.model_dimensions.steps_per_day; ++step) {
        std::vector<FormValue>& values = row_values();
        add_identity(values, s, r);
        values.emplace_back(clock.day_of_year);
        values.emplace_back(step);
        values.emplace_back(area);
        // Values come from step_values, indexed by column code, and not from the daily row formed
        // above.
        for (int p = 1; p <= selection.count; ++p) {
          values.emplace_back(s.reach_output_sums.step_values(selection.codes[p], r, step));
        }
        out->write(form, values);
      }
      // Step rows replace the daily row, and the binary record is skipped with it.
      continue;
    }

    OutputFile* out = nullptr;
    CountedForm* counted = nullptr;
    const bool calendar = run.calendar_dates == calendar_option::month_day_year;
    // Mode 1 keeps the day-of-year form even when calendar dates are asked for, which is why the
    // dated flag below excludes it. `out` and `counted` are set together, so a file always comes
    // with its form.
    if (mode == project_mode::two_runs) {
      out = result_file(s.units, second_reach_output_unit);
      counted = &day_form;
    } else if ((as_first_run_mode0 || (first_run && mode == project_mode::year_column)) &&
               (run.calendar_dates == calendar_option::day_of_year || calendar)) {
      out = result_file(s.units, reach_output_unit);
      if (mode == project_mode::year_column)
        counted = calendar ? &date_year_form : &day_year_form;
      else
        counted = calendar ? &date_form : &day_form;
    }
    // Kept between calls so that its storage is reused from row to row.
    thread_local std::string line;
    if (out != nullptr &&
        lay_out_daily_row(line, s, r, calendar && mode != project_mode::two_runs,
                          mode == project_mode::year_column, area, row, selection)) {
      out->write(line);
    } else if (out != nullptr) {
      // A row holding a NaN or an infinity goes through its form, which
      // refuses it naming the file, the line and the column.
      std::vector<FormValue>& values = row_values();
      // The values must follow the order of the form picked above: identity, date or day, area,
      // selected columns, then the year.
      add_identity(values, s, r);
      if (calendar && mode != project_mode::two_runs) {
        values.emplace_back(clock.month);
        values.emplace_back(compute_day_of_month(s, clock.day_of_year));
        values.emplace_back(clock.calendar_year);
      } else {
        values.emplace_back(clock.day_of_year);
      }
      values.emplace_back(area);
      add_selected(values, row, selection);
      if (mode == project_mode::year_column) values.emplace_back(clock.calendar_year);
      out->write(counted->for_count(selection.count + 1), values);
    }
    // Independent of the text row: written in the first run of mode 0 and in every run of mode 3,
    // with the day of the year even when the text shows dates.
    if (as_first_run_mode0 && run.binary_output == switch_on) {
      record.clear();
      record.add(r).add(s.subbasin_state.gis_number(r)).add(clock.day_of_year).add(area);
      for (int p = 1; p <= selection.count; ++p) record.add(row[selection.codes[p]]);
      if (OutputFile* binary = result_file(s.units, reach_binary_output_unit)) {
        binary->write_record(record);
      }
    }
  }
}

void write_reach_monthly_output(ModelState& s, std::int32_t days) {
  if (days <= 0) return;
  // The row carries the number of the month that has closed, not the clock's current month.
  write_period_rows(s, Period::month, days, s.simulation_clock.previous_month);
}

void write_reach_annual_output(ModelState& s) {
  // Stores the day count in the clock as well, where it stays after this call.
  s.simulation_clock.period_days = simulated_days_of_year(s);
  if (s.simulation_clock.period_days <= 0) return;
  write_period_rows(s, Period::year, s.simulation_clock.period_days,
                    s.simulation_clock.calendar_year);
}

void write_reach_average_annual_output(ModelState& s, double years) {
  static CountedForm plain(average_row);
  static CountedForm with_year(average_row_year);
  OutputFile* out = row_file(s);
  // Leaving early is harmless here because this writer only reads the run totals, unlike the
  // yearly one.
  if (out == nullptr) return;
  const bool trailing_year = s.run_control.special_project_mode == project_mode::year_column;
  const bool log_flows = s.run_control.log_flow_output > 0;
  const ColumnSelection selection = reach_selection(s.run_control);
  const Table<double, 2>& V = s.reach_output_sums.run;
  // Turns yearly salt loads into daily ones for the ratio, with 365 days whatever the years
  // covered.
  constexpr double per_day = 1.0 / 365;
  reach_output_row row{};
  for (std::int32_t r = 1; r <= s.model_dimensions.subbasin_count; ++r) {
    // Nothing is divided by `years`, which is only printed, so the run table has to hold the
    // averages before this call.
    const double q_in = V(P(d::flow_in_cms), r);
    const double q_out = V(P(d::flow_out_cms), r);
    row[c::flow_in_cms] = log_flows ? log_flow(q_in) : q_in;
    row[c::flow_out_cms] = log_flows ? log_flow(q_out) : q_out;
    row[c::evap_cms] = V(P(d::evap_cms), r);
    row[c::tloss_cms] = V(P(d::tloss_cms), r);
    row[c::sedconc_mg_l] = V(P(d::sedconc_mg_l), r);
    fill_period_sums(s, r, V, row);
    row[c::sar] = sodium_adsorption_ratio(V(P(calcium), r) * per_day, V(P(magnesium), r) * per_day,
                                          V(P(sodium), r) * per_day, q_out);
    std::vector<FormValue>& values = row_values();
    add_identity(values, s, r);
    values.emplace_back(years);
    values.emplace_back(s.reach_state.drainage_area_km2(r));
    add_selected(values, row, selection);
    if (trailing_year) values.emplace_back(s.simulation_clock.calendar_year);
    out->write((trailing_year ? with_year : plain).for_count(selection.count + 1), values);
  }
}

}  // namespace velk
