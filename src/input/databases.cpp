// The tillage, pesticide, fertilizer and urban land-type databases: fixed-column
// records indexed by the record number they hold, read to the end of the file
// or to a record number of 0 (a blank line).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/rules/database_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Refuses a record number outside both the rows of the database and its name table.
void require_record_number(const FixedLine& line, std::string_view what, std::int32_t n,
                           std::int64_t rows, std::int64_t names) {
  // The smaller of the two sizes is the limit: with 300 rows and 250 names, number 251 is refused.
  // Numbers below 1 are refused as well.
  require_table_index(line.file_name(), line.line_number(), what, n, 1, std::min(rows, names));
}

}  // namespace

// Each line is stored under the record number it carries, not its position in the file, so records
// may come in any order and a repeated number overwrites the earlier one.
void read_tillage_database(ModelState& s) {
  tillage_db_record& t = s.tillage_db_record;
  InputFile& db = s.units.input(tillage_unit);
  FixedLine line("", db.name(), 0);
  while (db.read_fixed(line)) {
    const std::int32_t n = line.i(4);
    // Tested before the range check, which would refuse 0 as an error instead of taking it as the
    // end of the records.
    if (n == 0) {
      warn_of_text_after_end(s, db, line.line_number(),
                             "whose columns 1-4 read as record number 0");
      break;
    }
    require_record_number(line, "tillage number", n, s.model_dimensions.tillage_db_dim,
                          t.name.extent());
    line.x(3);
    // The name is columns 8-15. Each of the three numbers after it is 8 columns wide and preceded
    // by 8 skipped columns, so the efficiency is columns 24-31.
    t.name(n) = line.a<8>();
    t.mixing_efficiency(n) = line.x(8).f(8, 3);
    // The share of each layer's soil that the operation mixes.
    if (!(t.mixing_efficiency(n) >= 0 && t.mixing_efficiency(n) <= 1)) {
      // The condition is written as a negated range so that a NaN, which fails both comparisons,
      // is refused too. The limits 0 and 1 are accepted.
      throw FileLayerError(line.file_name(), line.line_number(),
                           "tillage " + std::to_string(n) + " (" +
                               std::string(t.name(n).trimmed()) + "): mixing efficiency " +
                               value_text(t.mixing_efficiency(n)) +
                               " is outside 0..1, the share of the soil it mixes");
    }
    t.mixing_depth_mm(n) = line.x(8).f(8, 3);
    t.random_roughness_mm(n) = line.x(8).f(8, 3);
  }
  s.units.close(tillage_unit);
}

// Fields are stored as they are read and checked afterwards, because the messages quote the name
// and number of the pesticide. Only the decay factors derived from the half-lives are kept; the
// half-lives themselves stay local.
void read_pesticide_database(ModelState& s) {
  pesticide_db_record& p = s.pesticide_db_record;
  basin_parameters& bp = s.basin_parameters;
  InputFile& db = s.units.input(pesticide_unit);
  FixedLine line("", db.name(), 0);
  while (db.read_fixed(line)) {
    const std::int32_t n = line.i(3);
    if (n == 0) {
      warn_of_text_after_end(s, db, line.line_number(),
                             "whose columns 1-3 read as record number 0");
      break;
    }
    require_record_number(line, "pesticide number", n, s.model_dimensions.pesticide_db_dim,
                          p.name.extent());
    // The name fills columns 4-20 directly after the number, and the remaining fields follow
    // without gaps, so one wrong width would shift every value after it.
    p.name(n) = line.a<17>();
    p.koc(n) = line.f(10, 1);
    p.washoff_fraction(n) = line.f(5, 2);
    const double foliar_half_life = line.f(8, 1);
    const double soil_half_life = line.f(8, 1);
    p.application_efficiency(n) = line.f(5, 2);
    p.solubility_mg_l(n) = line.f(11, 3);
    // Two shares and the cap on the dissolved concentration: outside their
    // ranges they apply or wash off more than there is, or make a negative mass.
    std::string name(p.name(n).trimmed());
    // Drops leading blanks for the messages only. For a blank name the search gives npos, and min
    // cuts that to the name's length, so the erase stays within the string.
    name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
    const std::string what = "pesticide " + std::to_string(n) + " (" + name + "): ";
    require_in_range(line.file_name(), line.line_number(), what + "wash-off fraction",
                     p.washoff_fraction(n), 0, 1,
                     "the share of the pesticide on the foliage that rain washes off");
    require_in_range(line.file_name(), line.line_number(), what + "application efficiency",
                     p.application_efficiency(n), 0, 1,
                     "the share of an application that reaches the plants and the soil");
    require_not_negative(line.file_name(), line.line_number(), what + "water solubility (mg/L)",
                         p.solubility_mg_l(n), "it caps the pesticide dissolved in the soil water");
    p.foliar_decay_factor(n) = pesticide_decay_factor(foliar_half_life);
    p.soil_decay_factor(n) = pesticide_decay_factor(soil_half_life);
    // The routed pesticide's number must already be in the basin parameters, or no record matches
    // here. The basin copy is a thousand times the table value: 2 mg/L becomes 2000.
    if (n == bp.routed_pesticide_id) bp.routed_pesticide_solubility = p.solubility_mg_l(n) * 1000;
  }
  s.units.close(pesticide_unit);
}

// Same loop as the tillage reader, but the fractions go into the tables as read, with no range
// check on them here.
void read_fertilizer_database(ModelState& s) {
  fertilizer_db_record& f = s.fertilizer_db_record;
  InputFile& db = s.units.input(fertilizer_unit);
  FixedLine line("", db.name(), 0);
  while (db.read_fixed(line)) {
    const std::int32_t n = line.i(4);
    if (n == 0) {
      warn_of_text_after_end(s, db, line.line_number(),
                             "whose columns 1-4 read as record number 0");
      break;
    }
    require_record_number(line, "fertilizer number", n, s.model_dimensions.fertilizer_db_dim,
                          f.name.extent());
    f.name(n) = line.x(1).a<8>();
    f.mineral_n_fraction(n) = line.f(8, 3);
    f.mineral_p_fraction(n) = line.f(8, 3);
    f.organic_n_fraction(n) = line.f(8, 3);
    f.organic_p_fraction(n) = line.f(8, 3);
    f.ammonium_fraction(n) = line.f(8, 3);
    f.persistent_bacteria(n) = line.f(8, 3);
    // The last two fields are 11 columns wide, columns 62-72 and 73-83, where the six before them
    // are 8 wide.
    f.less_persistent_bacteria(n) = line.f(11, 0);
    f.bacteria_partition(n) = line.f(11, 0);
  }
  s.units.close(fertilizer_unit);
}

// A record takes two lines: the first gives number, name and impervious shares, the second the
// build-up, wash-off and concentration values. Each pass must consume both lines, or the next pass
// would read a second line as a first.
void read_urban_land_type_database(ModelState& s) {
  urban_db_record& u = s.urban_db_record;
  InputFile& db = s.units.input(urban_unit);
  FixedLine first("", db.name(), 0);
  FixedLine second("", db.name(), 0);
  while (db.read_fixed(first)) {
    // The end mark is looked for before the second line is read, so a blank line ends the database
    // without taking another line with it.
    const std::int32_t n = first.i(3);
    if (n == 0) {
      warn_of_text_after_end(s, db, first.line_number(),
                             "whose columns 1-3 read as record number 0");
      break;
    }
    // A record is stored only when both of its lines are there.
    if (!db.read_fixed(second)) break;
    // The number stands on the first line, so that is the line an error names, although the second
    // has been read by now.
    require_record_number(first, "urban type number", n, s.model_dimensions.urban_db_dim,
                          u.name.extent());
    u.name(n) = first.x(1).a<4>();
    // Skips columns 9-64, which puts the two impervious shares in columns 65-72 and 73-80.
    first.x(56);
    u.impervious_fraction(n) = bounded_impervious_fraction(first.f(8, 3));
    u.connected_impervious_fraction(n) = bounded_impervious_fraction(first.f(8, 3));
    second.x(4);
    u.curb_length_density(n) = second.f(8, 3);
    u.washoff_coefficient(n) = second.f(8, 3);
    u.max_solids_kg_curb_km(n) = urban_max_solids(second.f(8, 3));
    u.half_buildup_days(n) = urban_half_buildup_days(second.f(8, 3));
    u.total_n_mg_kg(n) = second.f(8, 3);
    u.total_p_mg_kg(n) = second.f(8, 3);
    u.no3_mg_kg(n) = second.f(8, 3);
    // The field is narrowed to float before the rule sees it, so the rule works on the
    // single-precision value.
    u.impervious_cn(n) = urban_impervious_cn(static_cast<float>(second.f(6, 1)));
    // Notes the second line as the source, since the curve number stands there and not on the line
    // with the record number.
    s.input_sources.record(urban_impervious_cn_source, n, db.name(), second.line_number());
  }
  s.units.close(urban_unit);
}

}  // namespace velk
