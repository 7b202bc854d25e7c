// The reservoir file of each reservoir, with its monthly and daily outflow files.

#include <array>
#include <cstdint>
#include <string>

#include "fileio/unit_numbers.h"
#include "input/optional_reads.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/rules/reservoir_rules.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Turns a flow in m3/s into a volume per day: 2 m3/s is 172800 m3 a day.
constexpr double seconds_per_day = 86400;

// Values of the file kept only while the reservoir is set up.
struct ReservoirFileValues {
  double median_diameter_um = 0;
  FixedText<13> monthly_outflow_file;
  // Kept because the name is checked only after the whole file has been read, when the file's own
  // line number has moved on. It stays 0 when the file ends before the name.
  long monthly_outflow_name_line = 0;
  FixedText<13> daily_outflow_file;
  long daily_outflow_name_line = 0;
};

// Six months of a monthly row, months first..first + 5 of reservoir n.
std::array<ListItem, 6> six_months(Table<double, 2>& t, int first, std::int32_t n) {
  return {t(first, n),     t(first + 1, n), t(first + 2, n),
          t(first + 3, n), t(first + 4, n), t(first + 5, n)};
}

// A block of twelve months takes four lines: one passed over, months 1 to 6, one passed over,
// months 7 to 12. If the file ends in between, the second half keeps its former values.
bool read_monthly_rows(OptionalReads& in, Table<double, 2>& t, std::int32_t n) {
  const std::array<ListItem, 6> first_half = six_months(t, 1, n);
  const std::array<ListItem, 6> second_half = six_months(t, 7, n);
  return in.skip_line() && in.values(first_half) && in.skip_line() && in.values(second_half);
}

// Every line optional: an end of file stops the reading.
void read_items(ModelState& s, OptionalReads& in, std::int32_t n, ReservoirFileValues& v) {
  reservoir_state& r = s.reservoir_state;
  const InputFile& file = in.file();
  if (!in.skip_line()) return;
  if (!in.values({r.subbasin(n)})) return;
  // Checked at once, while the file still stands on the line of this number. Values below 1 pass
  // here, and read_reservoir_file sets them to 1 afterwards.
  if (r.subbasin(n) >= 1) {
    require_table_index(file.name(), file.line_number(), "subbasin", r.subbasin(n), 1,
                        s.subbasin_state.area_km2.extent(0));
  }
  // The reading is split into three chains so that the line number of each file name can be taken
  // right after the name is read. The calls follow the line order of the file.
  const bool head = in.values({r.start_month(n)}) && in.values({r.start_year(n)}) &&
                    in.values({r.emergency_area_ha(n)}) && in.values({r.emergency_volume_m3(n)}) &&
                    in.values({r.principal_area_ha(n)}) && in.values({r.principal_volume_m3(n)}) &&
                    in.values({r.volume_m3(n)}) && in.values({r.sediment_t_m3(n)}) &&
                    in.values({r.equilibrium_sediment_t_m3(n)}) &&
                    in.values({v.median_diameter_um}) && in.values({r.bottom_conductivity(n)}) &&
                    in.values({r.outflow_method(n)}) && read_monthly_rows(in, r.max_outflow, n) &&
                    read_monthly_rows(in, r.min_outflow, n) &&
                    in.values({r.avg_release_m3_day(n)}) && in.name(v.monthly_outflow_file);
  if (!head) return;
  v.monthly_outflow_name_line = file.line_number();
  const bool middle = in.values({r.flood_season_first_month(n)}) &&
                      in.values({r.flood_season_last_month(n)}) && in.values({r.target_days(n)}) &&
                      read_monthly_rows(in, r.target_storage, n) && in.name(v.daily_outflow_file);
  if (!middle) return;
  v.daily_outflow_name_line = file.line_number();
  // The result is not needed, as nothing follows. release_steps_per_day and nutrient_method have
  // no reservoir index, so all reservoirs share them and the last file that gives them decides.
  read_monthly_rows(in, r.water_use, n) && in.values({r.water_use_return_fraction(n)}) &&
      in.values({r.evaporation_coef(n)}) && in.values({r.min_release(n)}) &&
      in.values({r.target_fraction(n)}) && in.values({r.release_steps_per_day}) &&
      in.values({r.weir_factor_1(n)}) && in.values({r.weir_factor_2(n)}) &&
      in.values({r.weir_factor_3(n)}) && in.values({r.stage_area_coef(n)}) &&
      in.values({r.stage_volume_linear(n)}) && in.values({r.stage_volume_quadratic(n)}) &&
      in.values({r.nutrient_method});
}

// A name read from the reservoir file, lower-cased, left-adjusted and checked.
std::string outflow_file_name(FixedText<13> name, const InputFile& from, long line,
                              const char* method) {
  lowercase_and_left_adjust(name);
  const std::string plain(name.trimmed());
  if (plain.empty()) {
    throw FileLayerError(from.name(), line,
                         std::string("outflow method ") + method + " needs the name of its " +
                             (method[0] == '1' ? "monthly" : "daily") + " outflow file");
  }
  check_plain_file_name(plain, from.name(), line);
  return plain;
}

// The warning of a monthly outflow file that ends after `complete` years of a
// run of `simulated` years.
void warn_of_missing_years(ModelState& s, const InputFile& file, std::int32_t complete,
                           std::int32_t simulated) {
  // Looks up where the number of years was read, so the warning can name that line. When no source
  // is recorded the text stays empty and drops out of the message.
  std::string years_at;
  for (const InputSources::DimensionSource& d : s.input_sources.dimension_sources()) {
    if (d.dimension != &model_dimensions::year_dim) continue;
    years_at = " (" + d.where.file + " line " + std::to_string(d.where.line) + ")";
  }
  warn_of_early_end(
      s, file, "the run's " + counted(simulated, "simulated year", "simulated years") + years_at,
      simulated, counted(simulated, "year", "years") + " of monthly outflow",
      ", and it holds " + std::to_string(complete) +
          "; the months it does not give take an outflow of 0");
}

// Method 1: the measured monthly outflow of every simulated year, m3/s.
void read_monthly_outflow_file(ModelState& s, std::int32_t n, const std::string& name) {
  InputFile& file = s.units.open_input(monthly_outflow_unit, name);
  // The first line is not data, and the rows are read from the second line on.
  file.read_line();
  Table<double, 3>& outflow = s.reservoir_state.measured_monthly_outflow;
  // Up to two rows more than the simulated years are read, so the third extent of the table must
  // hold them as well.
  const std::int32_t years = s.run_control.simulation_years + 2;
  require_within_extent(file.name(), 0, "years of measured outflow", years, outflow.extent(2));
  for (std::int32_t y = 1; y <= years; ++y) {
    // Set to 0 anew for each row, so that months the file does not give cannot repeat those of the
    // year before.
    std::array<double, 12> month{};
    const ReadStatus status =
        file.try_read_list({month[0], month[1], month[2], month[3], month[4], month[5], month[6],
                            month[7], month[8], month[9], month[10], month[11]});
    // Stored before the status is tested, so a last row that breaks off keeps the months it does
    // give.
    for (int m = 1; m <= 12; ++m) outflow(n, m, y) = month[m - 1] * seconds_per_day;
    if (status != ReadStatus::end_of_file) continue;
    // A file of fewer years than the run leaves the months it does not give
    // at 0: said, as it is no value the user wrote.
    const std::int32_t simulated = s.run_control.simulation_years;
    // A run of 3 years asks for 5 rows. An end of file in row 3 means 2 complete years and is
    // warned of; an end in row 4 or 5 costs the run nothing and passes silently.
    if (y <= simulated) warn_of_missing_years(s, file, y - 1, simulated);
    break;
  }
  s.units.close(monthly_outflow_unit);
}

}  // namespace

// The reservoir number arrives in simulation_clock.day, which the routing reader sets before the
// call. Values are read in the units of the file, then given defaults, then converted; most later
// steps use converted values, so the order matters.
void read_reservoir_file(ModelState& s) {
  InputFile& file = s.units.input(reservoir_file_unit);
  const std::int32_t n = s.simulation_clock.day;
  reservoir_state& r = s.reservoir_state;
  const NumberSource source = object_number_source(s.units, file);
  require_table_index(source.file, source.line, "reservoir number", n, 1, r.volume_m3.extent(0));

  ReservoirFileValues v;
  OptionalReads in(file);
  read_items(s, in, n, v);

  if (r.subbasin(n) < 1) r.subbasin(n) = 1;
  if (r.target_days(n) < 1) r.target_days(n) = 15;
  // Kept in a local because both the settling velocity and the settling decay below need it.
  const double d = reservoir_median_diameter_um(v.median_diameter_um);
  if (r.release_steps_per_day < 1) r.release_steps_per_day = 24;

  if (r.weir_factor_1(n) <= 0) r.weir_factor_1(n) = 1;
  if (r.weir_factor_2(n) <= 0) r.weir_factor_2(n) = 150000;
  if (r.weir_factor_3(n) <= 0) r.weir_factor_3(n) = 2;
  if (r.stage_area_coef(n) <= 0) r.stage_area_coef(n) = 1;
  if (r.stage_volume_linear(n) <= 0) r.stage_volume_linear(n) = 1.75;
  if (r.stage_volume_quadratic(n) <= 0) r.stage_volume_quadratic(n) = 1;

  // The adjusted points replace the four values read. This has to come before the target and the
  // minimum release are scaled by the principal volume, and before the surface area relation is
  // fitted.
  const SpillwayPoints points =
      reservoir_spillway_points(r.principal_volume_m3(n), r.emergency_volume_m3(n),
                                r.principal_area_ha(n), r.emergency_area_ha(n));
  r.principal_volume_m3(n) = points.principal_volume_m3;
  r.emergency_volume_m3(n) = points.emergency_volume_m3;
  r.principal_area_ha(n) = points.principal_area_ha;
  r.emergency_area_ha(n) = points.emergency_area_ha;

  if (r.evaporation_coef(n) <= 0) r.evaporation_coef(n) = single(0.6f);

  if (r.volume_m3(n) < 0) r.volume_m3(n) = 0;
  // The file gives volumes in units of 10000 m3: 25 becomes 250000 m3.
  r.volume_m3(n) *= 10000;
  r.avg_release_m3_day(n) *= seconds_per_day;

  // Sediment, mg/L to t/m3; all of the initial sediment is silt.
  r.sediment_t_m3(n) *= single(1e-6f);
  // Copied after the conversion above, so silt is in t/m3 too: 2000 mg/L is 0.002 t/m3. With the
  // other classes at 0, the size classes add up to the total.
  r.silt_t_m3(n) = r.sediment_t_m3(n);
  r.sand_t_m3(n) = 0;
  r.clay_t_m3(n) = 0;
  r.small_aggregate_t_m3(n) = 0;
  r.large_aggregate_t_m3(n) = 0;
  r.gravel_t_m3(n) = 0;
  r.equilibrium_sediment_t_m3(n) *= single(1e-6f);
  r.settling_velocity(n) = reservoir_settling_velocity(d);

  for (int m = 1; m <= 12; ++m) {
    r.water_use(m, n) *= 10000;
    r.target_storage(m, n) *= 10000;
    r.max_outflow(m, n) *= seconds_per_day;
    r.min_outflow(m, n) *= seconds_per_day;
  }

  // The default is set first, because the next line turns the fraction into a volume in place.
  // From there on target_fraction holds a volume: 0.8 of a principal volume of 500000 gives
  // 400000. min_release is scaled the same way.
  if (r.target_fraction(n) < single(1e-6f)) r.target_fraction(n) = 1;
  r.target_fraction(n) *= r.principal_volume_m3(n);
  r.min_release(n) *= r.principal_volume_m3(n);

  if (r.outflow_method(n) == 3) {
    const std::string name =
        outflow_file_name(v.daily_outflow_file, file, v.daily_outflow_name_line, "3");
    // The first line is passed over and the unit is not closed here. Each reservoir has its own
    // unit, so several such files can be open together.
    s.units.open_input(reservoir_daily_outflow_unit(n), name).read_line();
  }

  s.watershed_sums.reservoir_files_read += 1;
  s.watershed_sums.initial_reservoir_volume += r.volume_m3(n);
  // Needs both converted values: 250000 m3 at 0.002 t/m3 adds 500 t.
  s.watershed_sums.initial_reservoir_sediment += r.volume_m3(n) * r.sediment_t_m3(n);

  const SurfaceAreaRelation relation = reservoir_surface_area_relation(points);
  r.area_coef(n) = relation.coef;
  r.area_exp(n) = relation.exp;

  // With the routing option at 0 the step count is passed as 0 rather than the steps of a day.
  const int steps =
      s.basin_parameters.rainfall_runoff_routing_option != 0 ? s.model_dimensions.steps_per_day : 0;
  r.settling_decay(n) = reservoir_settling_decay(d, steps);

  if (r.outflow_method(n) == 1) {
    const std::string name =
        outflow_file_name(v.monthly_outflow_file, file, v.monthly_outflow_name_line, "1");
    read_monthly_outflow_file(s, n, name);
  }
  // Closed last, because the checks of the outflow file names above still take the file's name for
  // their messages.
  s.units.close(reservoir_file_unit);
}

}  // namespace velk
