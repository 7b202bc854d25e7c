/*
 * Carries pesticide through a reach as two stores in mg, the water and the active bed, moving
 * amounts between them and removing what reacts, volatilizes or is buried. One routine does the
 * balance for a day or a step; the daily and sub-daily drivers build its inputs from the loads,
 * the water routing and the sediment routing, so those must have run first. Concentrations in the
 * reach state carry the pesticide from one step or day to the next. The drivers also leave the
 * dissolved and sorbed concentrations from which the outflow loads are made.
 */
#include "routing/reach_pesticide.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"

namespace velk {

namespace {

namespace v = routed_vars;

// Serves as the least amount in mg and also as the least volume in m3.
constexpr double tiny = single(1e-6f);

}  // namespace

namespace {

// The pesticide (mg) in the water with the inflow, and in the bed, before
// the processes; a bed of no depth or volume holds nothing and takes nothing.
struct HeldPesticide {
  bool bed;
  double inflow_mg;
  double water_mg;
  double bed_mg;
};

HeldPesticide held_pesticide(const ReachPesticideInputs& in) {
  const bool bed = in.bed_m3 > 0 && in.bed_depth_m > 0;
  const double inflow_mg = in.inflow_dissolved_mg + in.inflow_sorbed_mg;
  return {.bed = bed,
          .inflow_mg = inflow_mg,
          .water_mg = in.water_mg_m3 * in.stored_m3 + inflow_mg,
          .bed_mg = bed ? in.bed_mg_m3 * in.bed_m3 : 0};
}

// Water and bed are tested together, so a reach with clean inflow is still routed while its bed
// holds pesticide.
bool has_pesticide(const HeldPesticide& h) {
  return !(h.water_mg + h.bed_mg < tiny);
}

// The result when there is no pesticide to route: the water holds none and
// the bed none either (a bed that is none keeps its concentration).
ReachPesticideResult unrouted(const ReachPesticideInputs& in, const HeldPesticide& h) {
  // The value-initialised result also carries a dissolved fraction of 1, zero process amounts and
  // routed = false.
  ReachPesticideResult out{};
  out.bed_mg_m3 = h.bed ? 0 : in.bed_mg_m3;
  return out;
}

}  // namespace

// The processes run one after another, each acting on what the one before left: reaction,
// volatilization, settling, resuspension, diffusion, burial, the solubility limit, then reaction
// in the bed. Changing the order changes the results. Most transfers are capped by the store they
// draw on, so that large rates do not overdraw it.
ReachPesticideResult route_pesticide_through_reach(const ReachPesticideInputs& in) {
  const ReachPesticideRates& k = in.rates;
  const double dt = in.time_days;
  const HeldPesticide held = held_pesticide(in);
  if (!has_pesticide(held)) return unrouted(in, held);
  ReachPesticideResult out = unrouted(in, held);
  out.routed = true;
  const bool bed = held.bed;
  const double inflow_mg = held.inflow_mg;
  double water = held.water_mg;
  double bed_mg = held.bed_mg;

  // With next to no inflow pesticide the water counts as fully dissolved, so nothing settles.
  double fd = 1;
  if (inflow_mg > tiny) {
    if (k.partition_m3_g > 0 && in.step_form) {
      // A step's dissolved share does not depend on its suspended sediment.
      fd = 1 / (1 + k.partition_m3_g);
    } else if (k.partition_m3_g > 0) {
      // 1e6 * t / m3 is the suspended sediment in g/m3: 10 t in 100000 m3 is 100 g/m3, and a
      // coefficient of 0.01 then gives 1 / (1 + 1) = 0.5.
      fd = in.outflow_m3 > 0 ? 1 / (1 + k.partition_m3_g * 1e6 * in.sediment_out_t / in.outflow_m3)
                             : 1;
    } else {
      // Without a partition coefficient the inflow's own split is used: 30 mg dissolved of 40 mg
      // gives 0.75.
      fd = in.inflow_dissolved_mg / inflow_mg;
    }
  }
  const double fs = 1 - fd;
  out.dissolved_fraction = fd;

  if (!in.flowing) {
    // Still water: everything settles into the bed.
    if (bed) {
      bed_mg += water;
      water = 0;
    }
  } else {
    // Velocity times time over depth is the share of the water's pesticide moved; the 0.1 m floor
    // keeps that share from growing without limit in very shallow water.
    const double h = std::max(single(0.1f), in.depth_m);
    if (in.step_form) {
      // The step form is linear and needs the cap: 240 mg at 2.4 per day over 1/24 day loses 24
      // mg.
      out.reacted = std::min(water, water * k.reaction * dt);
      water -= out.reacted;
      out.volatilized = std::min(water, k.volatilization * dt * fd * water / h);
    } else {
      // The daily form decays exponentially and cannot exceed the store: 1000 mg at 0.1 per day
      // loses about 95.2 mg.
      const double remain = std::exp(-k.reaction * dt);
      out.reacted = water * (1 - remain);
      water *= remain;
      // The daily cap is the dissolved part, whereas a step may take up to all of the water's
      // pesticide; settling below differs in the same way with the sorbed part.
      out.volatilized = std::min(fd * water, k.volatilization * dt * fd * water / h);
    }
    water -= out.volatilized;
    if (bed) {
      const double settling = k.settling * dt * fs * water / h;
      out.settled = std::min(in.step_form ? water : fs * water, settling);
      water -= out.settled;
      bed_mg += out.settled;

      // The bed already includes what has just settled, so that can be resuspended in the same
      // step.
      out.resuspended = std::min(bed_mg, k.resuspension * dt * bed_mg / h);
      bed_mg -= out.resuspended;
      water += out.resuspended;

      // A positive value goes from bed to water. With 150 mg in the bed, a coefficient of 1 and 40
      // mg dissolved, the difference is 150 / 1.5 - 40 = 60 mg, of which mixing * dt / h moves a
      // share. The 0.5 keeps the divisor above zero when the coefficient is 0.
      const double diffusion = k.mixing * dt * (bed_mg / (k.partition_m3_g + 0.5) - fd * water) / h;
      out.diffused = diffusion > 0 ? std::min(diffusion, bed_mg) : -std::min(-diffusion, water);
      bed_mg -= out.diffused;
      water += out.diffused;

      // Buried pesticide leaves the balance, and its rate is taken over the bed depth, not the
      // water depth.
      out.buried = std::min(bed_mg, k.burial * dt * bed_mg / in.bed_depth_m);
      bed_mg -= out.buried;

      // The limit is an amount in mg for the whole volume. The excess passes to the bed without
      // entering any of the recorded process amounts.
      const double limit = k.solubility_mg_m3 * (in.stored_m3 + in.inflow_m3);
      if (fd * water > limit) {
        const double excess = fd * water - limit;
        water -= excess;
        bed_mg += excess;
      }
    }
  }
  // Applies to still water too, after any settling above, and is linear in both the daily and the
  // step form.
  if (bed) {
    out.bed_reacted = std::min(bed_mg, k.bed_reaction * dt * bed_mg);
    bed_mg -= out.bed_reacted;
  }
  const double volume = in.stored_m3 + in.inflow_m3;
  // Without water there is no concentration to hold the pesticide, so a bed takes it and
  // water_mg_m3 stays 0.
  if (volume > tiny) {
    out.water_mg_m3 = water / volume;
  } else if (bed) {
    bed_mg += water;
  }
  if (bed) out.bed_mg_m3 = bed_mg / in.bed_m3;
  return out;
}

namespace {

ReachPesticideRates reach_pesticide_rates(const ModelState& s, std::int32_t r) {
  const reach_state& rs = s.reach_state;
  return {.partition_m3_g = rs.pesticide_partition_coef(r),
          .reaction = rs.pesticide_reaction_rate(r),
          .volatilization = rs.pesticide_volatilization_velocity(r),
          .settling = rs.pesticide_settling_velocity(r),
          .resuspension = rs.pesticide_resuspension_velocity(r),
          .mixing = rs.pesticide_mixing_velocity(r),
          .burial = rs.pesticide_burial_velocity(r),
          .bed_reaction = rs.bed_pesticide_reaction_rate(r),
          .solubility_mg_m3 = s.basin_parameters.routed_pesticide_solubility};
}

// Width in m, length in km and depth in m: 10 m by 2 km by 0.1 m is 2000 m3.
double bed_volume_m3(const ModelState& s, std::int32_t r) {
  const reach_state& rs = s.reach_state;
  return s.channel_geometry.width_m(2, r) * 1000 * rs.main_channel_length_km(r) *
         rs.active_bed_depth_m(r);
}

// Writes the amounts of the processes the day or step computed into the
// reach-day fields: flowing water computes those of the water, and with a
// bed those between water and bed; a bed computes its own reaction. After a
// sub-daily day each field holds the last step that computed it.
void record_amounts(reach_day& d, const ReachPesticideResult& p, bool flowing, bool bed) {
  if (flowing) {
    d.pesticide_reacted_mg = p.reacted;
    d.pesticide_volatilized_mg = p.volatilized;
    if (bed) {
      d.pesticide_settled_mg = p.settled;
      d.pesticide_resuspended_mg = p.resuspended;
      d.pesticide_diffused_mg = p.diffused;
      d.pesticide_buried_mg = p.buried;
    }
  }
  if (bed) d.bed_pesticide_reacted_mg = p.bed_reacted;
}

// Must agree with the bed test in held_pesticide, or amounts would be recorded for a bed that was
// not routed.
bool has_bed(const ModelState& s, std::int32_t r, double bed_m3) {
  return bed_m3 > 0 && s.reach_state.active_bed_depth_m(r) > 0;
}

}  // namespace

void route_reach_pesticide_daily(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  const double keep = 1 - cmd.real_value;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  reach_state& rs = s.reach_state;
  reach_day& d = s.reach_day;
  const double bed_m3 = bed_volume_m3(s, r);
  // 0.002 m3/s is 172.8 m3 over the day; the sub-daily driver has its own, higher gate.
  const bool flowing = d.outflow_m3 / 86400 > single(0.002f);
  ReachPesticideInputs inputs{.water_mg_m3 = rs.pesticide_water_mg_m3(r),
                              .bed_mg_m3 = rs.bed_pesticide_mg_m3(r),
                              .stored_m3 = d.storage_start_m3,
                              .inflow_m3 = keep * loads(v::water_m3, in),
                              .inflow_dissolved_mg = keep * loads(v::sol_pst_mg, in),
                              .inflow_sorbed_mg = keep * loads(v::sor_pst_mg, in),
                              .outflow_m3 = d.outflow_m3,
                              .sediment_out_t = d.sediment_out_t,
                              .flowing = flowing,
                              .depth_m = d.flow_depth_m,
                              .bed_m3 = bed_m3,
                              .bed_depth_m = rs.active_bed_depth_m(r),
                              .time_days = 1,
                              .step_form = false,
                              .rates = {}};
  // Most reaches carry no pesticide: their rates are not needed.
  const HeldPesticide held = held_pesticide(inputs);
  if (has_pesticide(held)) inputs.rates = reach_pesticide_rates(s, r);
  const ReachPesticideResult p =
      has_pesticide(held) ? route_pesticide_through_reach(inputs) : unrouted(inputs, held);
  rs.pesticide_water_mg_m3(r) = p.water_mg_m3;
  rs.bed_pesticide_mg_m3(r) = p.bed_mg_m3;
  // The reach-day pesticide fields then keep the zeros from init_reach_day. The concentrations
  // above are stored before this return, so an amount too small to route is cleared from the
  // reach.
  if (!p.routed) return;
  const bool bed = has_bed(s, r, bed_m3);
  record_amounts(d, p, flowing, bed);
  // Without a bed still water keeps its pesticide, which leaves with the
  // outflow as in flowing water.
  if (flowing || !bed) {
    d.soluble_pesticide_mg_m3 = p.dissolved_fraction * p.water_mg_m3;
    d.sorbed_pesticide_mg_m3 = (1 - p.dissolved_fraction) * p.water_mg_m3;
  }
}

void route_reach_pesticide_subdaily(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  const double keep = 1 - cmd.real_value;
  const Table<double, 3>& step_loads = s.hydrograph_store.step_loads;
  reach_state& rs = s.reach_state;
  reach_substep& st = s.reach_substep;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double bed_m3 = bed_volume_m3(s, r);
  const double step_s =
      static_cast<double>(static_cast<float>(s.run_control.time_step_minutes) * 60.0f);
  // A twenty-fourth of each daily rate acts once per step, whatever its length.
  const double step_days = 1.0 / 24;
  const ReachPesticideRates rates = reach_pesticide_rates(s, r);
  const bool bed = has_bed(s, r, bed_m3);
  for (std::int32_t k = 1; k <= n; ++k) {
    // The first test guards the division. For steps of 15 minutes the gate is an outflow of 9 m3.
    const bool flowing = step_s > 0 && st.outflow_m3(k) / step_s > single(0.01f);
    const ReachPesticideResult p = route_pesticide_through_reach(
        {.water_mg_m3 = rs.pesticide_water_mg_m3(r),
         .bed_mg_m3 = rs.bed_pesticide_mg_m3(r),
         .stored_m3 = st.storage_start_m3(k),
         .inflow_m3 = keep * step_loads(v::water_m3, in, k),
         .inflow_dissolved_mg = keep * step_loads(v::sol_pst_mg, in, k),
         .inflow_sorbed_mg = keep * step_loads(v::sor_pst_mg, in, k),
         .outflow_m3 = st.outflow_m3(k),
         .sediment_out_t = st.sediment_out_t(k),
         .flowing = flowing,
         .depth_m = st.depth_m(k),
         .bed_m3 = bed_m3,
         .bed_depth_m = rs.active_bed_depth_m(r),
         .time_days = step_days,
         .step_form = true,
         .rates = rates});
    // Written inside the loop because the next step reads its starting concentrations from here.
    rs.pesticide_water_mg_m3(r) = p.water_mg_m3;
    rs.bed_pesticide_mg_m3(r) = p.bed_mg_m3;
    if (!p.routed) continue;
    record_amounts(s.reach_day, p, flowing, bed);
    // For a step with less outflow, or nothing routed, the concentrations stay at the zeros from
    // clear_step_values.
    if (st.outflow_m3(k) > single(0.001f)) {
      st.solpst_conc(k) = p.dissolved_fraction * p.water_mg_m3;
      st.sorpst_conc(k) = (1 - p.dissolved_fraction) * p.water_mg_m3;
    }
  }
}

}  // namespace velk
