#include "output/run_summaries.h"

#include <array>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/single.h"
#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/model_state.h"
#include "output/hru_rows.h"
#include "output/impoundment_rows.h"
#include "output/output_codes.h"
#include "output/output_steps.h"
#include "output/reach_rows.h"
#include "output/row_support.h"
#include "output/sediment_rows.h"
#include "output/subbasin_rows.h"

namespace velk {

namespace {

// basin_parameters.carbon_model values and their organic pools.
constexpr std::int32_t static_humus_carbon_model = 0;
constexpr std::int32_t one_pool_carbon_model = 1;

// hru_pesticide quantities of the average-annual "output.pes" rows: the
// dissolved and the sorbed pesticide in surface runoff.
constexpr int dissolved_in_runoff = 1;
constexpr int sorbed_in_runoff = 2;

template <typename T, int Rank>
void scale(Table<T, Rank>& table, double factor) {
  T* value = table.data();
  for (std::size_t k = 0; k < table.size(); ++k) value[k] *= factor;
}

PrintedYearInputs printed_year_inputs(const ModelState& s) {
  const run_control& run = s.run_control;
  const simulation_clock& clock = s.simulation_clock;
  // The year loop leaves the calendar year one past the last simulated year.
  const std::int32_t first_year = clock.calendar_year - run.simulation_years;
  return {.simulation_years = run.simulation_years,
          .skip_years = run.skip_years,
          .first_day = run.first_day,
          .last_day = run.last_day,
          .forecast_days = clock.forecast_days,
          .first_year_days = is_leap_year(first_year) ? 366 : 365,
          .last_year_days = 366 - clock.non_leap_year};
}

// Every HRU sum of the run becomes a yearly mean; the irrigation count is
// truncated to whole applications.
void average_hru_sums(ModelState& s, double per_year) {
  hru_output_sums& sums = s.hru_output_sums;
  scale(sums.run, per_year);
  scale(sums.impoundment_run, per_year);
  scale(sums.biomass_run_t_ha, per_year);
  scale(sums.lai_max_run, per_year);
  scale(sums.yield_run_t_ha, per_year);
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    std::int32_t& count = sums.irrigation_count_run(j);
    count = static_cast<std::int32_t>(count * per_year);
  }
  scale(sums.irrigation_run_mm, per_year);
}

// Mean yield and biomass per harvest of every planting of every HRU.
void average_planting_harvests(ModelState& s) {
  hru_planting& p = s.hru_planting;
  for (std::int32_t h = 1; h <= s.model_dimensions.hru_count; ++h) {
    for (std::int32_t k = 1; k <= s.hru_state.planting_count(h); ++k) {
      const std::int32_t harvests = p.harvest_count(k, h);
      p.average_yield(k, h) = harvests > 0 ? p.yield_sum_kg_ha(k, h) / harvests : 0.0;
      p.average_biomass(k, h) = harvests > 0 ? p.biomass_sum_kg_ha(k, h) / harvests : 0.0;
    }
  }
}

void average_entity_and_watershed_sums(ModelState& s, double per_year) {
  scale(s.hru_output_sums.pesticide_run, per_year);
  for (std::int32_t h = 1; h <= s.model_dimensions.hru_count; ++h) s.hru_state.MIXEF(h) *= per_year;
  scale(s.reach_output_sums.run, per_year);
  scale(s.subbasin_output_sums.run, per_year);
  scale(s.watershed_sums.run, per_year);
  scale(s.watershed_sums.pesticide_run, per_year);
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    s.pesticide_in_use.applied_total(k) *= per_year;
    s.pesticide_in_use.decayed_total(k) *= per_year;
  }
}

// The climate sums of each calendar month become means over the number of
// printed months (a fraction where a month was printed in part).
void average_monthly_climate(ModelState& s) {
  const simulation_clock& clock = s.simulation_clock;
  Table<double, 2>& climate = s.watershed_sums.monthly_climate;
  for (std::int32_t m = 1; m <= 12; ++m) {
    const std::int32_t days = clock.month_start_days(m + 1) - clock.month_start_days(m);
    if (days <= 0) continue;
    const double months = static_cast<double>(clock.printed_days_in_month(m)) / days;
    if (months <= 0) continue;
    for (std::int32_t k = 1; k <= climate.extent(1); ++k) climate(m, k) *= 1.0 / months;
  }
}

void average_watershed_scalars(ModelState& s, double per_year) {
  watershed_sums& w = s.watershed_sums;
  for (double* value :
       {&w.water_stress_days, &w.temperature_stress_days, &w.nitrogen_stress_days,
        &w.phosphorus_stress_days, &w.aeration_stress_days, &w.tile_from_impounded_water,
        &w.overflow_from_impounded_water, &w.evaporation_from_impounded_water,
        &w.seepage_into_soil_from_impounded_water, &w.p_uptake, &w.p_leached,
        &w.solp_yield_surf_inlet_riser, &w.solp_yield_tile, &w.active_to_solution_p_flow,
        &w.active_to_stable_p_flow, &w.n_fertilizer_applied, &w.p_fertilizer_applied,
        &w.denitrification, &w.n_fixation}) {
    *value *= per_year;
  }
  // Under the other carbon models these three stay run totals.
  if (s.basin_parameters.carbon_model == static_humus_carbon_model) {
    for (double* value :
         {&w.humus_min_on_active_org_n, &w.active_to_stable_org_n, &w.humus_min_on_active_org_p}) {
      *value *= per_year;
    }
  }
  for (double* value :
       {&w.min_from_fresh_org_n, &w.min_from_fresh_org_p, &w.no3_in_rainfall, &w.no3_in_fert,
        &w.ammonia_in_fert, &w.org_n_in_fert, &w.mineral_p_in_fert, &w.org_p_in_fert,
        &w.n_removed_in_yield, &w.p_removed_in_yield, &w.ammonia_volatilization,
        &w.ammonia_nitrification, &w.no3_evap_layer_2_to_1}) {
    *value *= per_year;
  }
}

// The soil nitrogen and phosphorus stocks at the end of the run, weighted
// over the watershed; the organic pools are those of the carbon model.
void sum_final_soil_stocks(ModelState& s) {
  watershed_sums& w = s.watershed_sums;
  const hru_layer_state& L = s.hru_layer_state;
  const std::int32_t model = s.basin_parameters.carbon_model;
  for (std::int32_t h = 1; h <= s.model_dimensions.hru_count; ++h) {
    double no3 = 0, min_p = 0, org_n = 0, org_p = 0;
    for (std::int32_t l = 1; l <= s.hru_state.layer_count(h); ++l) {
      no3 += L.sol_no3(l, h);
      min_p += L.solution_p(l, h) + L.active_mineral_p(l, h) + L.stable_mineral_p(l, h);
      if (model == static_humus_carbon_model) {
        org_n += L.active_organic_n(l, h) + L.stable_organic_n(l, h) + L.fresh_organic_n(l, h);
        org_p += L.sol_fop(l, h) + L.sol_orgp(l, h);
      } else if (model == one_pool_carbon_model) {
        org_n += L.stable_organic_n(l, h) + L.fresh_organic_n(l, h) + L.fertilizer_organic_n(l, h);
        org_p += L.sol_fop(l, h) + L.sol_orgp(l, h) + L.fertilizer_organic_p(l, h);
      } else if (model == multi_pool_carbon_model) {
        org_n +=
            L.sol_LMN(l, h) + L.sol_LSN(l, h) + L.sol_HPN(l, h) + L.sol_BMN(l, h) + L.sol_HSN(l, h);
        org_p += L.sol_fop(l, h) + L.sol_orgp(l, h);
      }
    }
    const double weight = s.hru_state.watershed_fraction(h);
    w.final_no3_in_soil += weight * no3;
    w.final_min_p_in_soil += weight * min_p;
    w.final_org_n_in_soil += weight * org_n;
    w.final_org_p_in_soil += weight * org_p;
  }
}

void average_bacteria_totals(ModelState& s, double per_year) {
  watershed_sums& w = s.watershed_sums;
  for (double* value : {&w.die_gro_p_q, &w.die_gro_lp_q, &w.die_gro_p_sed, &w.die_gro_lp_sed,
                        &w.bact_p_runoff, &w.bact_lp_runoff, &w.bact_p_sediment,
                        &w.bact_lp_sediment, &w.bact_p_incorp, &w.bact_lp_incorp}) {
    *value *= per_year;
  }
}

void write_average_annual_rows(ModelState& s, double years) {
  const std::int32_t code = s.run_control.print_frequency;
  if (code == print_code::daily) return;
  write_hru_average_annual_output(s, years);
  write_impoundment_average_annual_output(s, years);
  if (code != print_code::subdaily_reach) write_reach_average_annual_output(s, years);
  write_sediment_average_annual_output(s, years);
  write_subbasin_average_annual_output(s, years);
}

// The average-annual surface-runoff pesticide loads of every HRU that uses
// pesticides.
void write_pesticide_average_annual_block(ModelState& s, double years) {
  OutputFile* out = result_file(s.units, pesticide_output_unit);
  if (out == nullptr) return;
  static const Form row("(1X,A5,A4,1X,F4.0,4X,1X,250(E16.4,1X))");
  out->write_line("Average Annual Loadings");
  const hru_state& h = s.hru_state;
  const Table<double, 3>& loads = s.hru_output_sums.pesticide_run;
  std::vector<FormValue> values;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    if (h.pesticide_flag(j) != 1) continue;
    values.clear();
    values.emplace_back(h.gis_label_subbasin(j));
    values.emplace_back(h.gis_label_hru(j));
    values.emplace_back(years);
    for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
      values.emplace_back(loads(k, dissolved_in_runoff, j));
      values.emplace_back(loads(k, sorbed_in_runoff, j));
    }
    out->write(row, values);
  }
}

// The running totals of every routing storage location that a command line
// fills.
void write_command_totals(ModelState& s) {
  OutputFile* out = result_file(s.units, command_output_unit);
  if (out == nullptr) return;
  static const Form row("(6(I8,1X),2(A10,1X),8E12.4)");
  const routing_command& cmd = s.routing_command;
  const hydrograph_store& store = s.hydrograph_store;
  std::vector<FormValue> values;
  for (std::int32_t i = 1; i <= s.model_dimensions.hydrograph_slot_dim; ++i) {
    const std::int32_t c = cmd.ic(i);
    if (c <= 0) continue;
    values.clear();
    for (std::int32_t field :
         {cmd.icode(i), c, cmd.inum1(i), cmd.inum2(i), cmd.inum3(i), store.subed(c)}) {
      values.emplace_back(field);
    }
    values.emplace_back(store.recmonps(c));
    values.emplace_back(store.reccnstps(c));
    for (std::int32_t k = 1; k <= 8; ++k) values.emplace_back(store.run_totals(k, c));
    out->write(row, values);
  }
}

// The run index and the water-balance totals of the forecast period.
void write_forecast_record(ModelState& s) {
  OutputFile* out = result_file(s.units, quality_summary_unit);
  if (out == nullptr) return;
  std::vector<FormValue> values;
  values.emplace_back(s.current_objects.run_index);
  const Table<double, 1>& totals = s.watershed_sums.qst_values;
  for (std::int64_t k = totals.lower(); k <= totals.upper(); ++k) values.emplace_back(totals(k));
  std::string line;
  append_free(line, values);
  out->write(line);
}

// The year in which each septic system first failed.
void write_septic_failure_table(ModelState& s) {
  OutputFile* out = result_file(s.units, septic_output_unit);
  if (out == nullptr) return;
  static const Form title("(/,A50)");
  static const Form header("(/,20X,A5,A7)");
  static const Form never_failed("(20X,I5,A8)");
  static const Form failed("(20X,I5,F7.3)");
  out->write(title, {" Year the first failure occurred"});
  out->write(header, {"HRU", " Failyr"});
  const hru_state& h = s.hru_state;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    if (h.septic_status(j) == 0) continue;
    if (h.septic_failure_year(j) == 0) {
      out->write(never_failed, {j, " No Fail"});
    } else {
      out->write(failed, {j, h.septic_failure_year(j)});
    }
  }
}

}  // namespace

double printed_year_count(const PrintedYearInputs& in) {
  const std::int32_t Y = in.simulation_years;
  double years = 0;
  for (std::int32_t i = in.skip_years + 1; i <= Y; ++i) {
    const bool starts_late = i == 1 && in.first_day > 0;
    const bool ends_early = i == Y && in.last_day > 0;
    if (!starts_late && !ends_early) {
      years += 1;
      continue;
    }
    const std::int32_t length = i == 1 ? in.first_year_days : in.last_year_days;
    if (length <= 0) continue;
    const std::int32_t last = ends_early ? in.last_day - in.forecast_days : length;
    const std::int32_t before_first = starts_late ? in.first_day - 1 - in.forecast_days : 0;
    years += (last - before_first) * (1.0 / length);
  }
  return years;
}

void write_basin_final_summary(ModelState&) {
  // Does nothing yet.
}

void write_run_summaries(ModelState& s) {
  if (s.run_control.simulation_years <= 0) return;
  const double years = printed_year_count(printed_year_inputs(s));
  if (years <= 0) return;
  const double per_year = 1.0 / years;

  // A watershed without land has only its reach and sediment rows.
  if (s.watershed_constants.area_ha < single(1e-9f)) {
    scale(s.reach_output_sums.run, per_year);
    if (s.run_control.print_frequency != print_code::daily) {
      write_reach_average_annual_output(s, years);
      write_sediment_average_annual_output(s, years);
    }
    return;
  }

  average_hru_sums(s, per_year);
  average_planting_harvests(s);
  average_entity_and_watershed_sums(s, per_year);
  average_monthly_climate(s);
  average_watershed_scalars(s, per_year);
  sum_final_soil_stocks(s);
  average_bacteria_totals(s, per_year);
  write_average_annual_rows(s, years);
  if (s.run_control.pesticide_output == 1) write_pesticide_average_annual_block(s, years);
  write_command_totals(s);
  write_basin_final_summary(s);
  const simulation_clock& clock = s.simulation_clock;
  if (clock.forecast_active == 1 && clock.forecast_days > 0) write_forecast_record(s);
  write_septic_failure_table(s);
}

}  // namespace velk
