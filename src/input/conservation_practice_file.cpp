// The conservation practice file: dated records that switch on or change one
// practice of the HRU, stored slot by slot for the practice applier.
#include <array>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/clock_rules.h"
#include "model/rules/hru_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Turns one fixed-column line at a time into a PracticeRecord and spreads it over the slot-by-HRU
// tables that belong to its practice code. The main loop has read_practice fill the record, counts
// and checks the slot, stores date, year and code, then lets the switch pick the value columns.
// Salt records differ: three continuation lines follow them, each read over the values of the line
// before. The slot counter lives in the shared model state, and the HRU's area and slope must be
// set before a waterway record is read.
struct PracticeRecord {
  std::int32_t month = 0, day = 0, year = 0, code = 0, int_1 = 0, int_2 = 0;
  std::array<double, 21> reals{};  // reals 1 to 21
};

// Reads the record's fields in order over r; a field that cannot be read ends
// the record there (it and the fields after it keep their values in r).
PracticeRecord read_practice(FixedLine& line, PracticeRecord r = {}) {
  // The assignments run one by one, so an error part way keeps the fields already stored. With the
  // default r of zeros, a line that stops after the year leaves the code at 0, and the caller then
  // stores the date part only.
  try {
    r.month = line.x(1).i(2);
    r.day = line.x(1).i(2);
    r.year = line.x(5).i(4);
    r.code = line.x(1).i(2);
    r.int_1 = line.x(1).i(4);
    r.int_2 = line.x(1).i(3);
    r.reals[0] = line.x(1).f(6, 2);
    r.reals[1] = line.x(1).f(12, 5);
    r.reals[2] = line.x(1).f(6, 2);
    r.reals[3] = line.x(1).f(11, 5);
    r.reals[4] = line.x(1).f(8, 2);
    r.reals[5] = line.x(1).f(6, 2);
    line.x(1);
    // These fifteen fields stand side by side without the one-column gaps used above: index 6 is
    // columns 84-88 and index 20 is columns 154-158.
    for (int k = 6; k < 21; ++k) r.reals[k] = line.f(5, 2);
  } catch (const TabInFixedColumns&) {
    // The handler below does not catch an error rethrown from here, so a tab reaches the caller
    // while other file errors just end the record.
    throw;  // a tab is never read past
  } catch (const FileLayerError&) {
  }
  return r;
}

// Salts 1 to 10 of a salt line: reals 1 to 10.
void store_salts(Table<float, 3>& table, std::int32_t k, std::int32_t h, const PracticeRecord& r) {
  for (int ion = 1; ion <= 10; ++ion) table(k, h, ion) = static_cast<float>(r.reals[ion - 1]);
}

// A curve number a practice sets must lie above 0 and below 100; a terrace
// may leave it blank (0) to keep the HRU's.
void require_practice_curve_number(const InputFile& file, double cn2, bool blank_allowed) {
  // The limits themselves are refused: 99.5 passes and 100 does not. A NaN fails every comparison
  // here and so throws as well.
  if ((cn2 > 0 && cn2 < 100) || (blank_allowed && cn2 == 0)) return;
  throw FileLayerError(file.name(), file.line_number(),
                       "a curve number above 0 and below 100 for the conservation practice");
}

}  // namespace

void read_conservation_practices_file(ModelState& s) {
  InputFile& file = s.units.input(practice_unit);
  const std::int32_t h = s.current_objects.hru;
  hru_scheduled_practice& p = s.hru_scheduled_practice;
  const hru_state& hru = s.hru_state;
  // k is a reference, so counting a record also moves the index in the shared state. After the
  // read it holds the number of the last slot filled, or 0 if there was no record.
  std::int32_t& k = s.current_objects.scratch_index_c;
  k = 0;
  FixedLine line("", file.name(), 0);
  if (!skip_line_or_end(file)) {
    s.units.close(practice_unit);
    return;
  }
  const auto require_slot = [&](std::int64_t slots) {
    require_within_extent(file.name(), file.line_number(),
                          "conservation practice records of an HRU", k, slots);
  };
  while (file.read_fixed(line)) {
    const PracticeRecord r = read_practice(line);
    ++k;
    // Covers the date, year and code writes below. The value columns have their own bound, checked
    // in the case that writes them: slot 22 is refused there, and for a salt record already slot
    // 21.
    require_slot(p.practice_code.extent(0));
    // Checked before the month goes into the day-of-year calculation. Month 0 passes, so a record
    // without a month is kept.
    require_table_index(file.name(), file.line_number(), "month", r.month, 0, 12);
    p.day_of_year(k, h) =
        compute_day_of_year(month_starts_of(s.simulation_clock.month_start_days), r.day, r.month);
    p.year(k, h) = r.year;
    p.practice_code(k, h) = r.code;
    s.input_sources.record(practice_line_source, k, h, file.name(), file.line_number());
    const auto& v = r.reals;
    switch (r.code) {
      case 1:
        require_slot(21);
        // v counts from 0, so v[1] is the record's second real, in columns 36-47. This practice
        // leaves the first real unused.
        p.terrace_usle_p(k, h) = v[1];
        require_practice_curve_number(file, v[2], true);
        p.terrace_cn2(k, h) = v[2];
        p.terrace_slope_length(k, h) = v[3];
        break;
      case 2:
        require_slot(21);
        p.tile_depth_mm(k, h) = v[1];
        p.tile_drain_time_h(k, h) = v[2];
        p.tile_lag_h(k, h) = v[3];
        p.impervious_depth_mm(k, h) = practice_impervious_depth_mm(v[4]);
        break;
      case 3:
        require_slot(21);
        require_practice_curve_number(file, v[1], false);
        p.contour_cn2(k, h) = v[1];
        p.contour_usle_p(k, h) = v[2];
        break;
      case 4:
        require_slot(21);
        p.filter_strip_flag(k, h) = r.int_1;
        p.filter_area_ratio(k, h) = v[0];
        p.filter_concentrated_fraction(k, h) = v[1];
        p.filter_channelized_fraction(k, h) = v[2];
        break;
      case 5:
        require_slot(21);
        p.strip_manning_n(k, h) = v[1];
        require_practice_curve_number(file, v[2], false);
        p.strip_cn2(k, h) = v[2];
        p.strip_spare_value(k, h) = v[3];
        p.strip_usle_p(k, h) = v[4];
        break;
      case 6:
        require_slot(21);
        require_practice_curve_number(file, v[1], false);
        p.fire_cn2(k, h) = v[1];
        break;
      case 7:
        require_slot(21);
        p.waterway_flag(k, h) = r.int_1;
        p.waterway_manning_n(k, h) = waterway_manning_n(v[0]);
        p.waterway_sediment_coef(k, h) = waterway_sediment_coef(v[1]);
        // The depth rule takes the width, v[3], as well as the depth field, and that same field is
        // stored unchanged as the width below.
        p.waterway_depth(k, h) = waterway_depth_m(v[2], v[3]);
        p.waterway_width(k, h) = v[3];
        // The length and slope rules also get the HRU's area and slope, so the general HRU values
        // must be in place by now.
        p.waterway_length(k, h) = waterway_length_km(v[4], hru.area_km2(h));
        p.waterway_slope(k, h) = waterway_slope(v[5], hru.Slope(h));
        break;
      case 8:
        require_slot(21);
        require_database_number(s, file, "plant number", r.int_1, 1,
                                s.model_dimensions.plant_db_dim, plant_database_source);
        p.update_plant_number(k, h) = r.int_1;
        p.update_harvest_index(k, h) = v[1];
        p.update_max_lai(k, h) = v[2];
        break;
      case 10: {
        require_slot(21);
        p.generic_flag(k, h) = r.int_1;
        // The table order is the field order: entry n receives real n + 1. Swapping two pointers
        // would swap two percentages without any error.
        const std::array<Table<double, 2>*, 21> pct{
            &p.generic_reduction_pct_01, &p.generic_reduction_pct_02, &p.generic_reduction_pct_03,
            &p.generic_reduction_pct_04, &p.generic_reduction_pct_05, &p.generic_reduction_pct_06,
            &p.generic_reduction_pct_07, &p.generic_reduction_pct_08, &p.generic_reduction_pct_09,
            &p.generic_reduction_pct_10, &p.generic_reduction_pct_11, &p.generic_reduction_pct_12,
            &p.generic_reduction_pct_13, &p.generic_reduction_pct_14, &p.generic_reduction_pct_15,
            &p.generic_reduction_pct_16, &p.generic_reduction_pct_17, &p.generic_reduction_pct_18,
            &p.generic_reduction_pct_19, &p.generic_reduction_pct_20, &p.generic_reduction_pct_21};
        for (int n = 0; n < 21; ++n) (*pct[n])(k, h) = v[n];
        break;
      }
      case 11: {
        require_slot(20);
        p.salt_record_int(k, h) = static_cast<float>(r.int_1);
        // Each further salt record overwrites this index, so it ends up naming the last one in the
        // file.
        s.hru_state.op11_record_index(h) = k;
        store_salts(p.salt_surface_runoff, k, h, r);
        // The continuation lines are read over the items of the line before.
        PracticeRecord salts = r;
        bool ended = false;
        for (Table<float, 3>* table :
             {&p.salt_lateral_flow, &p.salt_groundwater, &p.salt_tile_flow}) {
          if (!file.read_fixed(line)) {
            ended = true;
            break;
          }
          // Passing the previous values in means a short line inherits its tail: if it ends after
          // the third real, salts 4 to 10 repeat those of the line before. The date and code
          // fields of a continuation line are read too but not used.
          salts = read_practice(line, salts);
          store_salts(*table, k, h, salts);
        }
        // The file ended inside a salt record. The salts stored so far stay, and the tables not
        // yet reached keep what they held.
        if (ended) {
          s.units.close(practice_unit);
          return;
        }
        break;
      }
      default:
        break;  // the date part only
    }
  }
  s.units.close(practice_unit);
}

}  // namespace velk
