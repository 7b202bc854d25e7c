/*
 * Moves output sums from day to month to year to run and calls the row writers on the way. When a
 * period closes the order is fixed: form the means, write the rows, add the sums to the next
 * longer period, then zero them. The month close ends by calling the year close, which relies on
 * the closed month being in the annual sums already. The clock decides when a period closes: a
 * changed month, a wrap into a new year, or the last day of the run.
 */
#include "output/output_schedule.h"

#include <algorithm>

#include "core/single.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/hru_rows.h"
#include "output/impoundment_rows.h"
#include "output/output_codes.h"
#include "output/output_steps.h"
#include "output/reach_rows.h"
#include "output/reservoir_pesticide_rows.h"
#include "output/sediment_rows.h"
#include "output/soil_channel_rows.h"
#include "output/subbasin_rows.h"
#include "output/watershed_lines.h"

namespace velk {

namespace {

// Clearing the bit of value 2 turns codes 1 and 3 into 1 and codes 0 and 2 into 0, so monthly and
// annual runs fail the test.
bool prints_daily_rows(const run_control& run) {
  return (run.print_frequency & ~print_code::subdaily_bit) == print_code::daily;
}

// year_index counts from 1, so it equals simulation_years in the final year. Both period closers
// use this test to close a month or year that the run leaves unfinished.
bool is_last_day_of_run(const ModelState& s) {
  const simulation_clock& clock = s.simulation_clock;
  return clock.year_index == s.run_control.simulation_years && clock.day == s.run_control.last_day;
}

// Adds in storage order over the size of `sum`, so `part` needs at least as many elements in the
// same layout.
template <typename T, int Rank>
void add_into(Table<T, Rank>& sum, const Table<T, Rank>& part) {
  T* to = sum.data();
  const T* from = part.data();
  for (std::size_t k = 0; k < sum.size(); ++k) to[k] += from[k];
}

// Leaves out the watershed and pesticide sums of the month, which write_monthly_outputs zeroes
// itself.
void clear_entity_monthly_sums(ModelState& s) {
  s.hru_output_sums.monthly.fill(0);
  s.hru_output_sums.impoundment_monthly.fill(0);
  s.subbasin_output_sums.monthly.fill(0);
  s.reach_output_sums.monthly.fill(0);
  s.reservoir_output_sums.monthly.fill(0);
}

}  // namespace

// month_start_days holds the days before a month, so with a start of 59 day 61 becomes 2.
// clock.month must already be the month of `julian`; with an earlier month left in the clock the
// result sticks at 31.
std::int32_t compute_day_of_month(const ModelState& s, std::int32_t julian) {
  const simulation_clock& clock = s.simulation_clock;
  return std::min(julian - clock.month_start_days(clock.month), 31);
}

// With starts of 60 and 91 and a run beginning on day 70, the closed month counts 91 - 70 + 1 = 22
// days. The result is zero or negative when the year's first day lies after the month, so callers
// test it before dividing.
std::int32_t simulated_days_of_closed_month(const ModelState& s) {
  const simulation_clock& clock = s.simulation_clock;
  const Table<std::int32_t, 1>& T = clock.month_start_days;
  const std::int32_t m = clock.previous_month;
  const std::int32_t first = std::max(T(m) + 1, clock.year_first_day);
  const std::int32_t last = is_last_day_of_run(s) ? clock.day : T(m + 1);
  return last - first + 1;
}

std::int32_t simulated_days_of_year(const ModelState& s) {
  return s.simulation_clock.day - s.simulation_clock.year_first_day + 1;
}

std::int32_t calendar_days_of_closed_month(const ModelState& s) {
  const simulation_clock& clock = s.simulation_clock;
  switch (clock.previous_month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      // non_leap_year is 1 in an ordinary year, giving 28, and 0 in a leap year, giving 29.
      return 29 - clock.non_leap_year;
    default:
      return 31;
  }
}

std::int32_t calendar_days_of_year(const ModelState& s) {
  return 366 - s.simulation_clock.non_leap_year;
}

void reset_yearly_counters(ModelState& s) {
  hru_state& h = s.hru_state;
  hru_output_sums& sums = s.hru_output_sums;
  // The counters restart at 1, the sums below at 0.
  h.fert_count_year.fill(1);
  h.cont_fert_count_year.fill(1);
  h.cont_pest_count_year.fill(1);
  h.graze_count_year.fill(1);
  h.sweep_count_year.fill(1);
  h.auto_irrigation_count_year.fill(1);
  sums.yield_year_t_ha.fill(0);
  sums.biomass_year_t_ha.fill(0);
  sums.lai_max_year.fill(0);
  h.fertilizer_n_year_kg_ha.fill(0);
  h.fertilizer_p_year_kg_ha.fill(0);
  h.auto_fertilizer_n_year_kg_ha.fill(0);
  h.auto_fertilizer_p_year_kg_ha.fill(0);
  h.auto_fert_n_applied_year_kg_ha.fill(0);
  h.continuous_fertilizer_n_year_kg_ha.fill(0);
  h.continuous_fertilizer_p_year_kg_ha.fill(0);
  h.grazing_manure_n_year_kg_ha.fill(0);
  h.grazing_manure_p_year_kg_ha.fill(0);

  // What the processes added during the years without output is dropped at
  // the start of the first printed year.
  simulation_clock& clock = s.simulation_clock;
  // Runs once per run, guarded by output_period_started. With skip_years = 2 it acts at the start
  // of year 3.
  if (clock.output_period_started == 0 && clock.year_index > s.run_control.skip_years) {
    clear_entity_monthly_sums(s);
    sums.yield_run_t_ha.fill(0);
    sums.biomass_run_t_ha.fill(0);
    sums.lai_max_run.fill(0);
    clock.output_period_started = 1;
  }
}

void write_daily_outputs(ModelState& s) {
  watershed_sums& w = s.watershed_sums;
  const double area_ha = s.watershed_constants.area_ha;
  const run_control& run = s.run_control;
  if (run.soil_storage_output > 0) write_soil_storage_daily_rows(s);
  if (prints_daily_rows(run)) {
    // A watershed without land phase has only reach and sediment rows.
    if (area_ha < single(1e-9f)) {
      write_reach_daily_output(s);
      write_sediment_daily_output(s);
      // Leaving here also skips the velocity rows, the division by area and the additions to the
      // month.
      return;
    }
    write_watershed_day_line(s);
    write_pesticide_daily_rows(s);
    write_reach_daily_output(s);
    write_sediment_daily_output(s);
  }
  if (run.velocity_depth_output == switch_on && s.model_dimensions.route_command_count >= 1) {
    write_velocity_depth_daily_rows(s);
  }
  // Changes the day's sediment in place to an amount per hectare, after the day line has been
  // written and before the month takes it. The small addend keeps a zero area from dividing by
  // zero. A second call on the same day would divide and add again.
  w.daily(watershed_vars::sed_t) /= area_ha + single(1e-6f);
  add_into(w.monthly, w.daily);
  add_into(w.pesticide_monthly, w.pesticide_daily);
  add_into(s.hru_output_sums.pesticide_monthly, s.hru_pesticide_state.daily_output);
}

void write_monthly_outputs(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  const run_control& run = s.run_control;
  if (clock.month == clock.previous_month && !is_last_day_of_run(s)) return;

  clock.deposition_month_index += 1;
  const std::int32_t days = simulated_days_of_closed_month(s);
  clock.period_days = days;

  watershed_sums& w = s.watershed_sums;
  // Temperatures become means before the month line and the annual sums use them; a month without
  // simulated days gives 0.
  for (int e : {watershed_vars::tmp_mx, watershed_vars::tmp_mn}) {
    w.monthly(e) = days >= 1 ? w.monthly(e) / days : 0.0;
  }
  if (run.print_frequency != print_code::annual) write_watershed_month_line(s);
  if (run.print_frequency == print_code::monthly) {
    write_pesticide_monthly_rows(s);
    write_reservoir_monthly_rows(s);
    write_hru_monthly_output(s);
    write_impoundment_monthly_output(s);
    write_subbasin_monthly_output(s);
    // These two writers take the day count as a divisor, so they are skipped for a month the run
    // did not cover.
    if (days > 0) write_reach_monthly_output(s, days);
    if (days > 0) write_sediment_monthly_output(s, days);
  }

  const std::int32_t m = clock.previous_month;
  // Collects by calendar month over all closed years, so it has to read the month's sums before
  // they are zeroed.
  for (int k = 1; k <= monthly_climate_vars::count; ++k) {
    w.monthly_climate(m, k) += w.monthly(monthly_climate_vars::source[static_cast<std::size_t>(k)]);
  }
  hru_output_sums& hru = s.hru_output_sums;
  add_into(w.annual, w.monthly);
  add_into(w.pesticide_annual, w.pesticide_monthly);
  add_into(hru.annual, hru.monthly);
  add_into(hru.impoundment_annual, hru.impoundment_monthly);
  add_into(s.subbasin_output_sums.annual, s.subbasin_output_sums.monthly);
  add_into(s.reach_output_sums.annual, s.reach_output_sums.monthly);
  add_into(s.reservoir_output_sums.annual, s.reservoir_output_sums.monthly);
  add_into(hru.pesticide_annual, hru.pesticide_monthly);

  w.monthly.fill(0);
  w.pesticide_monthly.fill(0);
  clear_entity_monthly_sums(s);
  hru.pesticide_monthly.fill(0);

  // Comes last because the year close needs the month just added to the annual sums.
  write_annual_outputs(s);
}

void write_annual_outputs(ModelState& s) {
  simulation_clock& clock = s.simulation_clock;
  const run_control& run = s.run_control;
  // After April the month is 5 > 4 and the year stays open; after December it is 1, not above 12,
  // and the year closes.
  if (clock.month > clock.previous_month && !is_last_day_of_run(s)) return;

  // The year's temperatures are the monthly means summed times 1/12, also
  // in a year of fewer printed months.
  watershed_sums& w = s.watershed_sums;
  for (int e : {watershed_vars::tmp_mx, watershed_vars::tmp_mn}) w.annual(e) *= 1.0 / 12;
  write_watershed_year_line(s);
  if (s.basin_parameters.channel_degradation == switch_on) write_channel_degradation_year_lines(s);
  // Tests the code itself and not prints_daily_rows, so code 3 gets these yearly rows as well as
  // its daily ones.
  if (run.print_frequency != print_code::daily) {
    write_pesticide_annual_rows(s);
    write_hru_annual_output(s);
    write_impoundment_annual_output(s);
    write_subbasin_annual_output(s);
    // Divides the annual flow sums in place, so the addition to the run totals below must stay
    // after it.
    write_reach_annual_output(s);
    write_sediment_annual_output(s);
    clock.period_days = simulated_days_of_year(s);
    // The run totals of the reservoir flows and concentrations receive
    // yearly means.
    average_reservoir_annual_sums(s);
    write_reservoir_annual_rows(s);
  }

  hru_output_sums& hru = s.hru_output_sums;
  // The run keeps the sum of the yearly leaf area maxima, not the largest one. These three yearly
  // tables are not zeroed below; reset_yearly_counters does that.
  add_into(hru.biomass_run_t_ha, hru.biomass_year_t_ha);
  add_into(hru.lai_max_run, hru.lai_max_year);
  add_into(hru.yield_run_t_ha, hru.yield_year_t_ha);
  add_into(w.run, w.annual);
  add_into(w.pesticide_run, w.pesticide_annual);
  add_into(hru.run, hru.annual);
  add_into(hru.impoundment_run, hru.impoundment_annual);
  add_into(s.subbasin_output_sums.run, s.subbasin_output_sums.annual);
  add_into(s.reach_output_sums.run, s.reach_output_sums.annual);
  add_into(s.reservoir_output_sums.run, s.reservoir_output_sums.annual);
  add_into(hru.pesticide_run, hru.pesticide_annual);

  w.annual.fill(0);
  w.pesticide_annual.fill(0);
  hru.annual.fill(0);
  hru.impoundment_annual.fill(0);
  s.subbasin_output_sums.annual.fill(0);
  s.reach_output_sums.annual.fill(0);
  s.reservoir_output_sums.annual.fill(0);
  hru.pesticide_annual.fill(0);
}

}  // namespace velk
