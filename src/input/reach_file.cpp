// The reach file of each main channel: geometry, erodibility and their defaults.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "core/temperature_limits.h"
#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "input/optional_reads.h"
#include "input/reader_support.h"
#include "input/readers.h"
#include "model/rules/reach_rules.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Fills the tables of one reach from its file and replaces unusable values by defaults. The reach
// number comes from the current objects and is checked before anything is stored. Eight required
// lines are followed by optional ones, and an end of file among these gives a warning instead of
// stopping the read. Defaults are applied after all reading, because several of them are derived
// from other values of the reach, and the initial dimensions are copied from the result.
constexpr int main_channel = 2;  // channel_geometry kind of a reach's main channel

// The reach number must index every reach table the reader writes.
void check_reach_number(ModelState& s, const InputFile& file, std::int32_t reach) {
  const reach_state& r = s.reach_state;
  // The smallest extent of these tables sets the limit. The reach is the second index of the
  // channel geometry, whose first is the kind of channel.
  const std::int64_t last =
      std::min({r.sediment_equation.extent(0), r.water_temp_winter_intercept.extent(0),
                r.main_channel_depth_m.extent(0), s.channel_geometry.width_m.extent(1)});
  const NumberSource source = object_number_source(s.units, file);
  require_table_index(source.file, source.line, "reach number", reach, 1, last);
}

// Refuses a season's water-temperature rule (slope x air + intercept, each
// at its default when 0 or less) that makes the water of the reach hotter
// than boiling at the highest air temperature on land: the in-stream rate
// laws hold for liquid water only.
void refuse_water_above_boiling(const InputFile& file, const reach_state& r, std::int32_t i) {
  // Pairs a season's name, used in the message, with its two coefficients as read.
  struct Season {
    const char* name;
    double intercept, slope;
  };
  const Season seasons[] = {
      {"winter", r.water_temp_winter_intercept(i), r.water_temp_winter_slope(i)},
      {"spring", r.water_temp_spring_intercept(i), r.water_temp_spring_slope(i)},
      {"summer", r.water_temp_summer_intercept(i), r.water_temp_summer_slope(i)},
      {"fall", r.water_temp_fall_intercept(i), r.water_temp_fall_slope(i)}};
  for (const Season& season : seasons) {
    // The check runs before apply_reach_defaults(), so it puts in the same defaults itself,
    // without storing them; the two places have to agree.
    const double intercept = season.intercept <= 0 ? 5 : season.intercept;
    const double slope = season.slope <= 0 ? 0.75 : season.slope;
    // With both defaults the rule gives 0.75 x 56.7 + 5 = 47.5 deg C. A slope of 1.7 with
    // intercept 5 gives 101.4 and is refused.
    const double hottest = slope * highest_air_temperature_c + intercept;
    if (hottest <= highest_water_temperature_c) continue;
    file.fail("reach " + std::to_string(i) + ": the " + season.name +
              " water temperature rule (slope " + value_text(slope) + ", intercept " +
              value_text(intercept) + ") gives " + value_text(hottest) +
              " deg C at 56.7 deg C, the highest air temperature on land; water in a stream "
              "stays at or below 100 deg C");
  }
}

// Lines 9 to 31, each optional: an end of file stops the reading (false then).
bool read_optional_items(ModelState& s, InputFile& file, std::int32_t i) {
  reach_state& r = s.reach_state;
  OptionalReads in(file);
  // Each call is one step of the file, and && stops the chain at the first that fails, so the
  // values after it keep what the tables held.
  in.values({r.channel_cover_factor(i)}) && in.values({r.width_depth_ratio(i)}) &&
      in.values({r.bank_alpha_per_day(i)}) && in.values({r.hold_outflow_flag(i)}) &&
      in.values({r.eroded_organic_n_mg_kg(i)}) && in.values({r.eroded_organic_p_mg_kg(i)}) &&
      in.values({r.main_channel_side_slope(i)}) && in.values({r.bank_bulk_density(i)}) &&
      in.values({r.bed_bulk_density(i)}) && in.values({r.bank_erodibility_coef(i)}) &&
      in.values({r.bed_erodibility_coef(i)}) && in.values({r.bank_d50_um(i)}) &&
      in.values({r.bed_d50_um(i)}) && in.values({r.bank_critical_shear(i)}) &&
      in.values({r.bed_critical_shear(i)});
  if (in.ended()) return false;

  // The monthly lines are read as fixed-width text, so they need a line object in place of the
  // item lists above. It is used again for the salt factors.
  FixedLine line("", file.name(), 0);
  if (!in.line(line)) return false;
  std::array<double, 12> months{};
  // Loads the present table values first, so months that the read leaves untouched are written
  // back unchanged.
  for (int m = 1; m <= 12; ++m) months[m - 1] = r.monthly_erodibility(i, m);
  read_reals_until_fault(line, 6, 2, months);
  for (int m = 1; m <= 12; ++m) r.monthly_erodibility(i, m) = months[m - 1];

  // Goes on with the lines after the monthly factors; these have to be consumed in file order
  // before the salt factors can be read.
  in.values({r.sediment_equation(i)}) && in.values({r.peak_rate_factor(i)}) &&
      in.values({r.sediment_capacity_coef(i)}) && in.values({r.sediment_capacity_exp(i)});
  if (in.ended()) return false;

  if (!in.line(line)) return false;
  for (int m = 1; m <= 12; ++m) months[m - 1] = r.monthly_salt_factor(i, m);
  read_reals_until_fault(line, 6, 2, months);
  // Rounded to single precision on the way back, unlike the erodibility factors above.
  for (int m = 1; m <= 12; ++m) r.monthly_salt_factor(i, m) = static_cast<float>(months[m - 1]);

  // The temperature rule is checked once the whole set of eight has been read. When the file ends
  // earlier, the check is left out and missing coefficients are dealt with by the defaults.
  if (in.values({r.salt_passthrough(i)}) &&
      in.values({r.water_temp_winter_intercept(i), r.water_temp_winter_slope(i),
                 r.water_temp_spring_intercept(i), r.water_temp_spring_slope(i),
                 r.water_temp_summer_intercept(i), r.water_temp_summer_slope(i),
                 r.water_temp_fall_intercept(i), r.water_temp_fall_slope(i)})) {
    refuse_water_above_boiling(file, r, i);
  }
  return !in.ended();
}

// The values of the optional lines 9 to 31, by line.
constexpr std::array<const char*, 23> optional_items{
    "the channel cover factor",
    "the width-to-depth ratio",
    "the bank recession constant",
    "the hold-outflow flag",
    "the organic nitrogen content of eroded sediment",
    "the organic phosphorus content of eroded sediment",
    "the side slope",
    "the bank bulk density",
    "the bed bulk density",
    "the bank erodibility coefficient",
    "the bed erodibility coefficient",
    "the bank median particle diameter",
    "the bed median particle diameter",
    "the bank critical shear stress",
    "the bed critical shear stress",
    "the monthly erodibility factors",
    "the sediment equation",
    "the peak-rate factor",
    "the sediment capacity coefficient",
    "the sediment capacity exponent",
    "the monthly salt factors",
    "the salt pass-through factor",
    "the eight water-temperature coefficients",
};
constexpr long first_optional_line = 9;
constexpr const char* water_temperature_defaults =
    "take their defaults (intercepts 5 deg C, slopes 0.75)";

// After an early end of the file: warns that the optional values it left out
// take their defaults.
void warn_of_missing_lines(ModelState& s, const InputFile& file) {
  // 9 + 23 - 1 = 31, the last line with an entry in the list.
  const long last_line = first_optional_line + static_cast<long>(optional_items.size()) - 1;
  // The first line absent from the file. The lower bound of 9 keeps the index below from going
  // negative.
  const long next = std::max(file.line_number() + 1, first_optional_line);
  if (next <= last_line) {
    const auto k = static_cast<std::size_t>(next - first_optional_line);
    warn_of_missing_tail(s, file, optional_items[k], optional_items.back(),
                         water_temperature_defaults, optional_items.size() - k);
  } else {
    s.units.warn(file.name(), file.line_number(),
                 std::string("the file ends before the eight water-temperature coefficients "
                             "are read: those not given ") +
                     water_temperature_defaults);
  }
}

// Works in place, and the order matters: the channel factors and particle shares must be final
// before the critical shears are derived from them, and the shears before the erodibility
// coefficients. In most tests 0 counts as not given, just like a negative value.
void apply_reach_defaults(ModelState& s, std::int32_t i) {
  reach_state& r = s.reach_state;
  channel_geometry& g = s.channel_geometry;
  const basin_parameters& b = s.basin_parameters;

  // The loop runs over pointers to the tables, so one test serves the four seasons.
  for (auto* intercept : {&r.water_temp_winter_intercept, &r.water_temp_spring_intercept,
                          &r.water_temp_summer_intercept, &r.water_temp_fall_intercept}) {
    if ((*intercept)(i) <= 0) (*intercept)(i) = 5;
  }
  for (auto* slope : {&r.water_temp_winter_slope, &r.water_temp_spring_slope,
                      &r.water_temp_summer_slope, &r.water_temp_fall_slope}) {
    if ((*slope)(i) <= 0) (*slope)(i) = 0.75;
  }

  if (g.slope(main_channel, i) <= 0) g.slope(main_channel, i) = single(0.0001f);
  // A reference into the table, so the limits 0.01 and 0.7 are stored directly: 0.005 becomes 0.01
  // and 0.9 becomes 0.7.
  double& n = g.manning_n(main_channel, i);
  if (n <= single(0.01f)) {
    n = single(0.01f);
  } else if (n >= single(0.7f)) {
    n = single(0.7f);
  }
  if (r.main_channel_length_km(i) <= 0) r.main_channel_length_km(i) = single(0.001f);
  if (r.width_depth_ratio(i) <= 0) r.width_depth_ratio(i) = 3.5;
  if (r.main_channel_side_slope(i) <= single(1e-6f)) r.main_channel_side_slope(i) = 2;
  // Negative shears become 0 here, which the tests further down then replace by a default derived
  // from the bank or bed material.
  if (r.bank_critical_shear(i) <= 0) r.bank_critical_shear(i) = 0;
  if (r.bed_critical_shear(i) <= 0) r.bed_critical_shear(i) = 0;
  // This factor and the two sediment capacity values fall back on the basin-wide settings, so
  // those must be read before the reach files.
  if (r.peak_rate_factor(i) <= 0) r.peak_rate_factor(i) = b.peak_rate_adjust_channel;
  if (r.sediment_capacity_coef(i) <= 0) r.sediment_capacity_coef(i) = b.channel_sediment_coef;
  if (r.sediment_capacity_exp(i) <= 0) r.sediment_capacity_exp(i) = b.channel_sediment_exp;
  if (r.salt_passthrough(i) <= 0) r.salt_passthrough(i) = 0;

  // The three values are bounded together and written back at once, because the shear defaults and
  // the monthly erodibility below use the bounded factors.
  const ChannelFactors factors = bound_channel_factors(
      r.sediment_equation(i), r.channel_erodibility_factor(i), r.channel_cover_factor(i));
  r.sediment_equation(i) = factors.sediment_equation;
  r.channel_erodibility_factor(i) = factors.erodibility_factor;
  r.channel_cover_factor(i) = factors.cover_factor;

  // The diameter is bounded before the shares are taken from it, so the stored diameter and the
  // four stored fractions agree. The bed follows the same steps with 500 in place of 50.
  r.bank_d50_um(i) = bounded_median_diameter_um(r.bank_d50_um(i), 50);
  const MaterialShares bank = material_shares_from_d50(r.bank_d50_um(i));
  r.bank_clay_fraction(i) = bank.clay;
  r.bank_silt_fraction(i) = bank.silt;
  r.bank_sand_fraction(i) = bank.sand;
  r.bank_gravel_fraction(i) = bank.gravel;
  r.bed_d50_um(i) = bounded_median_diameter_um(r.bed_d50_um(i), 500);
  const MaterialShares bed = material_shares_from_d50(r.bed_d50_um(i));
  r.bed_clay_fraction(i) = bed.clay;
  r.bed_silt_fraction(i) = bed.silt;
  r.bed_sand_fraction(i) = bed.sand;
  r.bed_gravel_fraction(i) = bed.gravel;

  if (r.bank_bulk_density(i) <= single(1e-6f)) r.bank_bulk_density(i) = single(1.4f);
  if (r.bed_bulk_density(i) <= single(1e-6f)) r.bed_bulk_density(i) = 1.5;

  // The bank default depends on the erodibility factor, the bed default on the cover factor. A
  // shear above the threshold is kept as read.
  if (r.bank_critical_shear(i) <= single(1e-6f)) {
    r.bank_critical_shear(i) = default_critical_shear(bank, r.channel_erodibility_factor(i));
  }
  if (r.bed_critical_shear(i) <= single(1e-6f)) {
    r.bed_critical_shear(i) = default_critical_shear(bed, r.channel_cover_factor(i));
  }
  // Uses the shear just settled, whether it was read or derived, so this test cannot move above
  // the previous ones.
  if (r.bank_erodibility_coef(i) <= single(1e-6f)) {
    r.bank_erodibility_coef(i) = default_erodibility_coef(r.bank_critical_shear(i));
  }
  if (r.bed_erodibility_coef(i) <= single(1e-6f)) {
    r.bed_erodibility_coef(i) = default_erodibility_coef(r.bed_critical_shear(i));
  }

  float monthly_sum = 0;
  for (int m = 1; m <= 12; ++m) {
    monthly_sum = static_cast<float>(monthly_sum + r.monthly_erodibility(i, m));
  }
  // The twelve months are judged together. If one month is 0.3 and the rest are 0, the zeros
  // stand; if the sum is below the threshold, every month takes the bounded erodibility factor.
  if (monthly_sum < 1e-6f) {
    for (int m = 1; m <= 12; ++m) r.monthly_erodibility(i, m) = r.channel_erodibility_factor(i);
  }

  if (r.eroded_organic_n_mg_kg(i) <= 0) r.eroded_organic_n_mg_kg(i) = b.channel_org_n_factor;
  if (r.eroded_organic_p_mg_kg(i) <= 0) r.eroded_organic_p_mg_kg(i) = b.channel_org_p_factor;
}

}  // namespace

void read_reach_file(ModelState& s) {
  InputFile& file = s.units.input(reach_file_unit);
  const std::int32_t i = s.current_objects.reach;
  // Comes before the first read into a table, as the reads below store straight into the cells of
  // reach i.
  check_reach_number(s, file, i);
  reach_state& r = s.reach_state;
  channel_geometry& g = s.channel_geometry;

  // Lines 1 to 8 are required.
  file.read_line();
  // Set-up refuses a channel it cannot rate, naming the line of the value.
  const auto record = [&](const char* field) {
    // Takes the file's present line number, so each call has to follow directly after the read of
    // its value.
    s.input_sources.record(field, i, file.name(), file.line_number());
  };
  file.read_list({g.width_m(main_channel, i)});
  record(main_channel_width_source);
  file.read_list({r.main_channel_depth_m(i)});
  record(main_channel_depth_source);
  file.read_list({g.slope(main_channel, i)});
  record(main_channel_slope_source);
  file.read_list({r.main_channel_length_km(i)});
  file.read_list({g.manning_n(main_channel, i)});
  record(main_channel_manning_n_source);
  file.read_list({g.conductivity_mm_hr(main_channel, i)});
  file.read_list({r.channel_erodibility_factor(i)});
  // The read returns false when the file ended early; the run goes on, and the warning names what
  // was left out.
  if (!read_optional_items(s, file, i)) warn_of_missing_lines(s, file);

  apply_reach_defaults(s, i);
  // Copied after the defaults, so the initial values are usable ones: a slope of 0 in the file
  // gives an initial slope of 0.0001. The width gets no default here and is copied as read.
  r.initial_depth_m(i) = r.main_channel_depth_m(i);
  r.initial_length_km(i) = r.main_channel_length_km(i);
  r.initial_slope(i) = g.slope(main_channel, i);
  r.initial_width_m(i) = g.width_m(main_channel, i);
  s.units.close(reach_file_unit);
}

}  // namespace velk
