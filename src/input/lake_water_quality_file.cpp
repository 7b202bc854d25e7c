// The lake water-quality file of each reservoir and the defaults of its nutrient and
// pesticide values.

#include <cmath>
#include <cstdint>

#include "fileio/unit_numbers.h"
#include "input/optional_reads.h"
#include "input/readers.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

// Loads one reservoir's lake water-quality file into the reservoir tables, and in a separate
// function puts fallbacks in place of values too small to use. Both functions take the reservoir
// number from the clock's day field, so the caller sets that field first. The reader also needs
// the reservoir's volume and its area coefficient and exponent already in the tables, because it
// turns the concentrations it reads into stored masses.
constexpr double per_day_of_year = 1.0 / 365.0;  // m/year to m/day

// Checks the number against the rows of the volume table, counted from 1, before it is used as an
// index; a refusal names the file and line that object_number_source gives for it.
std::int32_t checked_reservoir(ModelState& s, const InputFile& file) {
  const std::int32_t n = s.simulation_clock.day;
  const NumberSource source = object_number_source(s.units, file);
  require_table_index(source.file, source.line, "reservoir number", n, 1,
                      s.reservoir_state.volume_m3.extent(0));
  return n;
}

// Initial nutrient concentrations of the lake water, mg/L.
struct LakeConcentrations {
  // The zeros stand for lines the file does not reach, so a short file gives those nutrients a
  // mass of 0.
  double organic_p = 0;
  double soluble_p = 0;
  double organic_n = 0;
  double nitrate = 0;
  double ammonia = 0;
  double nitrite = 0;
};

// Every line optional: an end of file stops the reading.
void read_items(reservoir_state& r, InputFile& file, std::int32_t n, LakeConcentrations& c) {
  OptionalReads in(file);
  // The order of this chain is the line order of the file. The first read that fails ends the
  // chain, and each later table entry keeps the value it had before.
  in.skip_line() && in.skip_line() && in.values({r.settling_period_first_month(n)}) &&
      in.values({r.settling_period_last_month(n)}) && in.values({r.p_settling_rate(1, n)}) &&
      in.values({r.p_settling_rate(2, n)}) && in.values({r.n_settling_rate(1, n)}) &&
      in.values({r.n_settling_rate(2, n)}) && in.values({r.chla_coef(n)}) &&
      in.values({r.secchi_coef(n)}) && in.values({c.organic_p}) && in.values({c.soluble_p}) &&
      in.values({c.organic_n}) && in.values({c.nitrate}) && in.values({c.ammonia}) &&
      in.values({c.nitrite}) && in.skip_line() && in.values({r.pesticide_water_mg_m3(n)}) &&
      in.values({r.pesticide_reaction_rate(n)}) &&
      in.values({r.pesticide_volatilization_velocity(n)}) &&
      in.values({r.pesticide_partition_coef(n)}) && in.values({r.pesticide_settling_velocity(n)}) &&
      in.values({r.pesticide_resuspension_velocity(n)}) &&
      in.values({r.pesticide_mixing_velocity(n)}) && in.values({r.bed_pesticide_mg_m3(n)}) &&
      in.values({r.bed_pesticide_reaction_rate(n)}) &&
      in.values({r.pesticide_burial_velocity(n)}) && in.values({r.active_bed_depth_m(n)}) &&
      in.values({r.n_settling_theta(n)}) && in.values({r.p_settling_theta(n)}) &&
      in.values({r.n_equilibrium_mg_l(n)}) && in.values({r.p_equilibrium_mg_l(n)});
}

}  // namespace

void read_lake_water_quality_file(ModelState& s) {
  InputFile& file = s.units.input(lake_water_quality_unit);
  const std::int32_t n = checked_reservoir(s, file);
  reservoir_state& r = s.reservoir_state;
  LakeConcentrations c;
  read_items(r, file, n, c);

  // Runs after the whole read, so from here on the tables hold m/day: 7.3 m/year becomes 0.02.
  for (int period = 1; period <= 2; ++period) {
    r.p_settling_rate(period, n) *= per_day_of_year;
    r.n_settling_rate(period, n) *= per_day_of_year;
  }
  const double volume = r.volume_m3(n);
  // 1 mg/L is 1 g/m3, and 0.001 turns g into kg: 0.5 mg/L in 2,000,000 m3 gives 1000 kg.
  r.organic_p_kg(n) = c.organic_p * 0.001 * volume;
  r.soluble_p_kg(n) = c.soluble_p * 0.001 * volume;
  r.organic_n_kg(n) = c.organic_n * 0.001 * volume;
  r.nitrate_kg(n) = c.nitrate * 0.001 * volume;
  r.ammonia_kg(n) = c.ammonia * 0.001 * volume;
  r.nitrite_kg(n) = c.nitrite * 0.001 * volume;
  // Already per m3, so the product is in mg and takes no factor.
  r.pesticide_water_mg(n) = r.pesticide_water_mg_m3(n) * volume;
  // Surface area (m2) x depth of the active bed x its concentration.
  r.pesticide_bed_mg(n) = r.area_coef(n) * 10000 * std::pow(volume, r.area_exp(n)) *
                          r.bed_pesticide_mg_m3(n) * r.active_bed_depth_m(n);
  s.units.close(lake_water_quality_unit);
}

void set_lake_water_quality_defaults(ModelState& s) {
  const std::int32_t n = s.simulation_clock.day;
  reservoir_state& r = s.reservoir_state;
  // Replaces zero, negative and tiny values alike, so an entered 0 cannot switch off a process
  // whose fallback is above 0.
  const auto small = [n](Table<double, 1>& t, double fallback) {
    if (t(n) <= single(1e-6f)) t(n) = fallback;
  };
  // Keeps any value above 0, however small: 1e-7 stays here, while the test above would replace
  // it.
  const auto not_positive = [n](Table<double, 1>& t, double fallback) {
    if (t(n) <= 0) t(n) = fallback;
  };
  small(r.chla_coef, 1);
  small(r.secchi_coef, 1);
  small(r.pesticide_water_mg_m3, 0);
  small(r.pesticide_reaction_rate, single(0.007f));
  small(r.pesticide_volatilization_velocity, single(0.01f));
  small(r.pesticide_partition_coef, 0);
  small(r.pesticide_settling_velocity, 1);
  small(r.pesticide_resuspension_velocity, single(0.002f));
  small(r.pesticide_mixing_velocity, single(0.001f));
  small(r.bed_pesticide_mg_m3, 0);
  small(r.bed_pesticide_reaction_rate, single(0.05f));
  small(r.pesticide_burial_velocity, single(0.002f));
  small(r.active_bed_depth_m, single(0.03f));
  not_positive(r.n_settling_theta, single(1.08f));
  not_positive(r.p_settling_theta, single(1.08f));
  // With a fallback of 0, only negative values change.
  not_positive(r.n_equilibrium_mg_l, 0);
  not_positive(r.p_equilibrium_mg_l, 0);
}

}  // namespace velk
