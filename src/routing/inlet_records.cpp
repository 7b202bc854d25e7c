/*
 * Puts the loads of a point-source record into one storage location, as day totals and, in
 * sub-daily runs, as step amounts. The current command gives the location and the record number.
 * Records come either from tables in the state (constant, annual, monthly) or line by line from
 * open files (daily, sub-daily, dated events), so the file loaders depend on being called in day
 * order. First-read flags and a one-event buffer in the state carry the reading position from one
 * call to the next. Each loader clears the location first, and the values then pass through one
 * fixed record order that is mapped to the columns of the store.
 */
#include "routing/inlet_records.h"

#include <array>

#include "fileio/unit_numbers.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

using RecordValues = std::array<double, routed_vars::save_file_order.size()>;
// Positions within a record, counted from 0. They are not column numbers of the store;
// save_file_order translates a position into its column.
constexpr std::size_t record_water = 0;
constexpr std::size_t record_sediment = 1;
constexpr int salt_count = 10;

// Clears all routed values of location l, by day and by step.
void clear_location(ModelState& s, std::int32_t l) {
  // Clearing has to come first: the sub-daily loader adds onto the day totals, and the dated
  // loader writes nothing on a day without an event, which must then read as zero.
  hydrograph_store& h = s.hydrograph_store;
  for (int c = 1; c <= routed_vars::count; ++c) h.loads(c, l) = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    for (int c = 1; c <= routed_vars::count; ++c) h.step_loads(c, l, k) = 0;
  }
}

// Day values of a record: the 18 values into their columns, all sediment as silt.
void set_day_values(ModelState& s, std::int32_t l, const RecordValues& v) {
  Table<double, 2>& loads = s.hydrograph_store.loads;
  for (std::size_t i = 0; i < v.size(); ++i) loads(routed_vars::save_file_order[i], l) = v[i];
  loads(routed_vars::silt_t, l) = v[record_sediment];
}

bool is_subdaily_run(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0 &&
         s.model_dimensions.steps_per_day >= 1;
}

// Spreads the record's day values evenly over the sub-daily steps.
void split_into_steps(ModelState& s, std::int32_t l, const RecordValues& v) {
  // The test also guarantees at least one step, so the divisions by steps below cannot divide by
  // zero.
  if (!is_subdaily_run(s)) return;
  hydrograph_store& h = s.hydrograph_store;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
  for (std::int32_t k = 1; k <= steps; ++k) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      h.step_loads(routed_vars::save_file_order[i], l, k) = v[i] / steps;
    }
    // The step's water volume in m3 becomes a flow in m3/s. For example 86400 m3 over 24 steps of
    // 1 hour gives 3600 m3 per step, and 3600 / 3600 / 1 = 1 m3/s.
    h.step_flow_ring(k, l, today) = v[record_water] / steps / 3600 / s.run_control.time_step_hours;
  }
}

void load_record_values(ModelState& s, const RecordValues& v) {
  const std::int32_t l = s.current_command.ic;
  clear_location(s, l);
  set_day_values(s, l, v);
  split_into_steps(s, l, v);
}

// One free-format data line: day, year, optionally a step number, the 18
// values and optionally ten salt concentrations.
struct RecordLine {
  std::int32_t day = 0;
  std::int32_t year = 0;
  std::int32_t step = 0;
  RecordValues values{};
  std::array<float, salt_count> salts{};
};

// The order of the targets is the order of the fields on the line. The step layout is tested
// first, so with both flags set the salts would be neither read nor zeroed; the callers here set
// at most one.
void read_record_line(InputFile& file, RecordLine& line, bool with_step, bool with_salts) {
  RecordValues& v = line.values;
  std::array<float, salt_count>& c = line.salts;
  if (with_step) {
    file.read_list({line.day, line.year, line.step, v[0],  v[1],  v[2],  v[3],
                    v[4],     v[5],      v[6],      v[7],  v[8],  v[9],  v[10],
                    v[11],    v[12],     v[13],     v[14], v[15], v[16], v[17]});
  } else if (with_salts) {
    file.read_list({line.day, line.year, v[0],  v[1],  v[2],  v[3],  v[4],  v[5],  v[6],  v[7],
                    v[8],     v[9],      v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17],
                    c[0],     c[1],      c[2],  c[3],  c[4],  c[5],  c[6],  c[7],  c[8],  c[9]});
  } else {
    file.read_list({line.day, line.year, v[0],  v[1],  v[2],  v[3],  v[4],  v[5],  v[6],  v[7],
                    v[8],     v[9],      v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17]});
  }
  if (!with_salts) c.fill(0);
}

// On a file's first use skips to the line of the run's first day (or the
// first line carrying no date); afterwards takes the next line.
void read_day_line(ModelState& s, InputFile& file, std::int32_t& first_read, RecordLine& line,
                   bool with_step, bool with_salts) {
  // first_read refers to the flag in the state, so clearing it here lasts for later calls. The
  // matching line stays in line and serves the current call.
  if (first_read != 0) {
    first_read = 0;
    for (;;) {
      read_record_line(file, line, with_step, with_salts);
      const bool dated_today = line.year == s.simulation_clock.calendar_year &&
                               line.day == s.simulation_clock.year_first_day;
      // A line with day 0 and year 0 ends the search at once, which lets a file without dates
      // start from its first line.
      if (dated_today || line.day + line.year <= 0) return;
    }
  }
  // Dates are not compared any more from here on, so the file needs its lines in sequence without
  // gaps: a missing day would shift the lines after it.
  read_record_line(file, line, with_step, with_salts);
}

}  // namespace

// The values must stand in the order of save_file_order, with water first and sediment second,
// because later steps pick them by position. A value left out would shift the ones behind it and
// leave zeros at the end.
void load_constant_records(ModelState& s) {
  const point_source_record& p = s.point_source_record;
  const std::int32_t n = s.current_command.inum1;
  load_record_values(
      s, {p.constant_water_m3(n), p.constant_sed_t(n), p.constant_orgn_kg(n), p.constant_orgp_kg(n),
          p.constant_no3_kg(n), p.constant_nh3_kg(n), p.constant_no2_kg(n), p.constant_minp_kg(n),
          p.constant_cbod_kg(n), p.constant_disox_kg(n), p.constant_chla_kg(n),
          p.constant_solpst_mg(n), p.constant_sorpst_mg(n), p.constant_bactp_ct(n),
          p.constant_bactlp_ct(n), p.constant_cmetal1_kg(n), p.constant_cmetal2_kg(n),
          p.constant_cmetal3_kg(n)});
}

void load_annual_records(ModelState& s) {
  const point_source_record& p = s.point_source_record;
  const std::int32_t n = s.current_command.inum1;
  const std::int32_t y = s.simulation_clock.year_index;
  load_record_values(
      s, {p.annual_water_m3(n, y), p.annual_sed_t(n, y), p.annual_orgn_kg(n, y),
          p.annual_orgp_kg(n, y), p.annual_no3_kg(n, y), p.annual_nh3_kg(n, y),
          p.annual_no2_kg(n, y), p.annual_minp_kg(n, y), p.annual_cbod_kg(n, y),
          p.annual_disox_kg(n, y), p.annual_chla_kg(n, y), p.annual_solpst_mg(n, y),
          p.annual_sorpst_mg(n, y), p.annual_bactp_ct(n, y), p.annual_bactlp_ct(n, y),
          p.annual_cmetal1_kg(n, y), p.annual_cmetal2_kg(n, y), p.annual_cmetal3_kg(n, y)});
}

// The month's value is taken as the load of one day and put in unchanged on each call; it is not
// divided by the days of the month.
void load_monthly_records(ModelState& s) {
  const point_source_record& p = s.point_source_record;
  const std::int32_t n = s.current_command.inum1;
  const std::int32_t y = s.simulation_clock.year_index;
  const std::int32_t m = s.simulation_clock.month;
  load_record_values(
      s, {p.monthly_water_m3(n, y, m), p.monthly_sed_t(n, y, m), p.monthly_orgn_kg(n, y, m),
          p.monthly_orgp_kg(n, y, m), p.monthly_no3_kg(n, y, m), p.monthly_nh3_kg(n, y, m),
          p.monthly_no2_kg(n, y, m), p.monthly_minp_kg(n, y, m), p.monthly_cbod_kg(n, y, m),
          p.monthly_disox_kg(n, y, m), p.monthly_chla_kg(n, y, m), p.monthly_solpst_mg(n, y, m),
          p.monthly_sorpst_mg(n, y, m), p.monthly_bactp_ct(n, y, m), p.monthly_bactlp_ct(n, y, m),
          p.monthly_cmetal1_kg(n, y, m), p.monthly_cmetal2_kg(n, y, m),
          p.monthly_cmetal3_kg(n, y, m)});
}

void load_daily_records(ModelState& s) {
  const std::int32_t l = s.current_command.ic;
  const std::int32_t n = s.current_command.inum1;
  clear_location(s, l);
  InputFile& file = s.units.input(record_file_unit(RecordFile::daily, n));
  // The layout flag has no record index, so one setting holds for the daily files of all record
  // numbers.
  const bool with_salts = s.point_source_record.daily_layout_flag != 0;
  RecordLine line;
  read_day_line(s, file, s.point_source_record.daily_first_read(n), line, false, with_salts);
  set_day_values(s, l, line.values);
  // Salt concentrations in mg/L times the water in m3 give kg.
  const double water_m3 = line.values[record_water];
  // The ten salts take consecutive columns starting at salt1. At 500 mg/L in 2000 m3, 500 * 0.001
  // * 2000 = 1000 kg.
  for (int i = 1; i <= salt_count; ++i) {
    s.hydrograph_store.loads(routed_vars::salt1 + i - 1, l) = line.salts[i - 1] * 0.001 * water_m3;
  }
  split_into_steps(s, l, line.values);
}

void load_subdaily_records(ModelState& s) {
  const std::int32_t l = s.current_command.ic;
  const std::int32_t n = s.current_command.inum1;
  clear_location(s, l);
  hydrograph_store& h = s.hydrograph_store;
  InputFile& file = s.units.input(record_file_unit(RecordFile::subdaily, n));
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
  RecordLine line;
  // Lines go to the steps by their order in the file. On the first use, step 1 searches for the
  // starting date and the following steps take the lines after it.
  for (std::int32_t k = 1; k <= steps; ++k) {
    read_day_line(s, file, s.point_source_record.subdaily_first_read(n), line, true, false);
    for (std::size_t i = 0; i < line.values.size(); ++i) {
      const int c = routed_vars::save_file_order[i];
      h.step_loads(c, l, k) = line.values[i];
      // The day total is the sum of the steps, the reverse of split_into_steps, where the steps
      // are derived from the day.
      h.loads(c, l) += line.values[i];
    }
    h.loads(routed_vars::silt_t, l) += line.values[record_sediment];
    h.step_flow_ring(k, l, today) =
        h.step_loads(routed_vars::water_m3, l, k) / (3600 * s.run_control.time_step_hours);
  }
}

void load_dated_event_records(ModelState& s) {
  const std::int32_t l = s.current_command.ic;
  const std::int32_t n = s.current_command.inum1;
  clear_location(s, l);
  point_source_record& p = s.point_source_record;
  const simulation_clock& clock = s.simulation_clock;
  InputFile& file = s.units.input(record_file_unit(RecordFile::dated, n));
  // The event is read straight into the state because it must outlast the call: an event of day
  // 120 read on day 100 waits there until day 120 comes.
  auto read_event = [&] {
    file.read_list({p.dated_day(n), p.dated_year(n), p.dated_flow(n), p.dated_sediment(n),
                    p.dated_organic_n(n), p.dated_organic_p(n), p.dated_nitrate(n),
                    p.dated_mineral_p(n)});
  };
  if (p.dated_first_read(n) == 1) {
    // The search stops only at a line dated with the run's first day, so the file must hold such a
    // line; undated lines do not end it here.
    do {
      read_event();
    } while (!(p.dated_day(n) == clock.year_first_day && p.dated_year(n) == clock.calendar_year));
    p.dated_first_read(n) = 0;
  }
  if (p.dated_year(n) == clock.calendar_year && p.dated_day(n) == clock.day) {
    // The loads are copied out before the read-ahead below, which overwrites the same buffer with
    // the next event.
    Table<double, 2>& loads = s.hydrograph_store.loads;
    loads(routed_vars::water_m3, l) = p.dated_flow(n);
    loads(routed_vars::sediment_t, l) = p.dated_sediment(n);
    loads(routed_vars::org_n_kg, l) = p.dated_organic_n(n);
    loads(routed_vars::org_p_kg, l) = p.dated_organic_p(n);
    loads(routed_vars::no3_kg, l) = p.dated_nitrate(n);
    loads(routed_vars::min_p_kg, l) = p.dated_mineral_p(n);
    loads(routed_vars::silt_t, l) = p.dated_sediment(n);
    // The next event is read ahead on every event day, in the last year too;
    // a file that ends after its last event simply has no further event.
    const ReadStatus next = file.try_read_list(
        {p.dated_day(n), p.dated_year(n), p.dated_flow(n), p.dated_sediment(n),
         p.dated_organic_n(n), p.dated_organic_p(n), p.dated_nitrate(n), p.dated_mineral_p(n)});
    if (next == ReadStatus::end_of_file) {
      // Day 0 of year 0 matches no simulated date, so the location stays at zero on later days.
      p.dated_day(n) = 0;
      p.dated_year(n) = 0;
    } else if (next != ReadStatus::ok) {
      file.fail("a dated record line: day, year and six loads");
    }
  }
  if (is_subdaily_run(s)) {
    const std::int32_t steps = s.model_dimensions.steps_per_day;
    for (std::int32_t k = 1; k <= steps; ++k) {
      // The loop relies on water_m3 to min_p_kg being consecutive column numbers that cover the
      // loads of an event. On days without an event it spreads zeros.
      for (int c = routed_vars::water_m3; c <= routed_vars::min_p_kg; ++c) {
        s.hydrograph_store.step_loads(c, l, k) = s.hydrograph_store.loads(c, l) / steps;
      }
    }
  }
}

}  // namespace velk
