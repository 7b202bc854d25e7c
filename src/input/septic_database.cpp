// The septic database: effluent flow and composition of each septic system type.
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

// Fills the septic tables from records of three lines each, indexed by the number at the start of
// the first line. A blank file name opens nothing and leaves the tables untouched. The second and
// third lines are read through a moving column position, so the order of the reads is the layout
// of the record. The nitrogen and phosphorus parts pass through septic_nutrient_defaults with
// their totals before they are stored.
void read_septic_database(ModelState& s) {
  const FixedText<13>& file_name = s.run_control.septic_db_file_name;
  if (file_name.is_blank()) return;
  septic_db_record& t = s.septic_db_record;
  InputFile& db = s.units.open_input(septic_db_unit, std::string(file_name.trimmed()));
  db.skip_lines(4);

  FixedLine first("", db.name(), 0);
  FixedLine second("", db.name(), 0);
  FixedLine third("", db.name(), 0);
  // A record counts once its three lines are read, so a file ending after a second line stores
  // nothing for that record.
  while (db.read_fixed(first) && db.read_fixed(second) && db.read_fixed(third)) {
    const std::int32_t n = first.i(3);
    if (n == 0) {
      warn_of_text_after_end(s, db, first.line_number(),
                             "whose columns 1-3 read as record number 0");
      break;
    }
    require_table_index(first.file_name(), first.line_number(), "septic type number", n, 1,
                        s.model_dimensions.septic_db_dim);
    // The name, the description and the integer of the first line are not used.
    second.x(4);
    t.effluent_flow_per_capita(n) = second.f(8, 3);
    t.bod_mg_l(n) = second.f(8, 3);
    t.tss_mg_l(n) = second.f(8, 3);
    // The totals are not stored; they only feed the defaults below.
    const double total_n = second.f(8, 3);
    SepticNutrients read;
    read.nh4_n = second.f(8, 3);
    read.no3_n = second.f(8, 3);
    t.no2_n_mg_l(n) = second.f(8, 3);
    t.organic_n_mg_l(n) = second.f(8, 3);
    const double total_p = second.f(8, 3);
    read.mineral_p = second.f(8, 3);
    third.x(4);
    read.organic_p = third.f(8, 3);
    t.fecal_coliform(n) = third.f(11, 1);

    const SepticNutrients stored = septic_nutrient_defaults(total_n, total_p, read);
    t.nh4_n_mg_l(n) = stored.nh4_n;
    t.no3_n_mg_l(n) = stored.no3_n;
    t.mineral_p_mg_l(n) = stored.mineral_p;
    t.organic_p_mg_l(n) = stored.organic_p;
  }
  s.units.close(septic_db_unit);
}

}  // namespace velk
