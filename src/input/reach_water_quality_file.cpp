// The water-quality file of each reach: kinetic rate constants, start concentrations and defaults.

#include <cstdint>

#include "fileio/unit_numbers.h"
#include "input/optional_reads.h"
#include "input/readers.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Multiplied into a rate only after its default is in place, since the defaults below are daily
// values too: a daily 1 becomes about 0.0417 per hour.
constexpr double per_hour = 1.0 / 24.0;  // a daily rate to an hourly one

// Every line optional: an end of file stops the reading.
void read_items(reach_state& r, InputFile& file, std::int32_t i) {
  OptionalReads in(file);
  // Takes the four values that the run does not keep. Their lines still have to be read, or each
  // value after them would land in the wrong field.
  double unused = 0;
  // The order of the calls is the line order of the file. The chain stops at the first call that
  // returns false, so the fields after that point keep the value they had before the read.
  in.skip_line() && in.skip_line() && in.values({r.algae_settling_rate(i)}) &&
      in.values({r.benthic_p_source_rate(i)}) && in.values({r.benthic_nh4_source_rate(i)}) &&
      in.values({r.organic_n_settling_rate(i)}) && in.values({r.organic_p_settling_rate(i)}) &&
      in.values({unused}) && in.values({unused}) && in.values({r.cbod_decay_rate(i)}) &&
      in.values({r.reaeration_rate(i)}) && in.values({r.cbod_settling_rate(i)}) &&
      in.values({r.benthic_oxygen_demand(i)}) && in.values({unused}) && in.values({unused}) &&
      in.values({r.ammonium_oxidation_rate(i)}) && in.values({r.nitrite_oxidation_rate(i)}) &&
      in.values({r.organic_n_hydrolysis_rate(i)}) &&
      in.values({r.organic_p_mineralization_rate(i)}) && in.skip_line() &&
      in.values({r.pesticide_reaction_rate(i)}) &&
      in.values({r.pesticide_volatilization_velocity(i)}) &&
      in.values({r.pesticide_partition_coef(i)}) && in.values({r.pesticide_settling_velocity(i)}) &&
      in.values({r.pesticide_resuspension_velocity(i)}) &&
      in.values({r.pesticide_mixing_velocity(i)}) && in.values({r.bed_pesticide_mg_m3(i)}) &&
      in.values({r.bed_pesticide_reaction_rate(i)}) &&
      in.values({r.pesticide_burial_velocity(i)}) && in.values({r.active_bed_depth_m(i)});
}

// Zero counts as not given, so a file cannot ask for a rate of exactly 0 through this function.
void default_not_positive(double& value, double fallback) {
  if (value <= 0) value = fallback;
}

// Here the limit is one millionth, not zero: 0.0000005 takes the fallback, while 0.002 is kept.
// With a fallback of 0 it turns tiny and negative values into a plain 0.
void default_small(double& value, double fallback) {
  if (value <= single(1e-6f)) value = fallback;
}

}  // namespace

// Expects the caller to have opened the unit and set current_objects.reach. The steps depend on
// their order: check the number, read, fill in defaults, convert to hourly rates, close.
void read_reach_water_quality_file(ModelState& s) {
  InputFile& file = s.units.input(reach_water_quality_unit);
  const std::int32_t i = s.current_objects.reach;
  reach_state& r = s.reach_state;
  const NumberSource source = object_number_source(s.units, file);
  // The number is checked before i indexes any of the tables below.
  require_table_index(source.file, source.line, "reach number", i, 1,
                      r.algae_settling_rate.extent(0));
  read_items(r, file, i);

  default_not_positive(r.algae_settling_rate(i), 1);
  default_not_positive(r.benthic_p_source_rate(i), single(0.05f));
  default_not_positive(r.benthic_nh4_source_rate(i), 0.5);
  default_not_positive(r.organic_n_settling_rate(i), single(0.05f));
  default_not_positive(r.organic_p_settling_rate(i), single(0.05f));
  default_not_positive(r.cbod_decay_rate(i), single(1.71f));
  // cbod_settling_rate, read right after this rate, takes no default: a zero or negative value
  // stays as read.
  default_not_positive(r.reaeration_rate(i), 1);
  default_not_positive(r.benthic_oxygen_demand(i), 2);
  default_not_positive(r.ammonium_oxidation_rate(i), single(0.55f));
  default_not_positive(r.nitrite_oxidation_rate(i), single(1.1f));
  default_not_positive(r.organic_n_hydrolysis_rate(i), single(0.21f));
  default_not_positive(r.organic_p_mineralization_rate(i), single(0.35f));

  default_small(r.pesticide_reaction_rate(i), single(0.007f));
  default_small(r.pesticide_volatilization_velocity(i), single(0.01f));
  default_small(r.pesticide_partition_coef(i), 0);
  default_small(r.pesticide_settling_velocity(i), 1);
  default_small(r.pesticide_resuspension_velocity(i), single(0.002f));
  default_small(r.pesticide_mixing_velocity(i), single(0.001f));
  default_small(r.bed_pesticide_mg_m3(i), 0);
  default_small(r.bed_pesticide_reaction_rate(i), single(0.05f));
  default_small(r.pesticide_burial_velocity(i), single(0.002f));
  default_small(r.active_bed_depth_m(i), single(0.03f));

  // Sub-daily routing takes the kinetic rates per hour.
  if (s.basin_parameters.rainfall_runoff_routing_option > 0) {
    // The list covers the thirteen kinetic values and leaves out the pesticide values, which stay
    // as read. A new kinetic rate has to be added here as well as to the reads above.
    for (auto* rate : {&r.algae_settling_rate, &r.benthic_p_source_rate, &r.benthic_nh4_source_rate,
                       &r.organic_n_settling_rate, &r.organic_p_settling_rate, &r.cbod_decay_rate,
                       &r.reaeration_rate, &r.cbod_settling_rate, &r.benthic_oxygen_demand,
                       &r.ammonium_oxidation_rate, &r.nitrite_oxidation_rate,
                       &r.organic_n_hydrolysis_rate, &r.organic_p_mineralization_rate}) {
      (*rate)(i) *= per_hour;
    }
  }
  s.units.close(reach_water_quality_unit);
}

}  // namespace velk
