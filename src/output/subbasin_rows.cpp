#include "output/subbasin_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/output_codes.h"
#include "output/output_schedule.h"
#include "output/row_layout.h"
#include "output/row_support.h"

namespace velk {

namespace {

namespace c = subbasin_columns;
namespace v = subbasin_output_vars;

// The period element of every column; 0 where the column is not a sum.
constexpr std::array<int, c::count + 1> period_elements = [] {
  std::array<int, c::count + 1> e{};
  e[c::precip_mm] = v::precip_mm;
  e[c::snomelt_mm] = v::snowmelt_mm;
  e[c::pet_mm] = v::pet_mm;
  e[c::et_mm] = v::et_mm;
  e[c::perc_mm] = v::perc_mm;
  e[c::surq_mm] = v::surq_mm;
  e[c::gw_q_mm] = v::gw_q_mm;
  e[c::wyld_mm] = v::wyld_mm;
  e[c::syld_t_ha] = v::syld_t_ha;
  e[c::orgn_kg_ha] = v::orgn_kg_ha;
  e[c::orgp_kg_ha] = v::orgp_kg_ha;
  e[c::nsurq_kg_ha] = v::nsurq_kg_ha;
  e[c::solp_kg_ha] = v::solp_kg_ha;
  e[c::sedp_kg_ha] = v::sedp_kg_ha;
  e[c::latq_mm] = v::latq_mm;
  e[c::latno3_kg_ha] = v::latno3_kg_ha;
  e[c::gwno3_kg_ha] = v::gwno3_kg_ha;
  e[c::tno3_kg_ha] = v::tno3_kg_ha;
  e[c::qtile_mm] = v::qtile_mm;
  e[c::tvap_kg_ha] = v::tvap_kg_ha;
  e[c::snowe_mm] = v::snowe_mm;
  return e;
}();

const Form& day_form() {
  static const Form form("('BIGSUB',I5,1X,I8,1X,I4,E10.5,18E10.3,1X,E10.5,8E10.3)");
  return form;
}
const Form& date_form() {
  static const Form form("('BIGSUB',I5,1X,I8,1X,I2,1X,I2,1X,I4,1X,E10.5,18E10.3,1X,E10.5,8E10.3)");
  return form;
}
const Form& period_form() {
  static const Form form("('BIGSUB',I5,1X,I8,1X,I4,E10.5,18F10.3,1X,E10.5,8E10.3)");
  return form;
}
const Form& average_form() {
  static const Form form("('BIGSUB',I5,1X,I8,1X,F4.1,E10.5,18F10.3,1X,E10.5,8E10.3)");
  return form;
}
const Form& weather_form() {
  static const Form form("(I5,1X,I8,1X,I4,5X,I4,5X,E10.5,5X,3F8.2)");
  return form;
}

// The values of one row, reused from row to row.
std::vector<FormValue>& row_values() {
  thread_local std::vector<FormValue> values = [] {
    std::vector<FormValue> list;
    list.reserve(40);
    return list;
  }();
  values.clear();
  return values;
}

ColumnSelection subbasin_selection(const run_control& run) {
  return select_columns(run.subbasin_print_vars, run.subbasin_print_var_count, c::count);
}

void add_selected(std::vector<FormValue>& values, const subbasin_row& row,
                  const ColumnSelection& selection) {
  for (int p = 1; p <= selection.count; ++p) values.emplace_back(row[selection.codes[p]]);
}

// The day's values of subbasin n; the loads of the in-stream quality columns
// and the sediment yield become amounts per hectare.
void form_daily_row(const ModelState& s, std::int32_t n, subbasin_row& row) {
  const subbasin_state& sub = s.subbasin_state;
  const double area_ha = sub.watershed_fraction(n) * s.watershed_constants.area_ha;
  // A subbasin without area has nothing per hectare.
  const double per_ha = area_ha > 0 ? 1.0 / area_ha : 0.0;
  row[c::precip_mm] = sub.precip_mm(n);
  row[c::snomelt_mm] = sub.snowmelt_mm(n);
  row[c::pet_mm] = sub.pet_mm(n);
  row[c::et_mm] = sub.et_mm(n);
  row[c::sw_mm] = sub.soil_water_mm(n);
  row[c::perc_mm] = sub.percolation_mm(n);
  row[c::surq_mm] = sub.surface_runoff_mm(n);
  row[c::gw_q_mm] = sub.groundwater_flow_mm(n);
  row[c::wyld_mm] = sub.water_yield_mm(n);
  row[c::syld_t_ha] = sub.sediment_yield_t(n) * per_ha;
  row[c::orgn_kg_ha] = sub.organic_n_kg_ha(n);
  row[c::orgp_kg_ha] = sub.organic_p_kg_ha(n);
  row[c::nsurq_kg_ha] = sub.surface_runoff_no3_kg_ha(n);
  row[c::solp_kg_ha] = sub.soluble_p_kg_ha(n);
  row[c::sedp_kg_ha] = sub.sediment_mineral_p_a_kg_ha(n) + sub.sediment_mineral_p_b_kg_ha(n);
  row[c::latq_mm] = sub.lateral_flow_mm(n);
  row[c::latno3_kg_ha] = sub.lateral_flow_no3_kg_ha(n);
  row[c::gwno3_kg_ha] = sub.groundwater_no3_kg_ha(n);
  row[c::chola_mic_l] = sub.chlorophyll_a_load(n) * per_ha;
  row[c::cbodu_mg_l] = sub.cbod_load(n) * per_ha;
  row[c::doxq_mg_l] = sub.dissolved_oxygen_load(n) * per_ha;
  row[c::tno3_kg_ha] = sub.tile_no3_kg_ha(n);
  row[c::qtile_mm] = sub.tile_flow_mm(n);
  row[c::tvap_kg_ha] = sub.tile_soluble_p_kg_ha(n);
  row[c::si_mm] = sub.si_mm(n);
  row[c::ir_mm] = sub.ir_mm(n);
  row[c::snowe_mm] = sub.snow_water_mm(n);
}

// The daily row of subbasin n laid out in place, as day_form and date_form
// write it (the print list holds at most c::count entries, which the forms
// hold all): 'BIGSUB',I5,1X,I8,1X, the day (I4) or
// the date (I2,1X,I2,1X,I4,1X), the area in E10.5, then values 1-18 in
// E10.3, a blank once the 18th is written, value 19 in E10.5 and 20-27 in
// E10.3. Returns false when the area or a value was not finite: the row is
// then not to be written.
bool lay_out_daily_row(std::string& line, const ModelState& s, std::int32_t n, bool dated,
                       const subbasin_row& row, const ColumnSelection& selection) {
  const simulation_clock& clock = s.simulation_clock;
  const subbasin_state& sub = s.subbasin_state;
  const int count = std::min(selection.count, c::count);
  line.clear();
  RowLayout f(line, (dated ? 32 : 25) + 10 + 10 * static_cast<std::size_t>(count) +
                        (count >= 18 ? 1 : 0) + 1);
  f.text("BIGSUB");
  f.integer(n, 5);
  f.blanks(1);
  f.integer(sub.gis_number(n), 8);
  f.blanks(1);
  if (dated) {
    f.date(clock.month, compute_day_of_month(s, clock.day_of_year), clock.calendar_year);
  } else {
    f.integer(clock.day_of_year, 4);
  }
  f.exponent(sub.area_km2(n), 10, 5);
  std::array<double, c::count> values;
  for (int p = 1; p <= count; ++p) {
    values[static_cast<std::size_t>(p - 1)] = row[static_cast<std::size_t>(selection.codes[p])];
  }
  f.exponents(values.data(), std::min(count, 18), 10, 3);
  if (count >= 18) f.blanks(1);
  if (count >= 19) {
    f.exponent(values[18], 10, 5);
    f.exponents(values.data() + 19, count - 19, 10, 3);
  }
  f.end_line();
  return f.all_finite();
}

enum class Period { month, year, run };

// The period row of subbasin n from its sums S; F turns the "IRmm" sum into
// a daily mean.
void form_period_row(const ModelState& s, std::int32_t n, const Table<double, 2>& S, double F,
                     subbasin_row& row) {
  row.fill(0);
  for (int column = 1; column <= c::count; ++column) {
    const int element = period_elements[static_cast<std::size_t>(column)];
    if (element > 0) row[static_cast<std::size_t>(column)] = S(element, n);
  }
  row[c::sw_mm] = s.subbasin_state.soil_water_mm(n);
  row[c::si_mm] = s.subbasin_state.si_mm(n);
  row[c::ir_mm] = S(v::ir_mm, n) * F;
}

void write_period_rows(ModelState& s, Period period, double day_factor, FormValue time) {
  OutputFile* out = result_file(s.units, subbasin_output_unit);
  if (out == nullptr) return;
  const subbasin_output_sums& sums = s.subbasin_output_sums;
  const Table<double, 2>& S = period == Period::month  ? sums.monthly
                              : period == Period::year ? sums.annual
                                                       : sums.run;
  const Form& form = period == Period::run ? average_form() : period_form();
  const ColumnSelection selection = subbasin_selection(s.run_control);
  const subbasin_state& sub = s.subbasin_state;
  subbasin_row row;
  for (std::int32_t n = 1; n <= s.model_dimensions.subbasin_count; ++n) {
    form_period_row(s, n, S, day_factor, row);
    std::vector<FormValue>& values = row_values();
    values.emplace_back(n);
    values.emplace_back(sub.gis_number(n));
    values.push_back(time);
    values.emplace_back(sub.area_km2(n));
    add_selected(values, row, selection);
    out->write(form, values);
  }
}

}  // namespace

int subbasin_period_element(int column) {
  if (column < 1 || column > c::count) return 0;
  return period_elements[static_cast<std::size_t>(column)];
}

void write_daily_subbasin_output(ModelState& s, std::int32_t n) {
  const run_control& run = s.run_control;
  const simulation_clock& clock = s.simulation_clock;
  const subbasin_state& sub = s.subbasin_state;
  subbasin_row row{};
  form_daily_row(s, n, row);
  const ColumnSelection selection = subbasin_selection(run);

  OutputFile* out = result_file(s.units, subbasin_output_unit);
  const bool day_of_year = run.calendar_dates == calendar_option::day_of_year;
  const bool calendar = run.calendar_dates == calendar_option::month_day_year;
  thread_local std::string line;
  if (out != nullptr && (day_of_year || calendar) &&
      lay_out_daily_row(line, s, n, calendar, row, selection)) {
    out->write(line);
  } else if (out != nullptr && (day_of_year || calendar)) {
    // A row holding a NaN or an infinity goes through its form, which
    // refuses it naming the file, the line and the column.
    std::vector<FormValue>& values = row_values();
    values.emplace_back(n);
    values.emplace_back(sub.gis_number(n));
    if (calendar) {
      values.emplace_back(clock.month);
      values.emplace_back(compute_day_of_month(s, clock.day_of_year));
      values.emplace_back(clock.calendar_year);
    } else {
      values.emplace_back(clock.day_of_year);
    }
    values.emplace_back(sub.area_km2(n));
    add_selected(values, row, selection);
    out->write(calendar ? date_form() : day_form(), values);
  }

  if (run.binary_output == switch_on) {
    if (OutputFile* binary = result_file(s.units, subbasin_binary_output_unit)) {
      thread_local RecordBuilder record;
      record.clear();
      record.add(n).add(sub.gis_number(n)).add(clock.day_of_year).add(sub.area_km2(n));
      for (int p = 1; p <= selection.count; ++p) record.add(row[selection.codes[p]]);
      binary->write_record(record);
    }
  }

  if (run.pesticide_output == pesticide_weather_rows) {
    OutputFile* weather = result_file(s.units, weather_day_output_unit);
    const std::int32_t j = s.current_objects.hru;
    const hru_state& h = s.hru_state;
    if (weather != nullptr && j >= 1 && j <= s.model_dimensions.hru_count) {
      weather->write(weather_form(),
                     {n, sub.gis_number(n), clock.day_of_year, clock.calendar_year, sub.area_km2(n),
                      h.SOLAR(j), h.wind_speed_m_s(j), h.relative_humidity(j)});
    }
  }
}

// The monthly and annual "IRmm" is the period's sum over the calendar days
// of the month or the year, also for a period the run covers in part.
void write_subbasin_monthly_output(ModelState& s) {
  write_period_rows(s, Period::month, 1.0 / calendar_days_of_closed_month(s),
                    s.simulation_clock.previous_month);
}

void write_subbasin_annual_output(ModelState& s) {
  write_period_rows(s, Period::year, 1.0 / calendar_days_of_year(s),
                    s.simulation_clock.calendar_year);
}

void write_subbasin_average_annual_output(ModelState& s, double years) {
  write_period_rows(s, Period::run, 1.0 / single(365.4f), years);
}

}  // namespace velk
