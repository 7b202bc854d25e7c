/*
 * Closes a run: it turns the sums gathered over the run into yearly means and prints them as
 * average-annual rows and as the final summary. write_run_summaries drives the work, with
 * printed_year_count supplying the divisor, then the averaging helpers, then the writers. The sums
 * are scaled in place inside ModelState and the writers print what they find there, so averaging
 * has to come first and happen just once per run. write_pesticide_final_summary is an entry of its
 * own that takes the averaged pesticide totals on to mg/ha.
 */
#include "output/run_summaries.h"

#include <array>
#include <string>
#include <vector>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/file_headers.h"
#include "output/hru_rows.h"
#include "output/impoundment_rows.h"
#include "output/output_codes.h"
#include "output/output_steps.h"
#include "output/reach_rows.h"
#include "output/row_support.h"
#include "output/sediment_rows.h"
#include "output/subbasin_rows.h"
#include "output/watershed_lines.h"

namespace velk {

namespace {

// basin_parameters.carbon_model values and their organic pools.
constexpr std::int32_t static_humus_carbon_model = 0;
constexpr std::int32_t one_pool_carbon_model = 1;

// hru_pesticide quantities of the average-annual "output.pes" rows: the
// dissolved and the sorbed pesticide in surface runoff.
constexpr int dissolved_in_runoff = 1;
constexpr int sorbed_in_runoff = 2;

// Runs over the flat storage, so each element is multiplied whatever the rank and index bounds of
// the table. The change is made in place: a second call with 0.5 would leave a quarter of the sum.
template <typename T, int Rank>
void scale(Table<T, Rank>& table, double factor) {
  T* value = table.data();
  for (std::size_t k = 0; k < table.size(); ++k) value[k] *= factor;
}

// The length of the last year comes from the clock as it stands at the call: 366 - 1 = 365 days
// with non_leap_year at 1, and 366 with it at 0.
PrintedYearInputs printed_year_inputs(const ModelState& s) {
  const run_control& run = s.run_control;
  const simulation_clock& clock = s.simulation_clock;
  return {.simulation_years = run.simulation_years,
          .skip_years = run.skip_years,
          .first_day = run.first_day,
          .last_day = run.last_day,
          .forecast_days = clock.forecast_days,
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
    // The count is an integer while the factor is a fraction, so it is cast by hand: 7
    // applications in 2 years give 7 * 0.5 = 3.5, kept as 3. The volume below is scaled as a real
    // and keeps its fraction, so volume over count need not equal the run's mean application.
    std::int32_t& count = sums.irrigation_count_run(j);
    count = static_cast<std::int32_t>(count * per_year);
  }
  scale(sums.irrigation_run_mm, per_year);
}

// Mean yield and biomass per harvest of every planting of every HRU.
void average_planting_harvests(ModelState& s) {
  // Divides by the harvests of the planting, not by the years: 9000 kg/ha from 3 harvests give
  // 3000 however long the run was. The sums stay as they are, and a planting without a harvest
  // gets 0 instead of a division by zero.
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
  // MIXEF is kept in hru_state and not among the run sums, so no table scaling reaches it, yet
  // write_hru_statistics prints it among the yearly values.
  for (std::int32_t h = 1; h <= s.model_dimensions.hru_count; ++h) s.hru_state.MIXEF(h) *= per_year;
  scale(s.reach_output_sums.run, per_year);
  scale(s.subbasin_output_sums.run, per_year);
  scale(s.watershed_sums.run, per_year);
  scale(s.watershed_sums.pesticide_run, per_year);
  // The applied and decayed totals become yearly amounts here but keep their unit;
  // write_pesticide_final_summary converts them to mg/ha.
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
    // The length of December needs an entry 13 in the table of month starts.
    const std::int32_t days = clock.month_start_days(m + 1) - clock.month_start_days(m);
    if (days <= 0) continue;
    // 75 printed days of a 30-day month count as 2.5 months, so a rainfall sum of 250 mm becomes
    // 100 mm. A month without printed days is passed over and keeps its sums.
    const double months = static_cast<double>(clock.printed_days_in_month(m)) / days;
    if (months <= 0) continue;
    for (std::int32_t k = 1; k <= climate.extent(1); ++k) climate(m, k) *= 1.0 / months;
  }
}

void average_watershed_scalars(ModelState& s, double per_year) {
  watershed_sums& w = s.watershed_sums;
  // These sums are single fields rather than elements of a table, so scale cannot reach them and
  // each is listed by address. A yearly quantity added to watershed_sums as a field has to be
  // entered in such a list, or the summary prints its run total.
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
  // Stocks are amounts at one moment, so unlike the flows they are not divided by the years. The
  // four final fields are added to and not reset here, so they have to be zero beforehand.
  watershed_sums& w = s.watershed_sums;
  const hru_layer_state& L = s.hru_layer_state;
  const std::int32_t model = s.basin_parameters.carbon_model;
  for (std::int32_t h = 1; h <= s.model_dimensions.hru_count; ++h) {
    double no3 = 0, min_p = 0, org_n = 0, org_p = 0;
    for (std::int32_t l = 1; l <= s.hru_state.layer_count(h); ++l) {
      no3 += L.sol_no3(l, h);
      min_p += L.solution_p(l, h) + L.active_mineral_p(l, h) + L.stable_mineral_p(l, h);
      // Nitrate and mineral phosphorus are summed the same way for each model; the organic pools
      // differ. The one-pool model counts fertilizer pools and no active organic nitrogen, and a
      // model number other than the three leaves both organic stocks at 0.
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
    // The amounts are per hectare, so the area fraction turns them into a watershed mean: 40 and
    // 80 kg/ha on fractions 0.25 and 0.75 give 10 + 60 = 70 kg/ha.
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
  // The print frequency decides which files get an average-annual row: none under the daily code,
  // and all but the reach file under the sub-daily reach code. The sums have to be averaged before
  // this is called.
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
  // The number of years stands where the period rows have the calendar year, and it is a real,
  // hence F4.0. The 250 value fields hold the dissolved and sorbed pairs of 125 pesticides on one
  // line.
  static const Form row("(1X,A5,A4,1X,F4.0,4X,1X,250(E16.4,1X))");
  out->write_line("Average Annual Loadings");
  const hru_state& h = s.hru_state;
  const Table<double, 3>& loads = s.hru_output_sums.pesticide_run;
  std::vector<FormValue> values;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    // The flag alone decides: an HRU with pesticides but zero loads still gets a row, unlike in
    // the daily, monthly and annual rows, which leave it out.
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
  // Prints totals over the run and not yearly means, since no averaging step touches
  // hydrograph_store. The fields follow the column heading that write_run_options_summary writes
  // to this unit.
  OutputFile* out = result_file(s.units, command_output_unit);
  if (out == nullptr) return;
  static const Form row("(6(I8,1X),2(A10,1X),8E12.4)");
  const routing_command& cmd = s.routing_command;
  const hydrograph_store& store = s.hydrograph_store;
  std::vector<FormValue> values;
  for (std::int32_t i = 1; i <= s.model_dimensions.hydrograph_slot_dim; ++i) {
    const std::int32_t c = cmd.ic(i);
    // A command of a code outside 0-18 is passed over and its location may
    // lie beyond the store, which its numbers do not size: no row.
    if (c <= 0 || c > store.subed.upper(0)) continue;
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
  // The loop takes its bounds from the table, so the record grows with qst_values, and write_free
  // needs no form that would have to match the count.
  for (std::int64_t k = totals.lower(); k <= totals.upper(); ++k) values.emplace_back(totals(k));
  out->write_free(values);
}

// The year in which each septic system first failed.
void write_septic_failure_table(ModelState& s) {
  OutputFile* out = result_file(s.units, septic_output_unit);
  if (out == nullptr) return;
  // A50 sets the shorter title flush right, and A5 does the same for HRU above the I5 column of
  // the rows.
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

// Counts the printed years as a real, since the first and the last may be partial. Three years of
// 365 days with first_day 182, last_day 181, nothing skipped and no forecast give 184/365 + 1 +
// 181/365 = 2.
double printed_year_count(const PrintedYearInputs& in) {
  const std::int32_t Y = in.simulation_years;
  const std::int32_t D = in.last_year_days;
  if (D <= 0) return 0;
  // The days before first_day are subtracted, so first_day itself counts: 182 leaves 365 - 181 =
  // 184 days, and 1 leaves the full 365.
  const double first_fraction = (D - (in.first_day - 1) + in.forecast_days) * (1.0 / D);
  const double last_fraction = (in.last_day - in.forecast_days) * (1.0 / D);
  double years = 0;
  // Skipped years add nothing. Skipping one or more also passes over the partial first year, and
  // skipping as many as were simulated gives 0, on which write_run_summaries returns.
  for (std::int32_t i = in.skip_years + 1; i <= Y; ++i) {
    if (i == 1 && in.first_day > 0) {
      years += first_fraction;
    } else if (i == Y && in.last_day > 0) {
      years += last_fraction;
    } else {
      years += 1;
    }
  }
  return years;
}

namespace {

namespace hv = hru_output_vars;
namespace wv = watershed_vars;

// The yearly pesticide loads of the watershed, pesticide_run(k, e).
constexpr int dissolved_in_surface_runoff = watershed_pesticide_vars::surq_dissolved_mg_ha;
constexpr int sorbed_in_surface_runoff = watershed_pesticide_vars::surq_sorbed_mg_ha;
// This load and the lateral one are kept in kg/ha and the two above in mg/ha, so
// write_pesticide_final_summary converts just this pair of the four.
constexpr int leached_out_of_profile = watershed_pesticide_vars::leached_kg_ha;
constexpr int in_lateral_flow = watershed_pesticide_vars::lateral_kg_ha;

// kg/ha to mg/ha.
constexpr double mg_per_kg = 1'000'000.0;

// The page start of the summary: the banner without date and time, then the
// title block.
void write_page_start(OutputFile& out, const run_control& run) {
  // The 1 in the first column is the Fortran print-control sign for a new page. One value is
  // passed, so output ends at the first date field and the date and time are not printed.
  static const Form banner("('1',/,T5,A80,T105,2(A2,'/'),A2,5X,2(I2,':'),I2)");
  out.write(banner, {run.program_banner});
  write_title_block(out, run);
}

// The yearly irrigation of every irrigated HRU, only when the watershed was
// irrigated at all.
void write_irrigation_block(OutputFile& out, const ModelState& s) {
  static const Form header(
      "(/,/,T21,'IRRIGATION - AVE. ANNUAL',/,T14,'HRU',T27,'NO.OF ',T44,'VOLUME',/,T14,'NO.',"
      "T24,'APPLICATIONS',T42,'APPLIED(MM)',/)");
  static const Form row("(11X,I6,9X,I4,13X,F8.3)");
  const hru_output_sums& sums = s.hru_output_sums;
  const std::int32_t hrus = s.model_dimensions.hru_count;
  // A plain sum of the HRU depths without area weights: it decides whether the block is printed
  // and is not printed itself.
  double total_mm = 0;
  for (std::int32_t h = 1; h <= hrus; ++h) total_mm += sums.irrigation_run_mm(h);
  if (total_mm <= 0) return;
  out.write(header, {});
  for (std::int32_t h = 1; h <= hrus; ++h) {
    if (sums.irrigation_run_mm(h) <= single(0.0001f)) continue;
    out.write(row, {h, sums.irrigation_count_run(h), sums.irrigation_run_mm(h)});
  }
}

// The mean yield and biomass per harvest of every planting of every HRU;
// more than six plantings go on in further lines of six.
void write_plant_values(OutputFile& out, const ModelState& s, bool first_file) {
  static const Form title("(44X,'Average Plant Values (kg/ha)',/)");
  static const Form bare("(1X,' HRU ',I7,A)");
  // The labelled form takes the subbasin after the HRU number and the plain one does not, so the
  // list of values has to match the form chosen. Beyond six plantings, output goes on with the
  // six-fold group on a new line: 8 plantings give a line of 6 and a line of 2.
  static const Form labelled(
      "(1X,' HRU ',I7,' SUB',I4,1X,6(A4,'  Yld =',F8.1,1X,'BIOM = ',F8.1,2X))");
  static const Form plain("(1X,'HRU ',I6,1X,6(A4,2F8.1,2X))");
  write_page_start(out, s.run_control);
  out.write(title, {});
  const hru_state& hru = s.hru_state;
  const hru_planting& p = s.hru_planting;
  std::vector<FormValue> values;
  for (std::int32_t h = 1; h <= s.model_dimensions.hru_count; ++h) {
    const std::int32_t plantings = hru.planting_count(h);
    if (plantings < 1) {
      out.write(bare, {h, " BARE"});
      continue;
    }
    values.clear();
    values.emplace_back(h);
    if (first_file) values.emplace_back(hru.subbasin(h));
    for (std::int32_t k = 1; k <= plantings; ++k) {
      values.emplace_back(s.plant_db_record.CPNM(p.plant_number(k, h)));
      values.emplace_back(p.average_yield(k, h));
      values.emplace_back(p.average_biomass(k, h));
    }
    out.write(first_file ? labelled : plain, values);
  }
}

// The properties and yearly means of every HRU.
void write_hru_statistics(OutputFile& out, const ModelState& s) {
  static const Form title("(/,T5,'HRU STATISTICS',/,/,T17,'AVE ANNUAL VALUES',/)");
  static const Form columns(
      "(3X,'HRU',T8,' SUB',T14,'SOIL',T25,'AREAkm2',T36,'CN',T43,'AWCmm',T51,'USLE_LS',T60,"
      "'IRRmm',T67,'AUTONkh ',T75,'AUTOPkh ',T84,'MIXEF',T90,'PRECmm',T97,'SURQGENmm',T109,"
      "'GWQmm',T118,'ETmm',T125,'SEDth ',T132,'NO3kgh ',T140,'ORGNkgh ',T148,'BIOMth',T157,"
      "'YLDth',T164,'SURQmm')");
  // The row takes 21 values: HRU, subbasin, soil name, area and 17 reals in F8.2. The list below
  // is matched to this form and to the column heading by position alone, so a column added or
  // moved has to change in all three.
  static const Form row("(I7,I4,3X,A8,3X,E8.3,17F8.2)");
  out.write(title, {});
  out.write(columns, {});
  const hru_state& h = s.hru_state;
  const hru_output_sums& sums = s.hru_output_sums;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    // Reads one yearly mean of this HRU, scaled before by average_hru_sums. Two columns add two
    // elements: GWQmm is groundwater plus lateral flow, and NO3kgh is the nitrate in surface
    // runoff plus that in lateral flow.
    const auto run = [&](int e) { return sums.run(e, j); };
    out.write(row, {j,
                    h.subbasin(j),
                    h.SoilName(j),
                    h.area_km2(j),
                    h.CN2(j),
                    h.ProfileAWC(j),
                    h.USLE_LS(j),
                    run(hv::irr_mm),
                    run(hv::nauto_kg_ha),
                    run(hv::pauto_kg_ha),
                    h.MIXEF(j),
                    run(hv::precip_mm),
                    run(hv::surq_gen_mm),
                    run(hv::gw_q_mm) + run(hv::latq_gen_mm),
                    run(hv::et_mm),
                    run(hv::syld_t_ha),
                    run(hv::nsurq_kg_ha) + run(hv::nlatq_kg_ha),
                    run(hv::orgn_kg_ha),
                    sums.biomass_run_t_ha(j),
                    sums.yield_run_t_ha(j),
                    run(hv::surq_cnt_mm)});
  }
}

// The mean climate and yields of each calendar month.
void write_monthly_basin_values(OutputFile& out, const ModelState& s) {
  static const Form header(
      "(/,/,/,T17,'AVE MONTHLY BASIN VALUES',/,T20,'SNOW',T46,'WATER',T66,'SED',/,T3,'MON',T11,"
      "'RAIN',T20,'FALL',T27,'SURF Q',T37,'LAT Q',T46,'YIELD',T58,'ET',T64,'YIELD',T75,'PET',/,"
      "T11,'(MM)',T20,'(MM)',T29,'(MM)',T38,'(MM)',T47,'(MM)',T56,'(MM)',T63,'(T/HA)',T74,"
      "'(MM)')");
  // The form has room for 14 reals; with fewer values the line ends after the last one given.
  static const Form row("(I5,14F9.2)");
  out.write(header, {});
  const Table<double, 2>& climate = s.watershed_sums.monthly_climate;
  // Element 0 is the month and elements 1 to count are the climate quantities, so a column index
  // of the climate table is also the position in the row. Their order has to be that of the
  // heading, from rain to PET.
  std::array<FormValue, monthly_climate_vars::count + 1> values{0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::int32_t m = 1; m <= 12; ++m) {
    values[0] = FormValue(m);
    for (int c = 1; c <= monthly_climate_vars::count; ++c) values[c] = FormValue(climate(m, c));
    out.write(row, values);
  }
}

void write_stress_days(OutputFile& out, const watershed_sums& w) {
  static const Form block(
      "(/,T5,' AVE ANNUAL BASIN STRESS DAYS',/,T15,' WATER STRESS DAYS = ',F8.2,/,T15,"
      "' TEMPERATURE STRESS DAYS = ',F8.2,/,T15,' NITROGEN STRESS DAYS = ',F8.2,/,T15,"
      "' PHOSPHORUS STRESS DAYS = ',F8.2,/,T15,' AERATION STRESS DAYS = ',F8.2)");
  out.write(block, {w.water_stress_days, w.temperature_stress_days, w.nitrogen_stress_days,
                    w.phosphorus_stress_days, w.aeration_stress_days});
}

// The yearly water balance of the watershed and of its impounded water.
void write_water_balance(OutputFile& out, const watershed_sums& w) {
  static const Form block(
      "(T10,'AVE ANNUAL BASIN VALUES',/,/,T15,'PRECIP = ',F8.1,' MM',/,T15,'SNOW FALL =',F8.2,"
      "' MM',/,T15,'SNOW MELT = ',F8.2,' MM',/,T15,'SUBLIMATION = ',F8.2,' MM',/,T15,"
      "'SURFACE RUNOFF Q = ',F8.2,' MM',/,T15,'LATERAL SOIL Q =',F8.2,' MM',/,T15,'TILE Q = ',"
      "F8.2,' MM',/,T15,'GROUNDWATER (SHAL AQ) Q = ',F8.2,' MM',/,T15,"
      "'GROUNDWATER (DEEP AQ) Q = ',F8.2,' MM',/,T15,'REVAP (SHAL AQ => SOIL/PLANTS) =',F8.2,"
      "' MM',/,T15,'DEEP AQ RECHARGE = ',F8.2,' MM',/,T15,'TOTAL AQ RECHARGE =',F8.2,' MM',/,"
      "T15,'TOTAL WATER YLD = ',F8.2,' MM',/,T15,'PERCOLATION OUT OF SOIL =',F8.2,' MM',/,T15,"
      "'ET = ',F8.1,' MM',/,T15,'PET = ',F8.1,'MM',/,T15,'TRANSMISSION LOSSES = ',F8.2,' MM',/,"
      "T15,'SEPTIC INFLOW = ',F8.2,' MM',/,T15,'TOTAL SEDIMENT LOADING =  ',F8.2,' T/HA')");
  static const Form impounded(
      "(T15,'TILE FROM IMPOUNDED WATER =  ',F8.3,' (MM)',/,T15,"
      "'EVAPORATION FROM IMPOUNDED WATER =  ',F8.3,' (MM)',/,T15,"
      "'SEEPAGE INTO SOIL FROM IMPOUNDED WATER = ',F8.3,' (MM)',/,T15,"
      "'OVERFLOW FROM IMPOUNDED WATER = ',F8.3,' (MM)')");
  const Table<double, 1>& run = w.run;
  // Nineteen values for nineteen labels, matched by position. septic_inflow is the one value from
  // outside the run table; average_septic_totals scales it, which is why that step has to come
  // before the final summary.
  out.write(block,
            {run(wv::precip_mm), run(wv::snowfall_mm), run(wv::snowmelt_mm),
             run(wv::sublimation_mm), run(wv::surq_mm), run(wv::latq_mm), run(wv::qtile_mm),
             run(wv::gw_q_mm), run(wv::gw_q_deep_mm), run(wv::revap_mm), run(wv::deep_rchg_mm),
             run(wv::rchg_mm), run(wv::wyld_mm), run(wv::perc_mm), run(wv::et_mm), run(wv::pet_mm),
             run(wv::tloss_mm), w.septic_inflow, run(wv::sed_t)});
  // The form sets the order tile, evaporation, seepage, overflow, which differs from the order of
  // the same fields in average_watershed_scalars.
  out.write(impounded, {w.tile_from_impounded_water, w.evaporation_from_impounded_water,
                        w.seepage_into_soil_from_impounded_water, w.overflow_from_impounded_water});
}

// The yearly nutrient yields, flows and fertiliser of the watershed and its
// soil stocks at the start and the end of the run.
void write_nutrient_balance(OutputFile& out, const watershed_sums& w) {
  static const Form title("(T15,'AVE ANNUAL BASIN VALUES')");
  static const Form nutrients(
      "(/,/,T15,'NUTRIENTS',/,T20,'ORGANIC N =  ',F8.3,' (KG/HA)',/,T20,'ORGANIC P =  ',F8.3,"
      "' (KG/HA)',/,T20,'NO3 YIELD (SQ) =  ',F8.3,' (KG/HA)',/,T20,'NO3 YIELD (LAT) = ',F8.3,"
      "' (KG/HA)',/,T20,'NO3 YIELD (TILE) = ',F10.3,' (KG/HA)',/,T20,'SOLP YIELD (TILE) = ',"
      "F8.3,'(KG/HA)',/,T20,'SOLP YIELD (SURF INLET RISER) = ',F8.3,' (KG/HA)',/,T20,"
      "'SOL P YIELD = ',F8.3,' (KG/HA)',/,T20,'NO3 LEACHED =  ',F8.3,' (KG/HA)',/,T20,"
      "'P LEACHED =  ',F8.3,' (KG/HA)',/,T20,'N UPTAKE =  ',F8.3,' (KG/HA)',/,T20,"
      "'P UPTAKE = ',F8.3,' (KG/HA)',/,T20,'NO3 YIELD (GWQ) =  ',F8.3,' (KG/HA)')");
  static const Form flows(
      "(T20,'ACTIVE TO SOLUTION P FLOW =  ',F12.3,' (KG/HA)',/,T20,"
      "'ACTIVE TO STABLE P FLOW =  ',F12.3,' (KG/HA)',/,T20,'N FERTILIZER APPLIED = ',F9.3,"
      "' (KG/HA)',/,T20,'P FERTILIZER APPLIED = ',F9.3,' (KG/HA)',/,T20,'N FIXATION = ',F9.3,"
      "' (KG/HA)',/,T20,'DENITRIFICATION = ',F9.3,' (KG/HA)')");
  static const Form mineralisation(
      "(T20,'HUMUS MIN ON ACTIVE ORG N =  ',F8.3,' (KG/HA)',/,T20,'ACTIVE TO STABLE ORG N =  ',"
      "F8.3,' (KG/HA)',/,T20,'HUMUS MIN ON ACTIVE ORG P = ',F8.3,' (KG/HA)',/,T20,"
      "'MIN FROM FRESH ORG N = ',F8.3,' (KG/HA)',/,T20,'MIN FROM FRESH ORG P = ',F8.3,"
      "' (KG/HA)')");
  static const Form stocks(
      "(T20,'NO3 IN RAINFALL =  ',F10.3,' (KG/HA)',/,T20,'INITIAL NO3 IN SOIL =  ',F10.3,"
      "' (KG/HA)',/,T20,'FINAL NO3 IN SOIL =  ',F12.3,' (KG/HA)',/,T20,"
      "'INITIAL ORG N IN SOIL =  ',F10.3,' (KG/HA)',/,T20,'FINAL ORG N IN SOIL =  ',F12.3,"
      "' (KG/HA)',/,T20,'INITIAL MIN P IN SOIL =  ',F10.3,' (KG/HA)',/,T20,"
      "'FINAL MIN P IN SOIL =  ',F12.3,' (KG/HA)',/,T20,'INITIAL ORG P IN SOIL =  ',F10.3,"
      "' (KG/HA)',/,T20,'FINAL ORG P IN SOIL =  ',F10.3,' (KG/HA)',/,T20,'NO3 IN FERT =  ',F8.3,"
      "' (KG/HA)',/,T20,'AMMONIA IN FERT =  ',F8.3,' (KG/HA)',/,T20,'ORG N IN FERT =  ',F8.3,"
      "' (KG/HA)',/,T20,'MINERAL P IN FERT =  ',F8.3,' (KG/HA)',/,T20,'ORG P IN FERT =  ',F8.3,"
      "' (KG/HA)',/,T20,'N REMOVED IN YIELD =  ',F8.3,' (KG/HA)',/,T20,"
      "'P REMOVED IN YIELD =  ',F8.3,' (KG/HA)',/,T20,'AMMONIA VOLATILIZATION =  ',F8.3,"
      "' (KG/HA)',/,T20,'AMMONIA NITRIFICATION = ',F10.3,' (KG/HA)',/,T20,"
      "'NO3 EVAP-LAYER 2 TO 1 = ',F8.3)");
  const Table<double, 1>& run = w.run;
  out.write(title, {});
  out.write(nutrients, {run(wv::orgn_kg_ha), run(wv::orgp_kg_ha), run(wv::no3_surq_kg_ha),
                        run(wv::no3_latq_kg_ha), run(wv::no3_tile_kg_ha), w.solp_yield_tile,
                        w.solp_yield_surf_inlet_riser, run(wv::solp_kg_ha), run(wv::no3_perc_kg_ha),
                        w.p_leached, run(wv::n_uptake_kg_ha), w.p_uptake, run(wv::no3_gw_kg_ha)});
  out.write(flows, {w.active_to_solution_p_flow, w.active_to_stable_p_flow, w.n_fertilizer_applied,
                    w.p_fertilizer_applied, w.n_fixation, w.denitrification});
  out.write(mineralisation,
            {w.humus_min_on_active_org_n, w.active_to_stable_org_n, w.humus_min_on_active_org_p,
             w.min_from_fresh_org_n, w.min_from_fresh_org_p});
  // Stocks and yearly flows share this block: the initial and final soil contents are amounts at
  // one moment and are not divided by the years, while the other values are.
  out.write(stocks, {w.no3_in_rainfall, w.initial_no3_in_soil, w.final_no3_in_soil,
                     w.initial_org_n_in_soil, w.final_org_n_in_soil, w.initial_min_p_in_soil,
                     w.final_min_p_in_soil, w.initial_org_p_in_soil, w.final_org_p_in_soil,
                     w.no3_in_fert, w.ammonia_in_fert, w.org_n_in_fert, w.mineral_p_in_fert,
                     w.org_p_in_fert, w.n_removed_in_yield, w.p_removed_in_yield,
                     w.ammonia_volatilization, w.ammonia_nitrification, w.no3_evap_layer_2_to_1});
}

void write_bacteria_balance(OutputFile& out, const watershed_sums& w) {
  static const Form block(
      "(/,T20,'DIE-GRO P Q =  ',F12.1,' (No/M2)',/,T20,'DIE-GRO LP Q =  ',F12.1,' (No/M2)',/,"
      "T20,'DIE-GRO P SED = ',F12.1,' (No/M2)',/,T20,'DIE-GRO LP SED = ',F12.1,' (No/M2)',/,T20,"
      "'BACT P RUNOFF = ',F12.1,' (No/M2)',/,T20,'BACT LP RUNOFF = ',F12.1,' (No/M2)',/,T20,"
      "'BACT P SEDIMENT = ',F12.1,' (No/M2)',/,T20,'BACT LP SEDIMENT = ',F12.1,' (No/M2)',/,"
      "T20,'BACT P INCORP = ',F12.1,' (No/M2)',/,T20,'BACT LP INCORP = ',F12.1,' (No/M2)',/)");
  out.write(block, {w.die_gro_p_q, w.die_gro_lp_q, w.die_gro_p_sed, w.die_gro_lp_sed,
                    w.bact_p_runoff, w.bact_lp_runoff, w.bact_p_sediment, w.bact_lp_sediment,
                    w.bact_p_incorp, w.bact_lp_incorp});
}

void write_septic_loads(OutputFile& out, const watershed_sums& w) {
  static const Form block(
      "(T20,'NITRATE SEPTIC = ',F12.2,' (kg/ha)',/,T20,'AMMONIA SEPTIC = ',F12.2,' (kg/ha)',/,"
      "T20,'ORG N SEPTIC = ',F12.2,' (kg/ha)',/,T20,'FRESH ORGN SEPTIC = ',F12.2,' (kg/ha)',/,"
      "T20,'ORG P SEPTIC = ',F12.2,' (kg/ha)',/,T20,'FRESH ORGP SEPTIC = ',F12.2,' (kg/ha)',/,"
      "T20,'SOL P SEPTIC = ',F12.2,' (kg/ha)',/,T20,'BOD SEPTIC = ',F12.2,' (kg/ha)')");
  out.write(block, {w.nitrate_septic, w.ammonia_septic, w.org_n_septic, w.fresh_orgn_septic,
                    w.org_p_septic, w.fresh_orgp_septic, w.sol_p_septic, w.bod_septic});
}

// Covers the eight loads that write_septic_loads prints and the inflow line of the water balance.
// No other averaging helper touches these fields, so leaving this step out would print run totals.
void average_septic_totals(ModelState& s, double per_year) {
  watershed_sums& w = s.watershed_sums;
  for (double* value :
       {&w.nitrate_septic, &w.ammonia_septic, &w.org_n_septic, &w.fresh_orgn_septic,
        &w.org_p_septic, &w.fresh_orgp_septic, &w.sol_p_septic, &w.bod_septic, &w.septic_inflow}) {
    *value *= per_year;
  }
}

}  // namespace

// Changes none of the sums, so the averages have to be in place before it is called, and a second
// call would print the same values again. The calls below set the order of the blocks in the file.
void write_basin_final_summary(ModelState& s) {
  OutputFile* out = watershed_output_file(s);
  if (out == nullptr) return;
  static const Form final_values("(T5,'FINAL VALUES',/)");
  const run_control& run = s.run_control;
  const watershed_sums& w = s.watershed_sums;
  // The first run's file labels the plant values and names the subbasin.
  const bool first_file = s.current_objects.run_index <= 1;
  // Four pages in all: this one, one that write_plant_values starts itself, and one before each of
  // the two balances. The bacteria and septic lines go on the page of the nutrients.
  write_page_start(*out, run);
  out->write(final_values, {});
  write_irrigation_block(*out, s);
  write_plant_values(*out, s, first_file);
  write_hru_statistics(*out, s);
  write_monthly_basin_values(*out, s);
  write_stress_days(*out, w);
  write_page_start(*out, run);
  write_water_balance(*out, w);
  write_page_start(*out, run);
  write_nutrient_balance(*out, w);
  write_bacteria_balance(*out, w);
  write_septic_loads(*out, w);
}

void write_pesticide_final_summary(ModelState& s) {
  static const Form block(
      "(/,'AVERAGE ANNUAL PESTICIDE SUMMARY DATA, PESTICIDE #',I3,': ',A16,/,T20,'APPLIED = ',"
      "F15.4,' mg/ha',/,T20,'DECAYED = ',F15.4,' mg/ha',/,T20,"
      "'IN SURFACE RUNOFF ENTERING STREAM (DISSOLVED) = ',F15.4,' mg/ha',/,T20,"
      "'IN SURFACE RUNOFF ENTERING STREAM (SORBED) = ',F15.4,' mg/ha',/,T20,"
      "'LEACHED OUT OF SOIL PROFILE = ',F15.4,' mg/ha',/,T20,"
      "'IN LATERAL FLOW ENTERING STREAM = ',F15.4,' mg/ha')");
  static const Form final_amounts(
      "(/,T20,'FINAL AMOUNT OF PESTICIDE ON PLANT = ',F15.4,' mg/ha',/,T20,"
      "'FINAL AMOUNT OF PESTICIDE IN GROUND = ',F15.4,' mg/ha')");
  // The amounts are converted inside the state and not in copies, so a second call for the same
  // run would multiply by a million again. They have to be yearly by then, which
  // average_entity_and_watershed_sums sees to.
  pesticide_in_use& used = s.pesticide_in_use;
  Table<double, 2>& loads = s.watershed_sums.pesticide_run;
  const hru_state& h = s.hru_state;
  const hru_pesticide_state& p = s.hru_pesticide_state;
  OutputFile* out = watershed_output_file(s);
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    // The leached and lateral loads and the applied and decayed amounts are
    // kept in kg/ha; the summary prints every amount in mg/ha.
    loads(k, leached_out_of_profile) *= mg_per_kg;
    loads(k, in_lateral_flow) *= mg_per_kg;
    used.applied_total(k) *= mg_per_kg;
    used.decayed_total(k) *= mg_per_kg;
    // The test stands after the conversion, so these amounts end in mg/ha whether or not a summary
    // file is open.
    if (out == nullptr) continue;
    // A pesticide counted in use that no reader gave a database number (its
    // operation lies past the end of the schedule) has no name: blank.
    const std::int32_t id = used.db_id(k);
    const auto& names = s.pesticide_db_record.name;
    const std::string_view name =
        id >= names.lower(0) && id <= names.upper(0) ? names(id).view() : std::string_view();
    out->write(block, {id, name, used.applied_total(k), used.decayed_total(k),
                       loads(k, dissolved_in_surface_runoff), loads(k, sorbed_in_surface_runoff),
                       loads(k, leached_out_of_profile), loads(k, in_lateral_flow)});
    // Amounts left at the end of the run, weighted by area: 0.002 kg/ha on the foliage of an HRU
    // with fraction 0.5 adds 0.001 kg/ha, printed as 1000 mg/ha.
    double on_plants = 0, in_soil = 0;
    for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
      if (h.pesticide_flag(j) != 1) continue;
      const double w = h.watershed_fraction(j);
      on_plants += p.foliar_amount_kg_ha(k, j) * w;
      for (std::int32_t l = 1; l <= h.layer_count(j); ++l) {
        // The indices here are pesticide, HRU, layer, whereas the tables of hru_layer_state take
        // the layer first and the HRU second.
        in_soil += p.layer_amount_kg_ha(k, j, l) * w;
      }
    }
    out->write(final_amounts, {on_plants * mg_per_kg, in_soil * mg_per_kg});
  }
}

void write_run_summaries(ModelState& s) {
  if (s.run_control.simulation_years <= 0) return;
  const double years = printed_year_count(printed_year_inputs(s));
  // With as many years skipped as simulated there is no printed year: returning here keeps 1.0 /
  // years from dividing by zero and leaves the sums unscaled.
  if (years <= 0) return;
  const double per_year = 1.0 / years;

  // A watershed without land has only its reach and sediment rows.
  if (s.watershed_constants.area_ha < single(1e-9f)) {
    // Just the reach sums are scaled on this path, and the return below skips the HRU averaging,
    // the command totals and the final summary.
    scale(s.reach_output_sums.run, per_year);
    if (s.run_control.print_frequency != print_code::daily) {
      write_reach_average_annual_output(s, years);
      write_sediment_average_annual_output(s, years);
    }
    return;
  }

  // The scaling that the average-annual rows depend on runs from here to the bacteria totals, each
  // step once; a writer moved up among these calls would print run totals.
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
  average_septic_totals(s, per_year);
  write_basin_final_summary(s);
  const simulation_clock& clock = s.simulation_clock;
  if (clock.forecast_active == 1 && clock.forecast_days > 0) write_forecast_record(s);
  write_septic_failure_table(s);
}

}  // namespace velk
