// The land-use update schedule and the update of HRU fractions and parameters on its dates.

#include <cstdint>
#include <string>

#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "input/subbasin_readers.h"
#include "model/rules/clock_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

constexpr int max_updates = 100;

// Items of one schedule line; each keeps the value of the line before when
// its field cannot be read.
struct ScheduleLine {
  std::int32_t number = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t year = 0;
  FixedText<13> name;
  int fields_read = 0;  // fields read before the first unreadable one
};

void read_schedule_fields(FixedLine& line, ScheduleLine& item) {
  item.fields_read = 0;
  try {
    item.number = line.i(5);
    ++item.fields_read;
    item.month = line.i(5);
    ++item.fields_read;
    item.day = line.i(5);
    ++item.fields_read;
    item.year = line.i(5);
    ++item.fields_read;
    item.name = line.x(1).a<13>();
    ++item.fields_read;
  } catch (const TabInFixedColumns&) {
    throw;  // a tab is never read past
  } catch (const FileLayerError&) {
    // The fields read so far are stored; the reading goes on with the next line.
  }
}

// The fraction an HRU's sizes were last scaled to: a fraction of 0 or less
// stands for the smallest share an HRU keeps.
double positive_fraction(double f) {
  return f <= 0 ? single(1e-7f) : f;
}

}  // namespace

void read_land_use_update_schedule(ModelState& s) {
  InputFile& file = s.units.input(land_use_schedule_unit);
  run_control& rc = s.run_control;
  ScheduleLine item;
  FixedLine line("", file.name(), 0);
  while (file.read_fixed(line)) {
    read_schedule_fields(line, item);
    if (item.number == 0) break;
    const std::int32_t n = item.number;
    require_table_index(file.name(), line.line_number(), "land-use update number", n, 1,
                        max_updates);
    if (item.fields_read >= 3) {
      require_table_index(file.name(), line.line_number(), "month of the land-use update",
                          item.month, 0, 12);
      rc.land_use_update_days(n) = compute_day_of_year(
          month_starts_of(s.simulation_clock.month_start_days), item.day, item.month);
    }
    if (item.fields_read >= 4) rc.land_use_update_years(n) = item.year;
    if (item.fields_read >= 5) {
      check_plain_file_name(item.name.trimmed(), file.name(), line.line_number());
      rc.land_use_update_file_names(n) = item.name;
    }
  }
  // The schedule is read once; the unit is free for the rest of the run.
  s.units.close(land_use_schedule_unit);
}

void apply_land_use_update(ModelState& s) {
  const std::int32_t position = s.simulation_clock.next_land_use_update;
  require_table_index("lup.dat", 0, "land-use update number", position, 1, max_updates);
  hru_state& h = s.hru_state;
  const std::int32_t hru_dim = s.model_dimensions.hru_dim;

  // The fraction each HRU's sizes and withdrawals correspond to before this
  // update: the one of the last complete update, or the input one before the first.
  for (std::int32_t j = 1; j <= hru_dim; ++j) {
    if (h.land_use_scaled_fraction(j) <= 0) {
      h.land_use_scaled_fraction(j) = positive_fraction(h.subbasin_fraction(j));
    }
  }

  // Two successive updates that name the same file read it on from where the
  // first stopped.
  const std::string name(s.run_control.land_use_update_file_names(position).trimmed());
  if (name.empty()) {
    throw FileLayerError("lup.dat", 0,
                         "land-use update " + std::to_string(position) + " names no update file");
  }
  const bool continued =
      s.units.is_open(land_use_update_unit) && s.units.input(land_use_update_unit).name() == name;
  InputFile& file = continued ? s.units.input(land_use_update_unit)
                              : s.units.open_input(land_use_update_unit, name);
  file.read_line();
  for (std::int32_t j = 1; j <= hru_dim; ++j) {
    std::int32_t hru_number = 0;  // not used: the record's position names the HRU
    if (file.try_read_list({hru_number, h.subbasin_fraction(j)}) == ReadStatus::end_of_file) {
      // An incomplete file changes the fractions read and rescales nothing.
      std::string rest = j == hru_dim ? "; the fraction of HRU " + std::to_string(j) + " is"
                                      : "; the fractions of HRUs " + std::to_string(j) + " to " +
                                            std::to_string(hru_dim) + " are";
      rest += " not read, and no HRU's sizes are rescaled";
      warn_of_early_end(s, file, "the watershed's " + counted(hru_dim, "HRU", "HRUs"), hru_dim,
                        counted(hru_dim, "HRU record", "HRU records"), rest);
      return;
    }
  }

  for (std::int32_t j = 1; j <= hru_dim; ++j) {
    const double f = positive_fraction(h.subbasin_fraction(j));
    h.subbasin_fraction(j) = f;
    h.area_km2(j) = s.subbasin_state.area_km2.at(h.subbasin(j)) * f;
    h.watershed_fraction(j) = h.area_km2(j) / s.watershed_constants.area_km2;
    // Scaled from the fraction they were last scaled to, so each size follows
    // the HRU's current share and no update compounds an earlier one.
    const double ratio = f / h.land_use_scaled_fraction(j);
    for (int m = 1; m <= 12; ++m) {
      h.pond_withdrawal(j, m) *= ratio;
      h.shallow_aquifer_withdrawal(j, m) *= ratio;
      h.deep_aquifer_withdrawal(j, m) *= ratio;
    }
    for (auto* size :
         {&h.pond_principal_surface_area_ha, &h.pond_emergency_surface_area_ha,
          &h.pond_principal_volume_m3, &h.pond_emergency_volume_m3, &h.pond_volume_m3,
          &h.wetland_normal_surface_area_ha, &h.wetland_max_surface_area_ha,
          &h.wetland_normal_volume_m3, &h.wetland_max_volume_m3, &h.wetland_volume_m3}) {
      (*size)(j) *= ratio;
    }
    h.area_ha(j) = h.area_km2(j) * 100;
    h.land_use_scaled_fraction(j) = f;
  }
  // The landscape units follow their HRUs' new areas, or the units would
  // carry the HRUs' water over their former areas.
  for (std::int32_t i = 1; i <= s.model_dimensions.subbasin_count; ++i) {
    if (s.subbasin_state.landscape_routing_option(i) > 0) {
      set_landscape_unit_shares(s, i, s.subbasin_state.area_km2(i));
    }
  }
}

}  // namespace velk
