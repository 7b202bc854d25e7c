// The plant database: growth, nutrient, stomatal and cover parameters of every
// land cover, with the S-curves that plant growth evaluates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/rules/database_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// One record of five lines as read, every value 0 and the name blank until read.
struct PlantRecord {
  std::int32_t number = 0;
  long number_line = 0;  // line the number was read from
  long line2_line = 0;   // lines the reads of lines 2, 3 and 4 ended on
  long line3_line = 0;
  long line4_line = 0;
  FixedText<4> name;
  std::int32_t plant_type = 0;
  PlantRecordInput values;
  double leaf_fraction = 0;
  std::int32_t years_to_maturity = 0;
};

// Reads ten reals of one list-directed line; false at the end of the file. A
// value that cannot be read leaves it and the line's later values at 0.
bool read_ten_reals(InputFile& db, std::array<double, 10>& v) {
  auto& [a, b, c, d, e, f, g, h, i, j] = v;
  return db.try_read_list({a, b, c, d, e, f, g, h, i, j}) != ReadStatus::end_of_file;
}

// Line 5, fixed columns; false at the end of the file. A field that cannot be
// read leaves it and the line's later fields at 0.
bool read_tree_line(InputFile& db, PlantRecord& r) {
  FixedLine line("", db.name(), 0);
  if (!db.read_fixed(line)) return false;
  PlantRecordInput& v = r.values;
  try {
    r.leaf_fraction = line.f(8, 3);
    r.years_to_maturity = line.i(5);
    v.tree_biomass_t_ha = line.f(8, 3);
    v.light_extinction_coef = line.f(8, 3);
    v.biomass_dieoff_fraction = line.f(8, 3);
    v.root_shoot_ratio_start = line.f(8, 3);
    v.root_shoot_ratio_maturity = line.f(8, 3);
    v.stover_removal_fraction = line.f(8, 3);
  } catch (const TabInFixedColumns&) {
    throw;  // a tab is never read past
  } catch (const FileLayerError&) {
    // Not reported: the fields not yet read keep 0.
  }
  return true;
}

// Reads the next record; false when the file ends before its last line.
bool read_plant_record(InputFile& db, PlantRecord& r) {
  if (db.try_read_list({r.number, r.name, r.plant_type}) == ReadStatus::end_of_file) return false;
  r.number_line = db.line_number();
  if (!read_ten_reals(db, r.values.line2)) return false;
  r.line2_line = db.line_number();
  if (!read_ten_reals(db, r.values.line3)) return false;
  r.line3_line = db.line_number();
  if (!read_ten_reals(db, r.values.line4)) return false;
  r.line4_line = db.line_number();
  return read_tree_line(db, r);
}

std::string fraction_list(const std::array<double, 10>& line, std::size_t first) {
  return value_text(line[first]) + ", " + value_text(line[first + 1]) + ", " +
         value_text(line[first + 2]);
}

// Refuses a growing plant whose S-curves cannot be fitted: the fit takes the
// logarithm of x/y - x at both points, so each point must lie inside the
// curve's range (0 < y < 1 for x > 0) and the two must differ in x. An uptake
// curve is fitted through points made from the three fractions; it exists
// when, after the database's adjustments, the first fraction is above the
// third by more than 0.00001 and the second lies between them, and the
// first fraction, the plant's content at emergence, must be above 0.
void check_plant_curves(const InputFile& db, const PlantRecord& r, const PlantRecordValues& v) {
  if (!v.has_derived_values) return;
  const std::string plant =
      "plant " + std::to_string(r.number) + " (" + std::string(r.name.trimmed()) + "): ";
  const auto fitted = [](double c1, double c2) { return std::isfinite(c1) && std::isfinite(c2); };
  const PlantRecordInput& in = r.values;
  const auto refuse_uptake = [&](const char* nutrient, std::size_t first) {
    throw FileLayerError(db.name(), r.line3_line,
                         plant + nutrient + " uptake fractions " + fraction_list(in.line3, first) +
                             " make no uptake curve: the first must be above 0 and the three "
                             "must fall from the first to the third");
  };
  if (!(in.line3[4] > 0) || !fitted(v.n_uptake_curve_c1, v.n_uptake_curve_c2)) {
    refuse_uptake("nitrogen", 4);
  }
  if (!(in.line3[7] > 0) || !fitted(v.p_uptake_curve_c1, v.p_uptake_curve_c2)) {
    refuse_uptake("phosphorus", 7);
  }
  if (!fitted(v.lai_curve_c1, v.lai_curve_c2)) {
    throw FileLayerError(db.name(), r.line2_line,
                         plant + "the leaf-area curve points (" + value_text(in.line2[3]) + ", " +
                             value_text(in.line2[4]) + ") and (" + value_text(in.line2[5]) + ", " +
                             value_text(in.line2[6]) +
                             ") make no curve: each y must lie between 0 and 1 and the two x "
                             "must differ");
  }
  if (!fitted(v.co2_curve_c1, v.co2_curve_c2)) {
    throw FileLayerError(db.name(), r.line4_line,
                         plant + "the CO2 response points (330 ppm, " + value_text(in.line2[0]) +
                             ") and (" + value_text(in.line4[6]) + " ppm, " +
                             value_text(in.line4[7]) +
                             ") make no curve: each radiation-use efficiency must lie between 0 "
                             "and 100 and the elevated CO2 must be above 0 ppm");
  }
}

void store_plant_record(ModelState& s, const PlantRecord& r) {
  plant_db_record& p = s.plant_db_record;
  const std::int32_t n = r.number;
  const PlantRecordInput& in = r.values;
  const PlantRecordValues v =
      derive_plant_record(in, s.basin_parameters.residue_decomposition_coef);
  check_plant_curves(s.units.input(plant_unit), r, v);

  p.CPNM(n) = r.name;
  p.plant_type(n) = r.plant_type;
  p.radiation_use_efficiency(n) = in.line2[0];
  p.harvest_index(n) = in.line2[1];
  p.max_lai(n) = v.max_lai;
  p.lai_decline_fraction(n) = in.line2[7];
  p.max_canopy_height_m(n) = in.line2[8];
  p.max_root_depth_m(n) = in.line2[9];
  p.optimal_temperature_c(n) = in.line3[0];
  p.base_temperature_c(n) = in.line3[1];
  p.yield_n_fraction(n) = in.line3[2];
  p.yield_p_fraction(n) = in.line3[3];
  for (int k = 1; k <= 3; ++k) {
    p.n_uptake_fractions(k, n) = v.n_uptake_fractions[static_cast<std::size_t>(k - 1)];
    p.p_uptake_fractions(k, n) = v.p_uptake_fractions[static_cast<std::size_t>(k - 1)];
  }
  p.min_harvest_index(n) = in.line4[0];
  p.max_stomatal_conductance(n) = in.line4[2];
  p.rue_decline_per_vpd(n) = in.line4[5];
  p.residue_decomposition_coef(n) = v.residue_decomposition_coef;
  p.min_lai_dormancy(n) = in.line4[9];
  p.leaf_fraction(n) = r.leaf_fraction;
  p.years_to_maturity(n) = r.years_to_maturity;
  p.max_tree_biomass_kg_ha(n) = v.max_tree_biomass_kg_ha;
  p.light_extinction_coef(n) = v.light_extinction_coef;
  p.biomass_dieoff_fraction(n) = v.biomass_dieoff_fraction;
  p.root_shoot_ratio_start(n) = v.root_shoot_ratio_start;
  p.root_shoot_ratio_maturity(n) = v.root_shoot_ratio_maturity;
  p.stover_removal_fraction(n) = v.stover_removal_fraction;

  // Open water and plants that do not grow keep the curves they had.
  if (!v.has_derived_values) return;
  p.lai_curve_c1(n) = v.lai_curve_c1;
  p.lai_curve_c2(n) = v.lai_curve_c2;
  p.co2_curve_c1(n) = v.co2_curve_c1;
  p.co2_curve_c2(n) = v.co2_curve_c2;
  p.ln_min_usle_c(n) = v.ln_min_usle_c;
  p.n_uptake_curve_c1(n) = v.n_uptake_curve_c1;
  p.n_uptake_curve_c2(n) = v.n_uptake_curve_c2;
  p.p_uptake_curve_c1(n) = v.p_uptake_curve_c1;
  p.p_uptake_curve_c2(n) = v.p_uptake_curve_c2;
  p.vpd_conductance_slope(n) = v.vpd_conductance_slope;
}

}  // namespace

void read_plant_database(ModelState& s) {
  InputFile& db = s.units.input(plant_unit);
  const std::int64_t last =
      std::min<std::int64_t>(s.model_dimensions.plant_db_dim, s.plant_db_record.CPNM.extent());
  for (;;) {
    PlantRecord record;
    if (!read_plant_record(db, record)) break;
    if (record.number <= 0) {
      warn_of_text_after_end(s, db, record.number_line, "whose plant number is not above 0");
      break;
    }
    require_table_index(db.name(), record.number_line, "plant number", record.number, 1, last);
    record.values.name = record.name.view();
    store_plant_record(s, record);
  }
  s.units.close(plant_unit);
}

}  // namespace velk
