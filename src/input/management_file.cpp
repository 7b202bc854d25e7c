// The management file: the HRU's land cover and management settings at the
// start of the run, and its schedule of operations grouped into years.
#include <algorithm>
#include <array>
#include <string>

#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/clock_rules.h"
#include "model/rules/hru_rules.h"
#include "model/rules/hru_septic_urban_rules.h"
#include "model/state/hru_operation_slots.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// One operation record as read (all zero before the read).
struct OperationRecord {
  std::int32_t month = 0, day = 0;
  double heat_unit_fraction = 0;
  std::int32_t code = 0, int_1 = 0, int_2 = 0, int_3 = 0;
  std::array<double, 6> reals{};
  std::int32_t int_4 = 0;
};

// Reads the record's fields in order; a field that cannot be read ends the
// record there (the fields after it stay 0).
OperationRecord read_operation(FixedLine& line) {
  OperationRecord r;
  try {
    r.month = line.x(1).i(2);
    r.day = line.x(1).i(2);
    r.heat_unit_fraction = line.x(1).f(8, 3);
    r.code = line.x(1).i(2);
    r.int_1 = line.x(1).i(4);
    r.int_2 = line.x(1).i(3);
    r.int_3 = line.x(1).i(2);
    r.reals[0] = line.x(1).f(12, 5);
    r.reals[1] = line.x(1).f(6, 2);
    r.reals[2] = line.x(1).f(11, 5);
    r.reals[3] = line.x(1).f(4, 2);
    r.reals[4] = line.x(1).f(6, 2);
    r.reals[5] = line.x(1).f(5, 2);
    r.int_4 = line.i(12);
  } catch (const TabInFixedColumns&) {
    throw;  // a tab is never read past
  } catch (const FileLayerError&) {
  }
  return r;
}

// The reaches or reservoirs the routing configuration holds, as the sizing
// pass counted them (the tables keep at least one row even when it holds none).
std::int32_t counted_in_configuration(const ModelState& s, std::int32_t model_dimensions::*dim) {
  for (const InputSources::DimensionSource& d : s.input_sources.dimension_sources()) {
    if (d.dimension == dim) return std::min(d.value, s.model_dimensions.*dim);
  }
  return 0;
}

// Refuses an irrigation source that names a reach or reservoir the routing
// configuration does not hold: its water would never be given.
void check_irrigation_source(const ModelState& s, const std::string& file, long line,
                             std::int32_t code, std::int32_t number) {
  const bool reach = code == code_value(IrrigationSource::reach);
  if (!reach && code != code_value(IrrigationSource::reservoir)) return;
  const std::int32_t count =
      reach ? std::min(counted_in_configuration(s, &model_dimensions::reach_dim),
                       s.model_dimensions.subbasin_dim)
            : counted_in_configuration(s, &model_dimensions::reservoir_dim);
  if (number >= 1 && number <= count) return;
  const std::string kind = reach ? "reach" : "reservoir";
  throw FileLayerError(file, line,
                       "irrigation source " + kind + " " + std::to_string(number) + " is not a " +
                           kind + " of the routing configuration (it holds " +
                           std::to_string(count) + " " + kind + (count == 1 ? "" : "s") + ")");
}

class ManagementReader {
 public:
  ManagementReader(ModelState& s, InputFile& file)
      : s_(s), file_(file), h_(s.current_objects.hru) {}
  void read_general_section();
  void read_schedule();

 private:
  void require(std::string_view what, std::int64_t value, std::int64_t first, std::int64_t last) {
    require_table_index(file_.name(), file_.line_number(), what, value, first, last);
  }
  // A record number of a database.
  void require_record(std::string_view what, std::int64_t value, std::int64_t first,
                      std::int64_t last, const char* database_source) {
    require_database_number(s_, file_, what, value, first, last, database_source);
  }
  // A record number of a database read from an operation record's field of
  // `width` columns from first_column: a refusal names the columns and what
  // they hold, as a value one column off reads as another number.
  void require_record_field(const FixedLine& line, int first_column, int width,
                            std::string_view what, std::int64_t value, std::int64_t first,
                            std::int64_t last, const char* database_source) {
    std::string held = line.text().size() >= static_cast<std::size_t>(first_column)
                           ? line.text().substr(static_cast<std::size_t>(first_column - 1),
                                                static_cast<std::size_t>(width))
                           : std::string();
    held.resize(static_cast<std::size_t>(width), ' ');
    const std::string field = "columns " + std::to_string(first_column) + "-" +
                              std::to_string(first_column + width - 1) + " (I" +
                              std::to_string(width) + "), found '" + held + "'";
    require_database_number(s_, file_, what, value, first, last, database_source, field);
  }
  void add_to_rotation(std::int32_t plant) {
    hru_state& hru = s_.hru_state;
    const std::int32_t n = hru.rotation_crop_count(h_) + 1;
    require_within_extent(file_.name(), file_.line_number(), "plantings of an HRU", n,
                          s_.hru_planting.plant_number.extent(0));
    hru.rotation_crop_count(h_) = n;
    s_.hru_planting.plant_number(n, h_) = plant;
    ++hru.planting_count(h_);
  }
  void check_operation_numbers(const OperationRecord& r, const FixedLine& line);
  // Reads a heading line of the general section and warns when it holds what
  // reads as an operation record: a line missing above it moved the schedule
  // up, and the record is lost among the lines passed over.
  void skip_heading_line();
  void store(std::int32_t k, const OperationRecord& r);

  ModelState& s_;
  InputFile& file_;
  std::int32_t h_;
};

// Whether text reads as an operation record: month, day, heat-unit fraction
// and a known operation code in their columns, the code not 0.
bool reads_as_operation(const std::string& text, const std::string& file) {
  FixedLine line(text, file, 0);
  try {
    const std::int32_t month = line.x(1).i(2);
    const std::int32_t day = line.x(1).i(2);
    line.x(1).f(8, 3);
    const std::int32_t code = line.x(1).i(2);
    return month >= 0 && month <= 12 && day >= 0 && day <= 31 &&
           to_operation_code(code) != OperationCode::none;
  } catch (const FileLayerError&) {
    return false;  // a heading, tabs and all
  }
}

void ManagementReader::skip_heading_line() {
  const std::string text = file_.read_line();
  if (!reads_as_operation(text, file_.name())) return;
  s_.units.warn(file_.name(), file_.line_number(),
                "this heading line reads as an operation record and is passed over: the "
                "operation records start on line 31 (is a line missing above it?)");
}

void ManagementReader::read_general_section() {
  hru_state& hru = s_.hru_state;
  const model_dimensions& dims = s_.model_dimensions;
  InputFile& f = file_;
  skip_heading_line();
  f.read_list({hru.management_number(h_)});
  skip_heading_line();
  f.read_list({hru.growing_flag(h_)});
  f.read_list({hru.land_cover(h_)});
  require_record("land cover (plant number)", hru.land_cover(h_), hru.growing_flag(h_) == 1 ? 1 : 0,
                 dims.plant_db_dim, plant_database_source);
  f.read_list({hru.LAI(h_)});
  f.read_list({hru.bio_ms(h_)});
  f.read_list({hru.heat_units_to_maturity(h_)});
  skip_heading_line();
  f.read_list({hru.Biomix(h_)});
  f.read_list({hru.CN2(h_)});
  s_.input_sources.record(curve_number_source, h_, f.name(), f.line_number());
  f.read_list({hru.USLE_P(h_)});
  f.read_list({hru.graze_min_biomass_kg_ha(h_)});
  f.read_list({hru.filter_strip_width_m(h_)});
  skip_heading_line();
  f.read_list({hru.urban_method(h_)});
  f.read_list({hru.urban_type(h_)});
  require_record("urban type", hru.urban_type(h_), 0, dims.urban_db_dim, urban_database_source);
  skip_heading_line();
  f.read_list({hru.irrsc(h_)});
  f.read_list({hru.irrno(h_)});
  const long source_line = f.line_number();
  f.read_list({hru.irrigation_min_stream_flow_m3_s(h_)});
  f.read_list({hru.irrigation_max_diversion_mm(h_)});
  f.read_list({hru.irrigation_flow_fraction(h_)});
  skip_heading_line();
  f.read_list({hru.drain_depth_mm(h_)});
  f.read_list({hru.tile_drain_time_h(h_)});
  f.read_list({hru.drain_lag_h(h_)});
  for (int k = 0; k < 3; ++k) skip_heading_line();

  hru.pothole_impound_flag(h_) = 0;
  hru.CN2(h_) = std::clamp(hru.CN2(h_), 35.0, 98.0);
  hru.USLE_P(h_) = std::clamp(hru.USLE_P(h_), 0.0, 1.0);
  if (hru.Biomix(h_) <= 0) hru.Biomix(h_) = single(0.2f);
  if (hru.urban_type(h_) == 0) hru.urban_method(h_) = 0;
  if (hru.irrsc(h_) < 1) hru.irrsc(h_) = code_value(IrrigationSource::outside_watershed);
  if (hru.irrno(h_) < 1) hru.irrno(h_) = h_;
  check_irrigation_source(s_, f.name(), source_line, hru.irrsc(h_), hru.irrno(h_));
  if (hru.irrigation_flow_fraction(h_) <= 0) hru.irrigation_flow_fraction(h_) = 1;
  hru.drain_depth_mm(h_) =
      hru_drain_depth_mm(hru.drain_depth_mm(h_), s_.basin_parameters.drain_depth);
  hru.tile_drain_time_h(h_) = tile_drain_time_h(hru.drain_depth_mm(h_), hru.tile_drain_time_h(h_));
  hru.drain_lag_h(h_) = drain_lag_h(hru.drain_depth_mm(h_), hru.drain_lag_h(h_));

  if (hru.growing_flag(h_) == 1) {
    const std::int32_t p = hru.land_cover(h_);
    const plant_db_record& plant = s_.plant_db_record;
    hru.phuacc(h_) = single(0.1f);
    hru.rotation_index(h_) = 1;
    add_to_rotation(p);
    hru.tree_age(h_) = plant.years_to_maturity(p);
    hru.auto_fert_n_target_kg_ha(h_) = initial_auto_fert_n_target(
        plant.yield_n_fraction(p), plant.radiation_use_efficiency(p), plant.harvest_index(p));
  }

  if (hru.urban_method(h_) > 0) {
    const std::int32_t type = hru.urban_type(h_);
    const double f = s_.urban_db_record.impervious_fraction(type);
    const double fc = s_.urban_db_record.connected_impervious_fraction(type);
    const double cn_impervious = s_.urban_db_record.impervious_cn(type);
    const double cn = hru.CN2(h_);
    // Without impervious area the curve number stays as it is.
    if (f > 0 && f < single(0.3f)) {
      hru.CN2(h_) = cn + (cn_impervious - cn) * f * (1 + (fc - f) / (2 * f));
    } else if (f >= single(0.3f)) {
      hru.CN2(h_) = cn + (cn_impervious - cn) * f;
    }
    // The mean of the read curve number (at most 98) and the impervious one
    // reaches 100 only through the latter: the urban database is named then.
    if (hru.CN2(h_) >= 100) {
      const SourceLine where = s_.input_sources.source_of(urban_impervious_cn_source, type);
      s_.input_sources.record(curve_number_source, h_, where.file, where.line);
    }
  }
  hru.filter_strip_bacteria_factor(h_) = filter_strip_bacteria_factor(hru.filter_strip_width_m(h_));
  hru.filter_strip_trap_fraction(h_) = filter_strip_trap_fraction(hru.filter_strip_width_m(h_));
}

// The columns of the record numbers of an operation record.
constexpr int int_1_column = 20, int_1_width = 4;
constexpr int int_2_column = 25, int_2_width = 3;

void ManagementReader::check_operation_numbers(const OperationRecord& r, const FixedLine& line) {
  const model_dimensions& dims = s_.model_dimensions;
  require("month", r.month, 0, 12);
  const auto int_1 = [&](std::string_view what, std::int64_t first, std::int64_t last,
                         const char* source) {
    require_record_field(line, int_1_column, int_1_width, what, r.int_1, first, last, source);
  };
  const auto int_2 = [&](std::string_view what, std::int64_t first, std::int64_t last,
                         const char* source) {
    require_record_field(line, int_2_column, int_2_width, what, r.int_2, first, last, source);
  };
  switch (to_operation_code(r.code)) {
    case OperationCode::plant:
    case OperationCode::plant_on_rain_trigger:
      int_1("plant number", 1, dims.plant_db_dim, plant_database_source);
      break;
    case OperationCode::fertilize:
    case OperationCode::auto_fertilization:
      int_1("fertilizer number", 1, dims.fertilizer_db_dim, fertilizer_database_source);
      break;
    case OperationCode::continuous_fertilizer:
      int_2("fertilizer number", 1, dims.fertilizer_db_dim, fertilizer_database_source);
      break;
    case OperationCode::graze:
      int_2("manure fertilizer number", 0, dims.fertilizer_db_dim, fertilizer_database_source);
      break;
    case OperationCode::pesticide:
    case OperationCode::continuous_pesticide:
      int_1("pesticide number", 0, dims.pesticide_db_dim, pesticide_database_source);
      break;
    case OperationCode::tillage:
      int_1("tillage number", 1, dims.tillage_db_dim, tillage_database_source);
      break;
    default:
      break;
  }
}

void ManagementReader::store(std::int32_t k, const OperationRecord& r) {
  hru_operation& op = s_.hru_operation;
  op.day_of_year(k, h_) =
      compute_day_of_year(month_starts_of(s_.simulation_clock.month_start_days), r.day, r.month);
  op.heat_unit_fraction(h_, k) = r.heat_unit_fraction;
  op.op_code(k, h_) = r.code;
  op.int_1(k, h_) = r.int_1;
  op.int_2(k, h_) = r.int_2;
  op.int_3(k, h_) = r.int_3;
  op.real_1(k, h_) = r.reals[0];
  op.real_2(k, h_) = r.reals[1];
  op.real_3(k, h_) = r.reals[2];
  op.real_4(k, h_) = r.reals[3];
  op.real_5(k, h_) = r.reals[4];
  op.real_6(k, h_) = r.reals[5];
  op.int_4(k, h_) = r.int_4;
}

void ManagementReader::read_schedule() {
  hru_state& hru = s_.hru_state;
  hru_operation& op = s_.hru_operation;
  constexpr std::int32_t year_end = code_value(OperationCode::end_of_year);
  std::int32_t k = 0;
  std::int32_t previous = 0;
  // A year-end slot takes the date of the operation before it, so that the
  // scheduler reaches it right after that operation.
  const auto store_year_end = [&] {
    ++k;
    require_within_extent(file_.name(), file_.line_number(), "management operations of an HRU", k,
                          s_.hru_operation.op_code.extent(0));
    op.op_code(k, h_) = year_end;
    op.day_of_year(k, h_) = k > 1 ? op.day_of_year(k - 1, h_) : 0;
    op.heat_unit_fraction(h_, k) = k > 1 ? op.heat_unit_fraction(h_, k - 1) : 0;
  };
  FixedLine line("", file_.name(), 0);
  for (;;) {
    if (!file_.read_fixed(line)) {
      if (previous != year_end_record_code && previous != year_end) {
        store_year_end();
        hru.operation_count(h_) = k;
      }
      break;
    }
    OperationRecord r = read_operation(line);
    const bool ends_year = r.code == year_end_record_code;
    // A sum of 0: two year-end lines in a row, or one as the first record.
    if (r.code + previous == 0) break;
    if (previous == year_end && ends_year) break;
    const OperationCode code = to_operation_code(r.code);
    if (code == OperationCode::irrigate || code == OperationCode::auto_irrigation) {
      if (r.int_2 < 1) r.int_2 = hru.irrsc(h_);
      if (r.int_4 < 1) r.int_4 = hru.irrno(h_);
      check_irrigation_source(s_, file_.name(), file_.line_number(), r.int_2, r.int_4);
    }
    if (ends_year) {
      store_year_end();
    } else {
      check_operation_numbers(r, line);
      ++k;
      require_within_extent(file_.name(), file_.line_number(), "management operations of an HRU", k,
                            s_.hru_operation.op_code.extent(0));
      store(k, r);
      s_.input_sources.record(operation_line_source, k, h_, file_.name(), file_.line_number());
      if (code == OperationCode::plant) {
        hru.land_cover(h_) = r.int_1;
        add_to_rotation(r.int_1);
      }
      if (code == OperationCode::pesticide || code == OperationCode::continuous_pesticide) {
        hru.pesticide_flag(h_) = 1;
        if (r.int_1 > 0) pesticide_in_use_slot(s_, r.int_1, file_);
      }
    }
    hru.operation_count(h_) = k;
    previous = r.code;
  }
}

}  // namespace

void read_management_file(ModelState& s) {
  InputFile& file = s.units.input(management_file_unit);
  ManagementReader reader(s, file);
  reader.read_general_section();
  reader.read_schedule();
  s.units.close(management_file_unit);
}

}  // namespace velk
