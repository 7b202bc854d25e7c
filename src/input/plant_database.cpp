// The plant database: growth, nutrient, stomatal and cover parameters of every
// land cover, with the S-curves that plant growth evaluates.
#include <algorithm>
#include <cstdint>

#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "model/database_rules.h"
#include "model/extent_check.h"
#include "model/model_state.h"

namespace velk {

namespace {

// One record of five lines as read, every value 0 and the name blank until read.
struct PlantRecord {
  std::int32_t number = 0;
  long number_line = 0;  // line the number was read from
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
  } catch (const FileLayerError&) {
    // Not reported: the fields not yet read keep 0.
  }
  return true;
}

// Reads the next record; false when the file ends before its last line.
bool read_plant_record(InputFile& db, PlantRecord& r) {
  if (db.try_read_list({r.number, r.name, r.plant_type}) == ReadStatus::end_of_file) return false;
  r.number_line = db.line_number();
  return read_ten_reals(db, r.values.line2) && read_ten_reals(db, r.values.line3) &&
         read_ten_reals(db, r.values.line4) && read_tree_line(db, r);
}

void store_plant_record(ModelState& s, const PlantRecord& r) {
  plant_db_record& p = s.plant_db_record;
  const std::int32_t n = r.number;
  const PlantRecordInput& in = r.values;
  const PlantRecordValues v =
      derive_plant_record(in, s.basin_parameters.residue_decomposition_coef);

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
    if (!read_plant_record(db, record) || record.number <= 0) break;
    require_table_index(db.name(), record.number_line, "plant number", record.number, 1, last);
    record.values.name = record.name.view();
    store_plant_record(s, record);
  }
  s.units.close(plant_unit);
}

}  // namespace velk
