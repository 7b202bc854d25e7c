/*
 * Sets the reach concentrations to the volume-weighted mean of the water held at the start and the
 * inflow taken, with no reactions. The daily form updates the reach state in place. The sub-daily
 * form chains the steps through the step concentrations and hands the last step's values back to
 * the reach. Both rely on the water routing having set the outflow and the starting storage, and
 * both give zero concentrations when too little water moves.
 */
#include "routing/reach_mixing.h"

#include "core/single.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"

namespace velk {

namespace {

namespace v = routed_vars;

constexpr double tiny = single(1e-6f);

// Negative values become 0 as well as very small ones.
double floor_tiny(double x) {
  return x < tiny ? 0 : x;
}

// The ten constituents of the reach water in the order of the mixing: the
// routed column of each inflow load and its reach and step concentrations.
struct MixedConstituent {
  int column;
  // Pointers to members let one loop serve the whole table for whichever reach is being routed.
  Real<1> reach_state::*reach;
  Real<1> reach_substep::*step;
};

// Algae and chlorophyll-a are not in the table: inflow algae is worked out from the chlorophyll-a
// load, and reach chlorophyll-a from the mixed algae, so each function handles them after its
// loop.
constexpr MixedConstituent constituents[] = {
    {v::org_n_kg, &reach_state::organic_n_mg_l, &reach_substep::orgn_conc},
    {v::nh4_kg, &reach_state::ammonium_mg_l, &reach_substep::nh4_conc},
    {v::no2_kg, &reach_state::nitrite_mg_l, &reach_substep::no2_conc},
    {v::no3_kg, &reach_state::nitrate_mg_l, &reach_substep::no3_conc},
    {v::org_p_kg, &reach_state::organic_p_mg_l, &reach_substep::orgp_conc},
    {v::min_p_kg, &reach_state::soluble_p_mg_l, &reach_substep::solp_conc},
    {v::cbod_kg, &reach_state::cbod_mg_l, &reach_substep::cbod_conc},
    {v::disox_kg, &reach_state::dissolved_oxygen_mg_l, &reach_substep::do_conc},
};

// Inflow concentration (mg/l) of a load (kg) in the water taken (m3); the
// algae from the chlorophyll-a load.
double inflow_conc(double load_kg, double keep, double water_m3) {
  // The load is that of the whole inflow while water_m3 is already the share taken, hence keep
  // here: 5 kg with keep 0.5 in 1000 m3 taken is 2.5 mg/l.
  return 1000 * keep * load_kg / water_m3;
}
double inflow_algae(double chla_kg, double keep, double water_m3, double chla_to_algae) {
  // The ratio is ug of chlorophyll-a per mg of algae: 0.1 kg in 2000 m3 is 50 ug/l, which at a
  // ratio of 50 is 1 mg/l of algae. A ratio of 0 gives no algae instead of a division by zero.
  return chla_to_algae > 0 ? 1e6 * keep * chla_kg / (chla_to_algae * water_m3) : 0;
}

void clear_reach(reach_state& rs, std::int32_t r) {
  rs.algae_mg_l(r) = 0;
  rs.chlorophyll_a(r) = 0;
  for (const MixedConstituent& m : constituents) (rs.*m.reach)(r) = 0;
}

}  // namespace

void mix_reach_quality_daily(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  const double keep = 1 - cmd.real_value;
  Table<double, 2>& loads = s.hydrograph_store.loads;
  reach_state& rs = s.reach_state;
  const double ai0 = s.stream_quality_parameters.chla_to_algae_ratio;
  const double water_in = keep * loads(v::water_m3, in);
  // The outflow gate of 0.01 m3/s is 864 m3 over the day. Passing the inflow gate also means
  // inflow_conc never divides by zero here.
  if (!(s.reach_day.outflow_m3 / 86400 > single(0.01f)) || !(water_in > single(0.01f))) {
    clear_reach(rs, r);
    return;
  }
  // This changes the inflow location's own loads, so store_reach_outflow_hydrograph later reports
  // the zeroed values as the reach's inflow.
  for (int col : {v::chla_kg, v::cbod_kg, v::disox_kg}) {
    if (loads(col, in) < tiny) loads(col, in) = 0;
  }
  const double stored_m3 = s.reach_day.storage_start_m3;
  const double total_m3 = stored_m3 + water_in;
  // With 2 mg/l in 3000 m3 stored and 6 mg/l in 1000 m3 taken, the mixture is 3 mg/l.
  auto mixed = [&](double stored, double inflow) {
    return floor_tiny((floor_tiny(stored) * stored_m3 + inflow * water_in) / total_m3);
  };
  for (const MixedConstituent& m : constituents) {
    double& x = (rs.*m.reach)(r);
    x = mixed(x, inflow_conc(loads(m.column, in), keep, water_in));
  }
  rs.algae_mg_l(r) =
      mixed(rs.algae_mg_l(r), inflow_algae(loads(v::chla_kg, in), keep, water_in, ai0));
  // Must follow the algae update, as it reads the new value; 0.001 turns ug into mg.
  rs.chlorophyll_a(r) = ai0 * 0.001 * rs.algae_mg_l(r);
}

void mix_reach_quality_subdaily(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  const double keep = 1 - cmd.real_value;
  const Table<double, 3>& step_loads = s.hydrograph_store.step_loads;
  reach_state& rs = s.reach_state;
  reach_substep& st = s.reach_substep;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n <= 0) return;
  const double ai0 = s.stream_quality_parameters.chla_to_algae_ratio;
  const double step_s =
      static_cast<double>(static_cast<float>(s.run_control.time_step_minutes) * 60.0f);

  for (std::int32_t k = 1; k <= n; ++k) {
    // The concentrations before the step: the reach's, then the last step's.
    auto before = [&](const MixedConstituent& m) {
      // The reach state is written only after the loop, so step 1 still sees the values from
      // before the day.
      return k == 1 ? (rs.*m.reach)(r) : (st.*m.step)(k - 1);
    };
    const double algae_before = k == 1 ? rs.algae_mg_l(r) : st.algae_conc(k - 1);
    const double water_in = keep * step_loads(v::water_m3, in, k);
    const bool mixing =
        step_s > 0 && st.outflow_m3(k) / step_s > single(0.01f) && water_in > single(0.01f);
    const double stored_m3 = st.storage_start_m3(k);
    const double total_m3 = stored_m3 + water_in;
    auto mixed = [&](double stored, double inflow) {
      // A step without mixing ends at 0, not at its former concentration, and the next step then
      // starts from that 0.
      if (!mixing || !(total_m3 > single(0.01f))) return 0.0;
      return floor_tiny((stored * stored_m3 + floor_tiny(inflow) * water_in) / total_m3);
    };
    for (const MixedConstituent& m : constituents) {
      // Without mixing the inflow water may be 0, so the concentration is not computed.
      const double inflow = mixing ? inflow_conc(step_loads(m.column, in, k), keep, water_in) : 0;
      (st.*m.step)(k) = mixed(before(m), inflow);
    }
    const double algae_in =
        mixing ? inflow_algae(step_loads(v::chla_kg, in, k), keep, water_in, ai0) : 0;
    st.algae_conc(k) = mixed(algae_before, algae_in);
    st.chla_conc(k) = floor_tiny(st.algae_conc(k) * 0.001 * ai0);
  }
  for (const MixedConstituent& m : constituents) (rs.*m.reach)(r) = floor_tiny((st.*m.step)(n));
  rs.algae_mg_l(r) = floor_tiny(st.algae_conc(n));
  rs.chlorophyll_a(r) = floor_tiny(st.chla_conc(n));
}

}  // namespace velk
