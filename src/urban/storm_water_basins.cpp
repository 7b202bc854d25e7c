#include "urban/storm_water_basins.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "output/row_support.h"
#include "urban/basin_step_records.h"
#include "urban/retention_irrigation_basins.h"
#include "urban/sedimentation_filtration_basin.h"

namespace velk {

namespace {

constexpr std::int32_t basin_slots = 10;
// Sedimentation-filtration kinds: pond and filter, filter only; any other
// value is a pond only.
constexpr std::int32_t sedfil_pond_and_filter = 1;
constexpr std::int32_t sedfil_filter_only = 2;

// The day's sums of one device's records: water in m3, sediment in kg.
struct DeviceReport {
  std::array<double, 4> water_m3{};
  std::array<double, 3> sediment_kg{};
};

// Work of one call, allocated once and reused day by day.
struct BasinDayWork {
  BasinStepRecords steps;
  // Per step: water (mm over the subbasin) and sediment (t) that each family
  // took from the step tables and gave back to them.
  std::vector<double> sedfil_taken, sedfil_given, ri_taken, ri_given;
  std::vector<double> sedfil_sed_taken, sedfil_sed_given, ri_sed_taken, ri_sed_given;

  void reset(std::int32_t n) {
    steps.reset(n);
    const std::size_t rows = static_cast<std::size_t>(n) + 1;
    for (std::vector<double>* v :
         {&sedfil_taken, &sedfil_given, &ri_taken, &ri_given, &sedfil_sed_taken, &sedfil_sed_given,
          &ri_sed_taken, &ri_sed_given}) {
      v->assign(rows, 0.0);
    }
  }
};

BasinDayWork& day_work() {
  thread_local BasinDayWork work;
  return work;
}

// The subbasin area less a device's area, ha: the area the device's step
// depths are over.
double net_area_ha(double subbasin_ha, double device_m2) {
  return subbasin_ha - 0.0001 * device_m2;
}

DeviceReport report_of(const BasinStepRecords& r, std::int32_t n, double net_ha) {
  DeviceReport out;
  for (std::int32_t i = 1; i <= n; ++i) {
    out.water_m3[0] += r.inflow[i] * net_ha * 10;
    out.water_m3[1] += r.outflow[i] * net_ha * 10;
    out.water_m3[2] += r.overflow[i] * net_ha * 10;
    out.water_m3[3] += r.seepage[i] * net_ha * 10;
    out.sediment_kg[0] += r.sed_inflow[i] * 1000;
    out.sediment_kg[1] += r.sed_outflow[i] * 1000;
    out.sediment_kg[2] += r.sed_overflow[i] * 1000;
  }
  return out;
}

// The inflow the driver put in mm over the subbasin, as the same water in mm
// over the device's net area.
void inflow_over_device(BasinStepRecords& r, std::int32_t n, double subbasin_ha, double net_ha) {
  for (std::int32_t i = 1; i <= n; ++i) r.inflow[i] *= subbasin_ha / net_ha;
}

// Adds a device's outflow and overflow columns (mm over its net area) to the
// returned water in mm over the subbasin, and their sediment.
void give_back(const BasinStepRecords& r, std::int32_t n, double scale, bool outflow, bool overflow,
               std::vector<double>& water, std::vector<double>& sediment) {
  for (std::int32_t i = 1; i <= n; ++i) {
    double w = 0;
    double sed = 0;
    if (outflow) {
      w += r.outflow[i];
      sed += r.sed_outflow[i];
    }
    if (overflow) {
      w += r.overflow[i];
      sed += r.sed_overflow[i];
    }
    water[i] += w * scale;
    sediment[i] += sed;
  }
}

const Form& row_form() {
  static const Form form("(5I6,30F12.3)");
  return form;
}

void write_row(ModelState& s, int unit, std::int32_t subbasin, std::int32_t k,
               const DeviceReport* first, const DeviceReport* second) {
  OutputFile* out = result_file(s.units, unit);
  if (out == nullptr) return;
  std::array<FormValue, 19> values{FormValue(s.simulation_clock.calendar_year),
                                   FormValue(s.simulation_clock.day_of_year),
                                   FormValue(s.model_dimensions.steps_per_day + 1),
                                   FormValue(subbasin),
                                   FormValue(k),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0),
                                   FormValue(0.0)};
  std::size_t used = 5;
  for (const DeviceReport* report : {first, second}) {
    if (report == nullptr) continue;
    for (double v : report->water_m3) values[used++] = FormValue(v);
    for (double v : report->sediment_kg) values[used++] = FormValue(v);
  }
  out->write(row_form(), std::span<const FormValue>(values.data(), used));
}

// Sedimentation-filtration basin k: takes its share of the step tables, treats
// it when operating and records what it gives back.
void run_sedfil_basin(ModelState& s, std::int32_t subbasin, std::int32_t k, BasinDayWork& work) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const subbasin_bmp& b = s.subbasin_bmp;
  const subbasin_substep& sub = s.subbasin_substep;
  BasinStepRecords& r = work.steps;
  r.reset(n);
  const double f = b.sedfil_runoff_fraction(subbasin, k);
  for (std::int32_t i = 1; i <= n; ++i) {
    r.inflow[i] = sub.bmp_runoff(subbasin, i) * f;
    r.sed_inflow[i] = sub.bmp_sediment(subbasin, i) * f;
    work.sedfil_taken[i] += r.inflow[i];
    work.sedfil_sed_taken[i] += r.sed_inflow[i];
  }
  const double area_ha =
      s.subbasin_state.watershed_fraction(subbasin) * s.watershed_constants.area_ha;
  const std::int32_t type = b.sedfil_type(subbasin, k);
  const bool has_pond = type != sedfil_filter_only;
  const bool has_filter = type == sedfil_pond_and_filter || type == sedfil_filter_only;
  const double pond_ha = net_area_ha(area_ha, b.sedfil_pond_surface_area_m2(subbasin, k));
  const double filter_ha = net_area_ha(area_ha, sedfil_filter_area_m2(s, subbasin, k));
  const bool fits = (!has_pond || pond_ha > 0) && (!has_filter || filter_ha > 0);
  DeviceReport pond;
  DeviceReport filter;
  if (!fits || !storm_water_basin_operating(s, b.sedfil_start_month(subbasin, k),
                                            b.sedfil_start_year(subbasin, k))) {
    // Before its start date the basin's share passes untreated; its row
    // shows zeros.
    for (std::int32_t i = 1; i <= n; ++i) {
      work.sedfil_given[i] += r.inflow[i];
      work.sedfil_sed_given[i] += r.sed_inflow[i];
    }
    write_row(s, sedimentation_filter_output_unit, subbasin, k, &pond, &filter);
    return;
  }
  if (has_pond) {
    inflow_over_device(r, n, area_ha, pond_ha);
    settle_sedfil_sediment(s, subbasin, k, r);
    pond = report_of(r, n, pond_ha);
    if (has_filter) {
      // The weir overflow returns; the drain outflow feeds the filter.
      give_back(r, n, pond_ha / area_ha, false, true, work.sedfil_given, work.sedfil_sed_given);
      for (std::int32_t i = 1; i <= n; ++i) {
        r.inflow[i] = r.outflow[i] * pond_ha / filter_ha;
        r.sed_inflow[i] = r.sed_outflow[i];
      }
    } else {
      give_back(r, n, pond_ha / area_ha, true, true, work.sedfil_given, work.sedfil_sed_given);
    }
  } else {
    inflow_over_device(r, n, area_ha, filter_ha);
  }
  if (has_filter) {
    route_sedfil_filtration_and_outflow(s, subbasin, k, r);
    filter = report_of(r, n, filter_ha);
    give_back(r, n, filter_ha / area_ha, true, true, work.sedfil_given, work.sedfil_sed_given);
  }
  write_row(s, sedimentation_filter_output_unit, subbasin, k, &pond, &filter);
}

// Retention-irrigation basin k, as the sedimentation-filtration basins; only
// its bypass returns to the step tables.
void run_ri_basin(ModelState& s, std::int32_t subbasin, std::int32_t k, double dry_hours,
                  BasinDayWork& work) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const subbasin_bmp& b = s.subbasin_bmp;
  const subbasin_substep& sub = s.subbasin_substep;
  const double f = b.ri_runoff_fraction(subbasin, k);
  if (f == 0) return;
  BasinStepRecords& r = work.steps;
  r.reset(n);
  for (std::int32_t i = 1; i <= n; ++i) {
    r.inflow[i] = sub.bmp_runoff(subbasin, i) * f;
    r.sed_inflow[i] = sub.bmp_sediment(subbasin, i) * f;
    work.ri_taken[i] += r.inflow[i];
    work.ri_sed_taken[i] += r.sed_inflow[i];
  }
  DeviceReport basin;
  if (retention_irrigation_basin_runs(s, subbasin, k, dry_hours)) {
    const double area_ha =
        s.subbasin_state.watershed_fraction(subbasin) * s.watershed_constants.area_ha;
    const double net_ha = net_area_ha(area_ha, b.ri_surface_area_m2(subbasin, k));
    inflow_over_device(r, n, area_ha, net_ha);
    balance_retention_irrigation_basin(s, subbasin, k, r);
    basin = report_of(r, n, net_ha);
    give_back(r, n, net_ha / area_ha, true, false, work.ri_given, work.ri_sed_given);
  } else {
    // Not yet operating (or unable to hold water): everything bypasses.
    for (std::int32_t i = 1; i <= n; ++i) {
      work.ri_given[i] += r.inflow[i];
      work.ri_sed_given[i] += r.sed_inflow[i];
    }
  }
  write_row(s, retention_irrigation_output_unit, subbasin, k, &basin, nullptr);
}

}  // namespace

void route_subbasin_urban_bmps(ModelState& s, std::int32_t subbasin) {
  s.subbasin_state.bmp_recharge(subbasin) = 0;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n < 1) return;
  const double dry_hours = s.subbasin_substep.dry_hours(subbasin, n);
  if (!(dry_hours < basin_rest_dry_hours)) return;
  const std::int32_t sedfil_count =
      std::clamp(s.subbasin_state.sedfil_count(subbasin), 0, basin_slots);
  const std::int32_t ri_count = std::clamp(s.subbasin_state.ri_count(subbasin), 0, basin_slots);
  if (sedfil_count < 1 && ri_count < 1) return;

  BasinDayWork& work = day_work();
  work.reset(n);
  for (std::int32_t k = 1; k <= sedfil_count; ++k) run_sedfil_basin(s, subbasin, k, work);
  for (std::int32_t k = 1; k <= ri_count; ++k) run_ri_basin(s, subbasin, k, dry_hours, work);

  subbasin_substep& sub = s.subbasin_substep;
  for (std::int32_t i = 1; i <= n; ++i) {
    sub.bmp_runoff(subbasin, i) +=
        work.sedfil_given[i] + work.ri_given[i] - work.sedfil_taken[i] - work.ri_taken[i];
    sub.bmp_sediment(subbasin, i) += work.sedfil_sed_given[i] + work.ri_sed_given[i] -
                                     work.sedfil_sed_taken[i] - work.ri_sed_taken[i];
  }
}

}  // namespace velk
