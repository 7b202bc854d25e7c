#include "output/sediment_rows.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/row_layout.h"
#include "output/row_support.h"

namespace velk {

namespace {

namespace d = reach_output_vars;

// Daily elements of the 19 row values in printed order: the sediment in and
// out, the six particle classes in and out, the channel bank, bed and
// deposition terms and the suspended-sediment concentration.
constexpr std::array<int, 19> daily_elements{
    d::sed_in_t,   d::sed_out_t, d::sand_in_t,  d::sand_out_t, d::silt_in_t,
    d::silt_out_t, d::clay_in_t, d::clay_out_t, d::smag_in_t,  d::smag_out_t,
    d::lag_in_t,   d::lag_out_t, d::gra_in_t,   d::gra_out_t,  d::ch_bnk_t,
    d::ch_bed_t,   d::ch_dep_t,  d::fp_dep_t,   d::tss_mg_l};

// Element of the month, year and run vectors that sums daily element k.
constexpr int P(int k) {
  return reach_period_position[static_cast<std::size_t>(k)];
}

// Reach number, GIS number, time field and drainage area, then the values;
// the value list is made once and reused for every row.
template <typename Value>
void write_row(OutputFile& out, const Form& form, const ModelState& s, std::int32_t r,
               FormValue time, Value value) {
  thread_local std::vector<FormValue> values = [] {
    std::vector<FormValue> v;
    v.reserve(4 + daily_elements.size());
    return v;
  }();
  values.clear();
  values.emplace_back(r);
  values.emplace_back(s.subbasin_state.gis_number(r));
  values.push_back(time);
  values.emplace_back(s.reach_state.drainage_area_km2(r));
  for (int k : daily_elements) values.push_back(value(k));
  out.write(form, values);
}

const Form& period_form() {
  static const Form form("('REACH ',I6,1X,I8,1X,I5,20E12.4)");
  return form;
}

void write_period_rows(ModelState& s, const Table<double, 2>& V, std::int32_t time,
                       double tss_factor) {
  OutputFile* out = result_file(s.units, sediment_output_unit);
  if (out == nullptr) return;
  for (std::int32_t r = 1; r <= s.model_dimensions.subbasin_count; ++r) {
    write_row(*out, period_form(), s, r, time, [&](int k) -> FormValue {
      return k == d::tss_mg_l ? V(P(k), r) * tss_factor : V(P(k), r);
    });
  }
}

}  // namespace

void write_sediment_daily_output(ModelState& s) {
  OutputFile* out = result_file(s.units, sediment_output_unit);
  if (out == nullptr) return;
  const Table<double, 2>& daily = s.reach_output_sums.daily;
  const std::int32_t day = s.simulation_clock.day_of_year;
  thread_local std::string line;
  for (std::int32_t r = 1; r <= s.model_dimensions.subbasin_count; ++r) {
    std::array<double, 1 + daily_elements.size()> values;
    values[0] = s.reach_state.drainage_area_km2(r);
    for (std::size_t k = 0; k < daily_elements.size(); ++k) {
      values[k + 1] = daily(daily_elements[k], r);
    }
    bool finite = true;
    for (double v : values) finite &= std::isfinite(v);
    if (!finite) [[unlikely]] {
      // The form refuses a NaN or an infinity, naming the file, the line and
      // the column.
      write_row(*out, period_form(), s, r, day, [&](int k) -> FormValue { return daily(k, r); });
      continue;
    }
    // The row of period_form laid out in place: 'REACH ',I6,1X,I8,1X,I5 and
    // the area and the values in E12.4.
    line.clear();
    RowLayout f(line, 27 + 12 * (1 + daily_elements.size()) + 1);
    f.text("REACH ");
    f.integer(r, 6);
    f.blanks(1);
    f.integer(s.subbasin_state.gis_number(r), 8);
    f.blanks(1);
    f.integer(day, 5);
    f.exponents(values.data(), static_cast<int>(values.size()), 12, 4);
    f.end_line();
    out->write(line);
  }
}

void write_sediment_monthly_output(ModelState& s, std::int32_t days) {
  // The month's mean concentration is printed only: the monthly sum stays a
  // sum of daily values for the year.
  if (days <= 0) return;
  write_period_rows(s, s.reach_output_sums.monthly, s.simulation_clock.previous_month, 1.0 / days);
}

void write_sediment_annual_output(ModelState& s) {
  const std::int32_t days = s.simulation_clock.period_days;
  Table<double, 2>& annual = s.reach_output_sums.annual;
  // A closed year holds at least one day; the guard keeps a zero off the sums.
  if (days >= 1) {
    for (std::int32_t r = 1; r <= s.model_dimensions.subbasin_count; ++r) {
      annual(P(d::tss_mg_l), r) /= days;
    }
  }
  write_period_rows(s, annual, s.simulation_clock.calendar_year, 1.0);
}

void write_sediment_average_annual_output(ModelState& s, double years) {
  static const Form form("('REACH ',I6,1X,I8,1X,F5.1,20E12.4)");
  OutputFile* out = result_file(s.units, sediment_output_unit);
  if (out == nullptr) return;
  const Table<double, 2>& run = s.reach_output_sums.run;
  for (std::int32_t r = 1; r <= s.model_dimensions.subbasin_count; ++r) {
    write_row(*out, form, s, r, years, [&](int k) -> FormValue { return run(P(k), r); });
  }
}

}  // namespace velk
