// The HRU septic file: the septic system of one HRU, its biozone and the
// daily effluent depth over its drain field.
#include <string>

#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/hru_septic_urban_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {}  // namespace

// Reads the septic type of the current HRU, then its values one per line, and stores them with the
// effluent depth worked out from them. Values that need completing are gathered in a
// SepticFileValues first, while status, population, area and restore days go straight into the HRU
// state. A file may end at any value after the type; the status and the drain field area are
// checked afterwards, before anything is derived from them. The septic database must be loaded and
// the calendar year set beforehand.
void read_septic_file(ModelState& s) {
  InputFile& file = s.units.input(hru_septic_unit);
  const std::int32_t h = s.current_objects.hru;
  hru_state& hru = s.hru_state;

  // A file that ends before its type, or a type below 1, places no system;
  // a type that was read is kept either way.
  std::int32_t type = 0;
  // The skip is tested first, so the type is looked for only if the title line was there. On this
  // path the HRU's stored type is left as it was.
  if (!skip_line_or_end(file) || !read_value_or_end(file, type)) {
    s.units.close(hru_septic_unit);
    return;
  }
  if (type < 1) {
    hru.septic_type(h) = type;
    s.units.close(hru_septic_unit);
    return;
  }
  // The type later indexes the effluent flow table, so it must lie within that table's extent
  // before it is stored or used.
  require_database_number(s, file, "septic type", type, 1,
                          s.septic_db_record.effluent_flow_per_capita.extent(),
                          septic_database_source);
  hru.septic_type(h) = type;

  SepticFileValues v;
  std::int32_t unused = 0;
  // These four have no place in the completion step below, so they stay 0 when the file ends
  // before them.
  double p_partition = 0, p_sorption_max = 0, p_limit_slope = 0, p_limit_intercept = 0;
  // Lines of the values later checks name: the status (the second value
  // read), the drain field area (the fourth) and the biozone depth and
  // thickness (the sixth and seventh).
  long drainfield_line = 0;
  // 0 means the value was not reached, which the checks below rely on.
  long status_line = 0;
  // The lambda lets the end of the file leave the loop alone: its return ends the reading, and the
  // checks and stores after it still run.
  [&] {
    int read = 0;
    // The list order is the line order, and each item leads to the variable it fills. The eighth
    // and ninth lines both go to unused, which only keeps the later values in step. Inserting an
    // item near the front would also shift the counts tested below.
    for (ListItem item : std::initializer_list<ListItem>{v.start_year,
                                                         hru.septic_status(h),
                                                         hru.septic_population(h),
                                                         hru.septic_drainfield_area_m2(h),
                                                         hru.septic_restore_days(h),
                                                         v.biozone_depth_mm,
                                                         v.biozone_thickness_mm,
                                                         unused,
                                                         unused,
                                                         v.biomass_density,
                                                         v.bod_decay_rate,
                                                         v.biomass_yield,
                                                         v.clogging_coef,
                                                         v.clogging_exp,
                                                         v.coliform_dieoff_rate,
                                                         v.tss_retention_fraction,
                                                         v.mortality_rate,
                                                         v.respiration_rate,
                                                         v.sloughing_coef,
                                                         v.sloughing_exp,
                                                         v.nitrification_rate,
                                                         v.denitrification_rate,
                                                         p_partition,
                                                         p_sorption_max,
                                                         p_limit_slope,
                                                         p_limit_intercept}) {
      if (file.try_read_list({item}) == ReadStatus::end_of_file) return;
      // Counted only after a successful read, so the count is the position of the value just
      // stored and line_number() is its line.
      ++read;
      if (read == 2) status_line = file.line_number();
      if (read == 4) drainfield_line = file.line_number();
      if (read == 6) {
        s.input_sources.record(septic_biozone_depth_source, h, file.name(), file.line_number());
      }
      if (read == 7) {
        s.input_sources.record(septic_biozone_thickness_source, h, file.name(), file.line_number());
      }
    }
  }();
  // Any other status would run the biozone without the rules of a working system.
  if (status_line > 0) {
    require_in_range(file.name(), status_line, "septic status", hru.septic_status(h), 0, 2,
                     "0 no system, 1 working, 2 failing");
  }
  // The effluent depth below spreads the flow over this area, so 0 or less is refused before it is
  // computed. The area is required of every system with a type of 1 or more, whatever its status.
  if (hru.septic_drainfield_area_m2(h) <= 0) {
    // A file that ends before the area leaves it at 0: its last line is named.
    throw FileLayerError(file.name(), drainfield_line > 0 ? drainfield_line : file.line_number(),
                         "the drain field area of a septic system must be above 0 (it is " +
                             value_text(hru.septic_drainfield_area_m2(h)) + " m2)");
  }
  // Must run after the reading and before the copies below, which store the completed values. The
  // calendar year is handed over for the completion.
  complete_septic_file_values(v, s.simulation_clock.calendar_year);
  // Combines the flow per person of this type with the population and the drain field area. The
  // inputs come from the HRU state, where the loop stored them, and not from v.
  hru.septic_effluent_mm(h) =
      septic_effluent_mm(s.septic_db_record.effluent_flow_per_capita(type),
                         hru.septic_population(h), hru.septic_drainfield_area_m2(h));
  hru.septic_start_year(h) = v.start_year;
  hru.septic_biozone_depth_mm(h) = v.biozone_depth_mm;
  hru.septic_biozone_thickness_mm(h) = v.biozone_thickness_mm;
  hru.septic_biomass_density(h) = v.biomass_density;
  hru.septic_bod_decay_rate(h) = v.bod_decay_rate;
  hru.septic_biomass_yield(h) = v.biomass_yield;
  hru.septic_clogging_coef(h) = v.clogging_coef;
  hru.septic_clogging_exp(h) = v.clogging_exp;
  hru.septic_coliform_dieoff_rate(h) = v.coliform_dieoff_rate;
  hru.septic_tss_retention_fraction(h) = v.tss_retention_fraction;
  hru.septic_mortality_rate(h) = v.mortality_rate;
  hru.septic_respiration_rate(h) = v.respiration_rate;
  hru.septic_sloughing_coef(h) = v.sloughing_coef;
  hru.septic_sloughing_exp(h) = v.sloughing_exp;
  hru.septic_nitrification_rate(h) = v.nitrification_rate;
  hru.septic_denitrification_rate(h) = v.denitrification_rate;
  // Stored exactly as read, unlike the values from v that went through the completion.
  hru.septic_p_partition_coef(h) = p_partition;
  hru.septic_p_sorption_max(h) = p_sorption_max;
  hru.septic_p_limit_slope(h) = p_limit_slope;
  hru.septic_p_limit_intercept(h) = p_limit_intercept;
  s.units.close(hru_septic_unit);
}

}  // namespace velk
