/*
 * Writes what the hydrograph store holds for location current_command.ic to an output unit chosen
 * by current_command.inum1, and leaves the store unchanged. Both entry points ask writes_steps
 * whether to write one row per step or one row for the day. The save path copies the loads in file
 * order and formats them as they stand. The concentration path divides loads by the water volume
 * first, and in a sub-daily run it adds up the steps to get the day.
 */
#include "routing/save_commands.h"

#include <array>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

namespace v = routed_vars;

// Both ends are included; save_concentrations returns without writing for a file number outside
// them.
constexpr int first_concentration_file = 1;
constexpr int last_concentration_file = 50;
constexpr std::size_t save_values = v::save_file_order.size() + 1;  // and the temperature

// Both conditions must hold. A sub-daily run with inum2 other than 1 gets day rows, and
// save_concentrations then builds its day from the steps.
bool writes_steps(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option == 1 && s.current_command.inum2 == 1;
}

// The 18 loads in file order and the temperature, of the day (step 0) or of step k.
std::array<double, save_values> save_row(const ModelState& s, std::int32_t l, std::int32_t k) {
  std::array<double, save_values> row{};
  for (std::size_t i = 0; i < v::save_file_order.size(); ++i) {
    // The order table holds store indices, so the column order of the file is set there and does
    // not follow the store's own order.
    const int c = v::save_file_order[i];
    row[i] = k == 0 ? s.hydrograph_store.loads(c, l) : s.hydrograph_store.step_loads(c, l, k);
  }
  row[save_values - 1] = k == 0 ? s.hydrograph_store.loads(v::water_temp_degc, l)
                                : s.hydrograph_store.step_loads(v::water_temp_degc, l, k);
  return row;
}

void write_save_row(ModelState& s, OutputFile& out, std::int32_t l, std::int32_t k) {
  // Each form has 18 load columns and one temperature column, so a change to save_values must be
  // matched in all three forms and in the argument lists below.
  static const Form dated_day("(1x,i3,1x,i4,4x,18(e11.5,1x),f11.1)");
  static const Form dated_step("(1x,i3,1x,i4,1x,i2,1x,18(e11.5,1x),f11.1)");
  static const Form comma_separated("(18(e11.5,','),f11.1)");
  const std::array<double, save_values> r = save_row(s, l, k);
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t year = s.simulation_clock.calendar_year;
  // Tested before the step number, so comma-separated rows carry no day, year or step, whether
  // they hold a day or a step.
  if (s.current_command.inum3 != 0) {
    out.write(comma_separated, {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10],
                                r[11], r[12], r[13], r[14], r[15], r[16], r[17], r[18]});
  } else if (k == 0) {
    out.write(dated_day, {day,  year,  r[0],  r[1],  r[2],  r[3],  r[4],  r[5],  r[6],  r[7], r[8],
                          r[9], r[10], r[11], r[12], r[13], r[14], r[15], r[16], r[17], r[18]});
  } else {
    // Steps count from 1 in the store and from 0 in the file: the first step of the day is written
    // as 0.
    out.write(dated_step,
              {day,  year, k - 1, r[0],  r[1],  r[2],  r[3],  r[4],  r[5],  r[6],  r[7],
               r[8], r[9], r[10], r[11], r[12], r[13], r[14], r[15], r[16], r[17], r[18]});
  }
}

}  // namespace

void save_hydrograph(ModelState& s) {
  const std::int32_t l = s.current_command.ic;
  OutputFile& out = s.units.output(save_file_unit(s.current_command.inum1));
  if (writes_steps(s)) {
    for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
      write_save_row(s, out, l, k);
    }
    return;
  }
  write_save_row(s, out, l, 0);
}

void save_concentrations(ModelState& s) {
  const std::int32_t n = s.current_command.inum1;
  if (n < first_concentration_file || n > last_concentration_file) return;
  const std::int32_t l = s.current_command.ic;
  OutputFile& out = s.units.output(concentration_file_unit(n));
  const hydrograph_store& h = s.hydrograph_store;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t year = s.simulation_clock.calendar_year;
  if (writes_steps(s)) {
    static const Form step_row("(1x,i4,2x,i3,1x,i4,2(1x,e10.3))");
    // Step rows start only once year_index has passed skip_years; the day row further down has no
    // such test.
    if (s.simulation_clock.year_index <= s.run_control.skip_years) return;
    for (std::int32_t k = 1; k <= steps; ++k) {
      const double w = h.step_loads(v::water_m3, l, k);
      // A nearly dry step leaves no row, which also keeps the divisions by w below away from zero.
      if (!(w > single(0.001f))) continue;
      // Volume over the seconds of the step gives m3/s, and tonnes times 1e6 over m3 gives mg/L:
      // 900 m3 with 0.09 t in a 15-minute step is 1 m3/s at 100 mg/L.
      out.write(step_row, {year, day, k - 1, w / (s.run_control.time_step_minutes * 60),
                           h.step_loads(v::sediment_t, l, k) * 1e6 / w});
    }
    return;
  }
  // The day's values, rebuilt from the steps in a sub-daily run; they are a
  // copy, the location keeps its own.
  std::array<double, v::count + 1> day_values{};
  if (s.basin_parameters.rainfall_runoff_routing_option == 1) {
    for (std::int32_t k = 1; k <= steps; ++k)
      day_values[v::water_m3] += h.step_loads(v::water_m3, l, k);
    // The same limit guards the concentrations below, so a day this dry ends as a row of zeros.
    if (day_values[v::water_m3] > single(0.1f)) {
      double heat = 0;
      for (std::int32_t k = 1; k <= steps; ++k) {
        for (int c = v::sediment_t; c <= v::count; ++c) day_values[c] += h.step_loads(c, l, k);
        heat += h.step_loads(v::water_temp_degc, l, k) * h.step_loads(v::water_m3, l, k);
      }
      // Temperature is weighted by water, replacing any plain sum: 100 m3 at 10 degrees and 300 m3
      // at 20 degrees give 7000 / 400 = 17.5.
      day_values[v::water_temp_degc] = heat / day_values[v::water_m3];
    }
  } else {
    for (int c = 1; c <= v::count; ++c) day_values[c] = h.loads(c, l);
  }
  // Starts at zero and stays so when there is too little water; the row is still written.
  std::array<double, 19> conc{};
  const double w = day_values[v::water_m3];
  if (w > single(0.1f)) {
    conc[0] = w / 86400;
    conc[1] = day_values[v::sediment_t] * 1e6 / w;
    const int mg_l[] = {v::org_n_kg, v::org_p_kg, v::no3_kg,  v::nh4_kg,
                        v::no2_kg,   v::min_p_kg, v::cbod_kg, v::disox_kg};
    // Kilograms per m3 times 1000 is mg/L: 5 kg in 1000 m3 gives 5.
    for (int i = 0; i < 8; ++i) conc[2 + i] = 1000 * day_values[mg_l[i]] / w;
    conc[10] = 1e6 * day_values[v::chla_kg] / w;
    conc[11] = day_values[v::sol_pst_mg] / (1000 * w);
    conc[12] = day_values[v::sor_pst_mg] / (1000 * w);
    // The two bacteria values are written as stored, without division by the water.
    conc[13] = day_values[v::bact_p];
    conc[14] = day_values[v::bact_lp];
    // Relies on the three metals having consecutive indices from cmetal1_kg.
    for (int i = 0; i < 3; ++i) conc[15 + i] = 1000 * day_values[v::cmetal1_kg + i] / w;
    conc[18] = day_values[v::water_temp_degc];
  }
  static const Form day_row("(1x,i4,2x,i3,3x,a4,19(1x,e10.3))");
  const std::array<double, 19>& c = conc;
  out.write(day_row, {year, day,  "   0", c[0],  c[1],  c[2],  c[3],  c[4],  c[5],  c[6],  c[7],
                      c[8], c[9], c[10],  c[11], c[12], c[13], c[14], c[15], c[16], c[17], c[18]});
}

}  // namespace velk
