#include "output/hru_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/rules/clock_rules.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/carbon_soil_rows.h"
#include "output/column_names.h"
#include "output/output_codes.h"
#include "output/output_schedule.h"
#include "output/row_forms.h"
#include "output/row_layout.h"
#include "output/row_support.h"

namespace velk {

namespace {

namespace c = hru_columns;
namespace v = hru_output_vars;

// Soil-temperature nodes whose mean the daily row prints.
constexpr int row_temperature_node_upper = 5;
constexpr int row_temperature_node_lower = 6;

// Edit item of value position p. Positions 67 and 68 take a blank before an
// E10.5; in the period rows of the trailing-year mode positions 74-76 are
// fixed-point.
std::string_view daily_value_item(int p) {
  if (p <= 66) return "F10.3";
  if (p <= 68) return "1X,E10.5";
  if (p <= 76) return "E10.3";
  return "F10.3";
}
std::string_view period_year_value_item(int p) {
  if (p >= 74 && p <= 76) return "F10.3";
  return daily_value_item(p);
}

constexpr std::string_view labels = "(A4,I5,1X,A5,A4,I5,1X,I4,1X";

// The selected columns of the rows and whether they are every column in its
// own order, when a row's values are already its printed values.
struct RowColumns {
  ColumnSelection selection;
  bool every_column_in_order = false;
};

RowColumns row_columns(const ColumnSelection& selection) {
  RowColumns columns{selection};
  columns.every_column_in_order = selection.count == c::count;
  for (int p = 1; p <= selection.count; ++p) {
    if (selection.codes[static_cast<std::size_t>(p)] != p) columns.every_column_in_order = false;
  }
  return columns;
}

// The printed values of a row from index 1: the row itself when every
// column is printed in order, else its selected values gathered in order.
const double* printed_values(const hru_output_row& row, const RowColumns& columns,
                             hru_output_row& gathered) {
  if (columns.every_column_in_order) return row.data();
  for (int p = 1; p <= columns.selection.count; ++p) {
    gathered[static_cast<std::size_t>(p)] =
        row[static_cast<std::size_t>(columns.selection.codes[static_cast<std::size_t>(p)])];
  }
  return gathered.data();
}

// True when the row's area and every printed value (from index 1) are finite.
bool row_is_finite(double area_km2, const double* values, int count) {
  return std::isfinite(area_km2) && all_finite(values + 1, static_cast<std::size_t>(count));
}

// The daily row of HRU j, item by item: A4,I5,1X,A5,A4,I5,1X,I4,1X, the day
// (I4; dated: I2,1X,I2,1X,I4,1X), E10.5, the count printed values (from
// index 1) in the items of daily_value_item, and with a year column 1X,I4.
// The items are the same for every row of the run, so no form is interpreted
// per row; every field is laid out in place as the edit helper a form would
// call for its item writes it. A month's or year's row has the same items,
// with its month or year in place of the day. Returns false when the area or
// a value was not finite (the row is then laid out with their text but is
// not to be written: the form writer reports it).
bool append_daily_row(std::string& line, const ModelState& s, std::int32_t j, bool dated,
                      std::int64_t day, bool year_column, const double* values, int count) {
  const hru_state& h = s.hru_state;
  const simulation_clock& clock = s.simulation_clock;
  RowLayout f(line, 30 + (dated ? 11 : 4) + 10 + 10 * static_cast<std::size_t>(count) +
                        (count >= 67 ? 1 : 0) + (count >= 68 ? 1 : 0) + (year_column ? 5 : 0) + 1);
  f.text(land_cover_label(s, j), 4);
  f.integer(j, 5);
  f.blanks(1);
  f.text(h.gis_label_subbasin(j).view(), 5);
  f.text(h.gis_label_hru(j).view(), 4);
  f.integer(h.subbasin(j), 5);
  f.blanks(1);
  f.integer(h.management_number(j), 4);
  f.blanks(1);
  if (dated) {
    f.date(clock.month, compute_day_of_month(s, clock.day_of_year), clock.calendar_year);
  } else {
    f.integer(day, 4);
  }
  f.exponent(h.area_km2(j), 10, 5);
  // The values in runs of one item (positions 1-66 F10.3, 67-68 1X,E10.5,
  // 69-76 E10.3, 77-84 F10.3).
  const auto run = [&](int first, int last) {
    return std::pair<const double*, int>{values + first,
                                         std::max(0, std::min(last, count) - first + 1)};
  };
  const auto [fixed_first, fixed_first_count] = run(1, 66);
  f.fixeds(fixed_first, fixed_first_count, 10, 3);
  for (int p = 67; p <= std::min(68, count); ++p) {
    f.blanks(1);
    f.exponent(values[p], 10, 5);
  }
  const auto [exponent_values, exponent_count] = run(69, 76);
  f.exponents(exponent_values, exponent_count, 10, 3);
  const auto [fixed_last, fixed_last_count] = run(77, count);
  f.fixeds(fixed_last, fixed_last_count, 10, 3);
  if (year_column) {
    f.blanks(1);
    f.integer(clock.calendar_year, 4);
  }
  f.end_line();
  return f.all_finite();
}

std::string day_row(int n) {
  return std::string(labels) + ",I4,E10.5" + join_value_items(n, daily_value_item) + ")";
}
std::string date_row(int n) {
  return std::string(labels) + ",I2,1X,I2,1X,I4,1X,E10.5" + join_value_items(n, daily_value_item) +
         ")";
}
std::string day_row_year(int n) {
  return std::string(labels) + ",I4,E10.5" + join_value_items(n, daily_value_item) + ",1X,I4)";
}
std::string date_row_year(int n) {
  return std::string(labels) + ",I2,1X,I2,1X,I4,1X,E10.5" + join_value_items(n, daily_value_item) +
         ",1X,I4)";
}
std::string period_row(int n) {
  return day_row(n);
}
std::string period_row_year(int n) {
  return std::string(labels) + ",I4,E10.5" + join_value_items(n, period_year_value_item) +
         ",1X,I4)";
}
std::string average_row(int n) {
  return std::string(labels) + ",F4.1,E10.5" + join_value_items(n, daily_value_item) + ")";
}
std::string average_row_year(int n) {
  return std::string(labels) + ",F4.1,E10.5" + join_value_items(n, period_year_value_item) +
         ",1X,I4)";
}

// The values of one row, reused from row to row.
std::vector<FormValue>& row_values() {
  thread_local std::vector<FormValue> values = [] {
    std::vector<FormValue> v;
    v.reserve(100);
    return v;
  }();
  values.clear();
  return values;
}

void add_labels(std::vector<FormValue>& values, const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  values.emplace_back(land_cover_label(s, j));
  values.emplace_back(j);
  values.emplace_back(h.gis_label_subbasin(j));
  values.emplace_back(h.gis_label_hru(j));
  values.emplace_back(h.subbasin(j));
  values.emplace_back(h.management_number(j));
}

void add_selected(std::vector<FormValue>& values, const hru_output_row& row,
                  const ColumnSelection& selection) {
  for (int p = 1; p <= selection.count; ++p) values.emplace_back(row[selection.codes[p]]);
}

ColumnSelection hru_selection(const run_control& run) {
  return select_columns(run.hru_print_vars, run.hru_print_var_count, c::count);
}

// The columns of the daily rows, made again only when the list or its count
// differs from the one they were made from (once a run).
const RowColumns& daily_hru_columns(const run_control& run) {
  thread_local RowColumns columns;
  thread_local std::vector<std::int32_t> list;
  thread_local std::int32_t count = -1;
  const Table<std::int32_t, 1>& vars = run.hru_print_vars;
  if (count != run.hru_print_var_count || list.size() != vars.size() ||
      !std::equal(list.begin(), list.end(), vars.begin())) {
    columns = row_columns(hru_selection(run));
    list.assign(vars.begin(), vars.end());
    count = run.hru_print_var_count;
  }
  return columns;
}

// Writes the daily row through its form. The fast row writer hands over the
// rows that hold a NaN or an infinity, which the form writer refuses with the
// error that names the file, the row and the column.
void write_daily_row_through_form(OutputFile& out, const ModelState& s, std::int32_t j, bool dated,
                                  bool year_column, const hru_output_row& row,
                                  const ColumnSelection& selection) {
  thread_local CountedForm day_form(day_row);
  thread_local CountedForm date_form(date_row);
  thread_local CountedForm day_year_form(day_row_year);
  thread_local CountedForm date_year_form(date_row_year);
  CountedForm& counted =
      year_column ? (dated ? date_year_form : day_year_form) : (dated ? date_form : day_form);
  const simulation_clock& clock = s.simulation_clock;
  std::vector<FormValue>& values = row_values();
  add_labels(values, s, j);
  if (dated) {
    values.emplace_back(clock.month);
    values.emplace_back(compute_day_of_month(s, clock.day_of_year));
    values.emplace_back(clock.calendar_year);
  } else {
    values.emplace_back(clock.day_of_year);
  }
  values.emplace_back(s.hru_state.area_km2(j));
  add_selected(values, row, selection);
  if (year_column) values.emplace_back(clock.calendar_year);
  out.write(counted.for_count(selection.count), values);
}

void write_binary_record(ModelState& s, std::int32_t j, const hru_output_row& row,
                         const ColumnSelection& selection) {
  thread_local RecordBuilder record;
  const hru_state& h = s.hru_state;
  record.clear();
  record.add(j)
      .add(h.subbasin_gis_number(j))
      .add(h.subbasin(j))
      .add(h.management_number(j))
      .add(s.simulation_clock.day_of_year)
      .add(h.area_km2(j));
  for (int p = 1; p <= selection.count; ++p) record.add(row[selection.codes[p]]);
  if (OutputFile* out = result_file(s.units, hru_binary_output_unit)) out->write_record(record);
}

// The text file of the period rows: "output.hru" in the first run,
// "output2.hru" in every run of the two-run mode (the monthly rows of its
// second run included), none otherwise.
OutputFile* period_file(ModelState& s) {
  const std::int32_t mode = s.run_control.special_project_mode;
  if (mode == project_mode::two_runs) return result_file(s.units, second_hru_output_unit);
  if (s.current_objects.run_index == 1 &&
      (mode == project_mode::normal || mode == project_mode::year_column)) {
    return result_file(s.units, hru_output_unit);
  }
  return nullptr;
}

enum class Period { month, year, run };

// The period row of HRU j from its sums S, with the day factor F turning sums
// of daily states into daily means.
void form_period_row(const ModelState& s, std::int32_t j, Period period, double day_factor,
                     hru_output_row& row) {
  const hru_state& h = s.hru_state;
  const hru_output_sums& sums = s.hru_output_sums;
  const Table<double, 2>& S = period == Period::month  ? sums.monthly
                              : period == Period::year ? sums.annual
                                                       : sums.run;
  const double F = day_factor;
  const auto e = [&](int element) { return S(element, j); };
  row.fill(0);
  row[c::precip_mm] = e(v::precip_mm);
  row[c::snofall_mm] = e(v::snowfall_mm);
  row[c::snomelt_mm] = e(v::snowmelt_mm);
  row[c::irr_mm] = e(v::irr_mm);
  row[c::pet_mm] = e(v::pet_mm);
  row[c::et_mm] = e(v::et_mm);
  row[c::sw_init_mm] = e(v::sw_init_sum_mm) * F;
  row[c::sw_end_mm] = h.sol_sw(j);
  row[c::perc_mm] = e(v::perc_mm);
  row[c::gw_rchg_mm] = e(v::gw_rchg_mm);
  row[c::da_rchg_mm] = e(v::da_rchg_mm);
  row[c::revap_mm] = e(v::revap_mm);
  row[c::sa_irr_mm] = e(v::sa_irr_mm);
  row[c::da_irr_mm] = e(v::da_irr_mm);
  row[c::sa_st_mm] = h.SA_ST(j);
  row[c::da_st_mm] = h.DA_ST(j);
  row[c::surq_gen_mm] = e(v::surq_gen_mm);
  row[c::surq_cnt_mm] = e(v::surq_cnt_mm);
  row[c::tloss_mm] = e(v::tloss_mm);
  row[c::latq_gen_mm] = e(v::latq_gen_mm);
  row[c::gw_q_mm] = e(v::gw_q_mm);
  row[c::wyld_mm] = e(v::wyld_mm);
  row[c::daily_cn] = e(v::daily_cn_sum) * F;
  row[c::tmp_av_c] = e(v::tmp_av_sum) * F;
  row[c::tmp_mx_c] = e(v::tmp_mx_sum) * F;
  row[c::tmp_mn_c] = e(v::tmp_mn_sum) * F;
  row[c::sol_tmp_c] = e(v::sol_tmp_sum) * F;
  row[c::solar_mj_m2] = e(v::solar_sum) * F;
  row[c::syld_t_ha] = e(v::syld_t_ha);
  row[c::usle_t_ha] = e(v::usle_t_ha);
  row[c::n_app_kg_ha] = e(v::n_app_kg_ha);
  row[c::p_app_kg_ha] = e(v::p_app_kg_ha);
  row[c::nauto_kg_ha] = e(v::nauto_kg_ha);
  row[c::pauto_kg_ha] = e(v::pauto_kg_ha);
  row[c::ngrz_kg_ha] = e(v::ngrz_kg_ha);
  row[c::pgrz_kg_ha] = e(v::pgrz_kg_ha);
  row[c::ncfrt_kg_ha] = e(v::ncfrt_kg_ha);
  row[c::pcfrt_kg_ha] = e(v::pcfrt_kg_ha);
  row[c::nrain_kg_ha] = e(v::nrain_kg_ha);
  row[c::nfix_kg_ha] = e(v::nfix_kg_ha);
  row[c::f_mn_kg_ha] = e(v::f_mn_kg_ha);
  row[c::a_mn_kg_ha] = e(v::a_mn_kg_ha);
  row[c::a_sn_kg_ha] = e(v::a_sn_kg_ha);
  row[c::f_mp_kg_ha] = e(v::f_mp_kg_ha);
  row[c::ao_lp_kg_ha] = e(v::ao_lp_kg_ha);
  row[c::l_ap_kg_ha] = e(v::l_ap_kg_ha);
  row[c::a_sp_kg_ha] = e(v::a_sp_kg_ha);
  row[c::dnit_kg_ha] = e(v::dnit_kg_ha);
  row[c::nup_kg_ha] = e(v::nup_kg_ha);
  row[c::pup_kg_ha] = e(v::pup_kg_ha);
  row[c::orgn_kg_ha] = e(v::orgn_kg_ha);
  row[c::orgp_kg_ha] = e(v::orgp_kg_ha);
  row[c::sedp_kg_ha] = e(v::sedp_kg_ha);
  row[c::nsurq_kg_ha] = e(v::nsurq_kg_ha);
  row[c::nlatq_kg_ha] = e(v::nlatq_kg_ha);
  row[c::no3l_kg_ha] = e(v::no3l_kg_ha);
  row[c::no3gw_kg_ha] = e(v::no3gw_kg_ha);
  row[c::solp_kg_ha] = e(v::solp_kg_ha);
  row[c::p_gw_kg_ha] = e(v::p_gw_kg_ha);
  row[c::w_strs] = e(v::w_strs_days);
  row[c::tmp_strs] = e(v::tmp_strs_days);
  row[c::n_strs] = e(v::n_strs_days);
  row[c::p_strs] = e(v::p_strs_days);
  switch (period) {
    case Period::month:
      row[c::biom_t_ha] = 0.001 * h.bio_ms(j);
      row[c::lai] = h.LAI(j);
      row[c::yld_t_ha] = (1 - h.rwtf(j)) * (0.001 * h.bio_ms(j)) * h.harvest_index(j);
      break;
    case Period::year:
      row[c::biom_t_ha] = sums.biomass_year_t_ha(j);
      row[c::lai] = sums.lai_max_year(j);
      row[c::yld_t_ha] = sums.yield_year_t_ha(j);
      break;
    case Period::run:
      row[c::biom_t_ha] = sums.biomass_run_t_ha(j);
      row[c::lai] = sums.lai_max_run(j);
      row[c::yld_t_ha] = sums.yield_run_t_ha(j);
      break;
  }
  row[c::bactp_ct] = e(v::bactp_sum);
  row[c::bactlp_ct] = e(v::bactlp_sum);
  row[c::wtab_cli_m] = h.WTAB_CLI(j);
  row[c::wtab_sol_m] = h.WTAB_SOL(j);
  row[c::sno_mm] = h.SNO(j);
  row[c::cmup_kg_ha] = h.CMUP(j);
  row[c::cmtot_kg_ha] = h.CMTOT(j);
  row[c::qtile_mm] = e(v::qtile_mm);
  row[c::tno3_kg_ha] = e(v::tno3_kg_ha);
  row[c::lno3_kg_ha] = e(v::lno3_kg_ha);
  row[c::gw_q_d_mm] = e(v::gw_q_d_mm);
  row[c::latq_cnt_mm] = e(v::latq_cnt_mm);
  row[c::tvap_kg_ha] = e(v::tvap_kg_ha);
  row[c::si_mm] = h.sol_ice(j);
  row[c::ir_mm] = e(v::ir_mm) * F;
  // No period sum holds the nitrified and volatilised amounts (columns 83,
  // 84); the month's snow-water column stays 0 as well.
  if (period != Period::month) row[c::snowe_mm] = e(v::snow_water_sum_mm);
}

// HRUs from which the period rows are formed on several threads.
constexpr std::int32_t shared_row_hrus = 256;
// Parts a day's work is shared in at most (the threads a run may have).
constexpr int most_parts = 256;

// The captures the parts form their rows in, by part, kept from call to call
// so that their buffers, once grown, are reused.
std::array<std::optional<OutputFile>, most_parts>& part_captures() {
  static std::array<std::optional<OutputFile>, most_parts> captures;
  return captures;
}

// The period rows of one call, formed in parts.
struct PeriodRows {
  ModelState* s;
  Period period;
  double day_factor;
  FormValue time;
  OutputFile* out;
  std::array<OutputFile*, most_parts> captures{};  // by part, when formed apart
  std::array<std::exception_ptr, most_parts> errors{};
};

// The period rows of the HRUs of one part, in HRU order: into out itself when
// there is one part, else into the part's capture, which the caller appends
// to out in the order of the parts.
void period_rows_part(void* context, int part, int parts) {
  PeriodRows& c = *static_cast<PeriodRows*>(context);
  thread_local CountedForm month_or_year(period_row);
  thread_local CountedForm month_or_year_with_year(period_row_year);
  thread_local CountedForm average(average_row);
  thread_local CountedForm average_with_year(average_row_year);
  const ModelState& s = *c.s;
  OutputFile* out = c.out;
  if (parts > 1) {
    std::optional<OutputFile>& capture = part_captures()[static_cast<std::size_t>(part)];
    if (!capture || capture->name() != c.out->name())
      capture.emplace(OutputFile::capture(c.out->name()));
    capture->restart_capture(*c.out);
    out = &*capture;
    c.captures[static_cast<std::size_t>(part)] = out;
  }
  const bool trailing_year = s.run_control.special_project_mode == project_mode::year_column;
  const RowColumns columns = row_columns(hru_selection(s.run_control));
  const ColumnSelection& selection = columns.selection;
  CountedForm& counted = c.period == Period::run
                             ? (trailing_year ? average_with_year : average)
                             : (trailing_year ? month_or_year_with_year : month_or_year);
  const Form& form = counted.for_count(selection.count);
  // The month's and year's rows without the year column have the daily
  // row's items: they are laid out as it is, save a row the layout refuses.
  const bool laid_out =
      c.period != Period::run && !trailing_year && c.time.kind() == FormValue::Kind::integer;
  const std::int64_t count = s.model_dimensions.hru_count;
  const auto [first, last] = part_range(count, part, parts);
  hru_output_row row;
  hru_output_row gathered;
  thread_local std::string line;
  try {
    for (std::int32_t j = first; j <= last; ++j) {
      if (!is_printed_hru(s.run_control, j)) continue;
      form_period_row(s, j, c.period, c.day_factor, row);
      if (laid_out) {
        const double* values = printed_values(row, columns, gathered);
        if (row_is_finite(s.hru_state.area_km2(j), values, selection.count)) {
          line.clear();
          append_daily_row(line, s, j, false, c.time.integer(), false, values, selection.count);
          out->write(line);
          continue;
        }
      }
      std::vector<FormValue>& values = row_values();
      add_labels(values, s, j);
      values.push_back(c.time);
      values.emplace_back(s.hru_state.area_km2(j));
      add_selected(values, row, selection);
      if (trailing_year) values.emplace_back(s.simulation_clock.calendar_year);
      out->write(form, values);
    }
  } catch (...) {
    if (parts == 1) throw;
    c.errors[static_cast<std::size_t>(part)] = std::current_exception();
  }
}

void write_period_rows(ModelState& s, Period period, double day_factor, FormValue time) {
  OutputFile* out = period_file(s);
  if (out == nullptr) return;
  PeriodRows rows{&s, period, day_factor, time, out};
  run_in_parts(s, static_cast<std::size_t>(std::max(s.model_dimensions.hru_count, 0)),
               shared_row_hrus, &period_rows_part, &rows);
  // The parts' rows in HRU order; a row refused is named at its line in the
  // file, after the rows before it.
  for (std::size_t p = 0; p < rows.captures.size() && rows.captures[p] != nullptr; ++p) {
    OutputFile& capture = *rows.captures[p];
    const std::exception_ptr error = out->placed_failure(rows.errors[p]);
    out->append_captured(capture.captured(), capture.records_written());
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace

// x - x is 0 for every
// finite x and NaN for an infinity or a NaN, and a sum that takes in a NaN is
// NaN, so the differences are summed (with SSE2, every x86-64: a pair at a
// time) and the sum alone is tested.
bool all_finite(const double* first, std::size_t count) {
#ifdef __SSE2__
  __m128d x = _mm_setzero_pd();
  __m128d y = _mm_setzero_pd();
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128d a = _mm_loadu_pd(first + i);
    const __m128d b = _mm_loadu_pd(first + i + 2);
    x = _mm_add_pd(x, _mm_sub_pd(a, a));
    y = _mm_add_pd(y, _mm_sub_pd(b, b));
  }
  double rest = 0;
  for (; i < count; ++i) rest += first[i] - first[i];
  x = _mm_add_pd(x, y);
  const double sum = rest + _mm_cvtsd_f64(x) + _mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
  return !std::isnan(sum);
#else
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(first[i])) return false;
  }
  return true;
#endif
}

void form_daily_hru_row(ModelState& s, std::int32_t j, hru_output_row& row) {
  const hru_state& h = s.hru_state;
  hru_day& d = s.hru_day;
  const Table<double, 2>& node = s.hru_soil_temperature_node.vsol_tmp;
  const double area_ha = h.area_ha(j);
  row[c::precip_mm] = h.PRECIP(j);
  row[c::snofall_mm] = d.snofall_mm;
  row[c::snomelt_mm] = d.snomelt_mm;
  row[c::irr_mm] = h.IRR(j);
  row[c::pet_mm] = d.pet_mm;
  row[c::et_mm] = d.et_mm;
  row[c::sw_init_mm] = h.SW_INIT(j);
  row[c::sw_end_mm] = h.sol_sw(j);
  row[c::perc_mm] = h.PERC(j);
  row[c::gw_rchg_mm] = h.GW_RCHG(j);
  row[c::da_rchg_mm] = d.da_rchg_mm;
  row[c::revap_mm] = d.revap_mm;
  row[c::sa_irr_mm] = h.SA_IRR(j);
  row[c::da_irr_mm] = h.DA_IRR(j);
  row[c::sa_st_mm] = h.SA_ST(j);
  row[c::da_st_mm] = h.DA_ST(j);
  row[c::surq_gen_mm] = h.SURQ_GEN(j);
  row[c::surq_cnt_mm] = d.surq_cnt_mm;
  row[c::tloss_mm] = d.tloss_mm;
  row[c::latq_gen_mm] = h.LATQGEN(j);
  row[c::gw_q_mm] = h.GW_Q(j);
  row[c::wyld_mm] = h.WYLD(j);
  row[c::daily_cn] = h.DAILYCN(j);
  row[c::tmp_av_c] = h.TMP_AV(j);
  row[c::tmp_mx_c] = h.TMP_MX(j);
  row[c::tmp_mn_c] = h.TMP_MN(j);
  row[c::sol_tmp_c] =
      0.5 * (node(row_temperature_node_upper, j) + node(row_temperature_node_lower, j));
  row[c::solar_mj_m2] = h.SOLAR(j);
  row[c::syld_t_ha] = area_ha > 0 ? h.sediment_yield_t(j) / area_ha : 0.0;
  row[c::usle_t_ha] = d.usle_t_ha;
  row[c::n_app_kg_ha] = d.n_app_kg_ha;
  row[c::p_app_kg_ha] = d.p_app_kg_ha;
  row[c::nauto_kg_ha] = d.nauto_kg_ha;
  row[c::pauto_kg_ha] = d.pauto_kg_ha;
  row[c::ngrz_kg_ha] = d.ngrz_kg_ha;
  row[c::pgrz_kg_ha] = d.pgrz_kg_ha;
  row[c::ncfrt_kg_ha] = d.ncfrt_kg_ha;
  row[c::pcfrt_kg_ha] = d.pcfrt_kg_ha;
  row[c::nrain_kg_ha] = d.nrain_kg_ha;
  row[c::nfix_kg_ha] = d.nfix_kg_ha;
  row[c::f_mn_kg_ha] = d.f_mn_kg_ha;
  row[c::a_mn_kg_ha] = d.a_mn_kg_ha;
  row[c::a_sn_kg_ha] = d.a_sn_kg_ha;
  row[c::f_mp_kg_ha] = d.f_mp_kg_ha;
  row[c::ao_lp_kg_ha] = d.ao_lp_kg_ha;
  row[c::l_ap_kg_ha] = d.l_ap_kg_ha;
  row[c::a_sp_kg_ha] = d.a_sp_kg_ha;
  row[c::dnit_kg_ha] = d.dnit_kg_ha;
  row[c::nup_kg_ha] = h.NUP(j);
  row[c::pup_kg_ha] = h.PUP(j);
  row[c::orgn_kg_ha] = h.ORGN(j);
  row[c::orgp_kg_ha] = h.ORGP(j);
  row[c::sedp_kg_ha] = h.sediment_stable_mineral_p_kg_ha(j) + h.sediment_active_mineral_p_kg_ha(j);
  row[c::nsurq_kg_ha] = h.NSURQ(j);
  row[c::nlatq_kg_ha] = h.NLATQ(j);
  row[c::no3l_kg_ha] = h.NO3L(j);
  row[c::no3gw_kg_ha] = h.NO3GW(j);
  row[c::solp_kg_ha] = h.SOLP(j);
  row[c::p_gw_kg_ha] = h.P_GW(j);
  row[c::w_strs] = 1 - h.water_stress_factor(j);
  row[c::tmp_strs] = 1 - h.temperature_stress_factor(j);
  row[c::n_strs] = 1 - h.n_stress_factor(j);
  row[c::p_strs] = 1 - h.p_stress_factor(j);
  row[c::biom_t_ha] = 0.001 * h.bio_ms(j);
  row[c::lai] = h.LAI(j);
  row[c::yld_t_ha] = d.yld;
  d.yld = 0;
  row[c::bactp_ct] = d.bactp_sediment + d.bactp_runoff;
  row[c::bactlp_ct] = d.bactlp_sediment + d.bactlp_runoff;
  row[c::wtab_cli_m] = h.WTAB_CLI(j);
  row[c::wtab_sol_m] = h.WTAB_SOL(j);
  row[c::sno_mm] = h.SNO(j);
  row[c::cmup_kg_ha] = h.CMUP(j);
  row[c::cmtot_kg_ha] = h.CMTOT(j);
  row[c::qtile_mm] = d.qtile_mm;
  row[c::tno3_kg_ha] = h.TNO3(j);
  row[c::lno3_kg_ha] = h.NLATQ(j);
  row[c::gw_q_d_mm] = h.GW_Q_D(j);
  row[c::latq_cnt_mm] = h.LATQGEN(j) - (d.pond_lateral_inflow_mm + d.wetland_lateral_inflow_mm);
  row[c::tvap_kg_ha] = d.tvap_kg_ha;
  row[c::si_mm] = h.sol_ice(j);
  row[c::ir_mm] = h.IR(j);
  row[c::snowe_mm] = h.SNO(j);
  row[c::nit_kg_ha] = h.NIT(j);
  row[c::vol_kg_ha] = h.VOL(j);
}

void write_daily_hru_output(ModelState& s, std::int32_t j) {
  const run_control& run = s.run_control;
  if (!is_printed_hru(run, j)) return;
  hru_output_row row;
  form_daily_hru_row(s, j, row);
  set_month_from_day_of_year(s);
  const RowColumns& columns = daily_hru_columns(run);
  const ColumnSelection& selection = columns.selection;

  const std::int32_t mode = run.special_project_mode;
  const bool first_run = s.current_objects.run_index == 1;
  const bool day_of_year = run.calendar_dates == calendar_option::day_of_year;
  const bool calendar = run.calendar_dates == calendar_option::month_day_year;
  OutputFile* out = nullptr;
  bool dated = false;
  if (mode == project_mode::two_runs) {
    out = result_file(s.units, second_hru_output_unit);
  } else if (first_run && (mode == project_mode::normal || mode == project_mode::year_column) &&
             (day_of_year || calendar)) {
    out = result_file(s.units, hru_output_unit);
    dated = !day_of_year;
  }
  if (out != nullptr) {
    const bool year_column = mode == project_mode::year_column;
    hru_output_row gathered;
    const double* values = printed_values(row, columns, gathered);
    // The row is laid out first; one with a value that is not finite goes
    // through the form instead.
    thread_local std::string line;
    line.clear();
    if (append_daily_row(line, s, j, dated, s.simulation_clock.day_of_year, year_column, values,
                         selection.count)) [[likely]] {
      out->write(line);
    } else {
      write_daily_row_through_form(*out, s, j, dated, year_column, row, selection);
    }
  }
  if (first_run && mode == project_mode::normal && run.binary_output == switch_on) {
    write_binary_record(s, j, row, selection);
  }
  if (s.basin_parameters.carbon_model == multi_pool_carbon_model && j == 1) {
    write_carbon_soil_rows(s);
  }
}

void write_daily_hru_output(ModelState& s) {
  write_daily_hru_output(s, s.current_objects.hru);
}

void write_hru_monthly_output(ModelState& s) {
  write_period_rows(s, Period::month, 1.0 / calendar_days_of_closed_month(s),
                    s.simulation_clock.previous_month);
}

void write_hru_annual_output(ModelState& s) {
  write_period_rows(s, Period::year, 1.0 / calendar_days_of_year(s),
                    s.simulation_clock.calendar_year);
}

void write_hru_average_annual_output(ModelState& s, double years) {
  write_period_rows(s, Period::run, 1.0 / single(365.4f), years);
}

}  // namespace velk
