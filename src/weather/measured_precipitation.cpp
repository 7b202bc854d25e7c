#include "weather/measured_precipitation.h"

#include <string>

#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "weather/generated_precipitation.h"
#include "weather/measured_records.h"

namespace velk {

namespace {

constexpr std::string_view precipitation = "precipitation";
// First column of the values of a sub-daily daily record and of a step record.
constexpr int subdaily_value_column = 13;
// Gages a sub-daily file holds at most (the values of one record).
constexpr std::int32_t max_subdaily_gages = 300;

bool is_subdaily(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option != 0;
}

char separator_of(const FixedLine& line) {
  return step_separator_of(line);
}

// The file of the last gage, named in the error of a gage beyond the files.
std::string last_precipitation_file(ModelState& s) {
  const std::int32_t k = s.run_control.precip_file_count;
  if (k >= 1 && s.units.is_open(precip_file_unit(k))) {
    return s.units.input(precip_file_unit(k)).name();
  }
  return "file.cio";
}

void write_date_message(ModelState& s) {
  static const Form form(
      "(10X,'ERROR: Precipitation data dates do not match for',' simulation year: ',I4,"
      "' and julian date: ',I3)");
  if (!s.units.is_open(input_summary_unit)) return;
  s.units.output(input_summary_unit)
      .write(form, {s.simulation_clock.calendar_year, s.simulation_clock.day});
}

// A generated daily amount for gage g: from the first HRU whose subbasin reads
// the gage (0 when none does).
double generated_amount_for_gage(ModelState& s, std::int32_t g) {
  const hru_state& hru = s.hru_state;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i >= 1 && s.subbasin_state.precip_gage(i) == g) {
      generate_daily_precipitation(s, j);
      return s.hru_state.PRECIP(j);
    }
  }
  return 0;
}

// Adds the step value of gage g to its day value, replacing a missing value by
// 1/S of a generated day.
void add_step_value(ModelState& s, std::int32_t g, std::int32_t k, std::int32_t steps) {
  hru_work& work = s.hru_work;
  if (work.gage_step_precip_mm(g, k) < missing_value_limit) {
    work.gage_step_precip_mm(g, k) = generated_amount_for_gage(s, g) / steps;
  }
  work.gage_day_precip_mm(g) += work.gage_step_precip_mm(g, k);
}

void read_daily_files(ModelState& s) {
  const run_control& run = s.run_control;
  Table<double, 1>& day = s.hru_work.gage_day_precip_mm;
  for (std::int32_t w = 1; w <= run.precip_file_count; ++w) {
    InputFile& file = measured_file(s, precip_file_unit(w), "precipitation");
    const GageRange g =
        gages_of_file(w, run.precip_file_count, run.precip_gages_per_file, run.precip_gage_total);
    FixedLine& line = read_day_record(file, s.weather_gage.precip_file_unread(w), s);
    for (std::int32_t gage = g.first; gage <= g.last; ++gage) day(gage) = line.f(5, 1);
  }
}

// Reads S step records of gage range g, the first of them already read.
void read_step_records(ModelState& s, InputFile& file, FixedLine& first, const GageRange& g,
                       bool check_dates) {
  const simulation_clock& clock = s.simulation_clock;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  for (std::int32_t k = 1; k <= steps; ++k) {
    FixedLine& record = k == 1 ? first : read_next_record(file, clock.calendar_year, clock.day);
    record.t(1);
    const std::int32_t year = record.i(4);
    const std::int32_t day = record.i(3);
    if (check_dates && (year != clock.calendar_year || day != clock.day)) write_date_message(s);
    record.t(subdaily_value_column);
    for (std::int32_t gage = g.first; gage <= g.last; ++gage) {
      s.hru_work.gage_step_precip_mm(gage, k) = record.f(6, 2);
    }
    for (std::int32_t gage = g.first; gage <= g.last; ++gage) add_step_value(s, gage, k, steps);
  }
}

// The day totals of a daily record; the steps of its gages stay 0.
void read_daily_totals(ModelState& s, FixedLine& line, const GageRange& g) {
  line.t(subdaily_value_column);
  for (std::int32_t gage = g.first; gage <= g.last; ++gage) {
    s.hru_work.gage_day_precip_mm(gage) = line.f(5, 1);
  }
}

void read_subdaily_files(ModelState& s) {
  const run_control& run = s.run_control;
  const simulation_clock& clock = s.simulation_clock;
  for (std::int32_t w = 1; w <= run.precip_file_count; ++w) {
    InputFile& file = measured_file(s, precip_file_unit(w), "precipitation");
    const GageRange g =
        gages_of_file(w, run.precip_file_count, run.precip_gages_per_file, run.precip_gage_total);
    if (g.count() > max_subdaily_gages) {
      file.fail("a sub-daily precipitation file holds at most 300 gages, not " +
                std::to_string(g.count()));
    }
    std::int32_t& unread = s.weather_gage.precip_file_unread(w);
    if (unread != 0) {
      unread = 0;
      FixedLine& first = find_first_day_record(file, clock.calendar_year, clock.day, false);
      if (separator_of(first) == ' ') {
        read_daily_totals(s, first, g);
      } else {
        read_step_records(s, file, first, g, false);
      }
      continue;
    }
    FixedLine& probe = read_next_record(file, clock.calendar_year, clock.day);
    if (separator_of(probe) == ' ') {
      const std::int32_t year = probe.i(4);
      const std::int32_t day = probe.i(3);
      if (year != clock.calendar_year || day != clock.day) write_date_message(s);
      read_daily_totals(s, probe, g);
    } else {
      read_step_records(s, file, probe, g, true);
    }
  }
}

}  // namespace

void read_measured_precipitation(ModelState& s) {
  hru_state& hru = s.hru_state;
  hru_work& work = s.hru_work;
  const bool subdaily = is_subdaily(s);
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  work.gage_day_precip_mm.fill(0);
  if (subdaily) {
    work.gage_step_precip_mm.fill(0);
    read_subdaily_files(s);
  } else {
    read_daily_files(s);
  }

  // HRU j of a subbasin whose gage value is missing takes the amount that the
  // first such HRU of its subbasin generated.
  std::int32_t generating_subbasin = 0;
  double generated_mm = 0;
  // The gage of a run of HRUs of one subbasin is looked up and checked once.
  std::int32_t gage_subbasin = 0;
  std::int32_t g = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    const FromOne jj{j};
    const std::int32_t i = hru.subbasin(jj);
    if (i < 1) continue;
    if (i != gage_subbasin) {
      g = s.subbasin_state.precip_gage(i);
      if (!is_gage_read(g, s.run_control.precip_gage_total)) {
        refuse_gage(s, precipitation_gage_source, last_precipitation_file(s), precipitation, i, g,
                    s.run_control.precip_gage_total);
      }
      gage_subbasin = i;
    }
    const double day_mm = work.gage_day_precip_mm(g);
    hru.PRECIP(jj) = day_mm;
    if (subdaily) {
      for (std::int32_t k = 1; k <= steps; ++k) {
        s.hru_substep.precip_mm(j, k) = work.gage_step_precip_mm(g, k);
      }
    }
    if (day_mm >= missing_value_limit) continue;
    if (i == generating_subbasin && i != 0) {
      hru.PRECIP(jj) = generated_mm;
      if (subdaily) {
        for (std::int32_t k = 1; k <= steps; ++k) {
          s.hru_substep.precip_mm(j, k) = work.gage_precip_by_step_mm(k);
        }
      }
      continue;
    }
    generate_daily_precipitation(s, j);
    generating_subbasin = i;
    generated_mm = hru.PRECIP(jj);
    if (subdaily) {
      work.gage_precip_by_step_mm.fill(0);
      for (std::int32_t k = 1; k <= steps; ++k) {
        work.gage_precip_by_step_mm(k) = s.hru_substep.precip_mm(j, k);
      }
    }
  }
}

}  // namespace velk
