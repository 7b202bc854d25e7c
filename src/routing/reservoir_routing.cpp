/*
 * Routes one reservoir through one day, turning the loads entering at one hydrograph location into
 * the loads leaving at another. The day set-up clears the shared day record and fills in the
 * inflow; the release, by day or by sub-daily step, then updates the stored volume and sediment.
 * The balances themselves are plain functions from an input struct to a result struct, and thin
 * wrappers move values between these and the model state. Nutrients and pesticides need the
 * finished water balance, so they follow the release, and the outgoing loads, output sums and
 * printed row come last because they read what the earlier stages left.
 */
#include "routing/reservoir_routing.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/location_steps.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/reservoir_quality.h"
#include "routing/source_irrigation.h"

namespace velk {

namespace {

namespace v = routed_vars;
namespace ro = reservoir_output_vars;

// One litre. Below this the balances treat the reservoir as empty and skip the release and
// sediment formulas, which divide by the volume.
const double near_empty_m3 = single(0.001f);
// One floor shared by quantities of different units: sediment in t, weir stage, the discriminant,
// area and overflow rate. Changing it moves all of these cut-offs together.
const double small = single(1e-6f);

// The round trip through float drops the digits beyond single precision, so 0.1 comes back as
// about 0.1000000015. Removing it would shift the weir and settling results slightly.
double round_single(double x) {
  return static_cast<double>(static_cast<float>(x));
}

// Release of the day by the outflow method, before the spillway and limits;
// method 5 is released in sub-steps elsewhere.
double method_release(const ReservoirDayInputs& in, double volume) {
  // At least one day, so the divisions below are defined and a target of 0 days releases the whole
  // excess at once. The emergency spill in release_reservoir_day uses 10 days in that case
  // instead.
  const std::int32_t nd = std::max(in.target_days, 1);
  switch (in.outflow_method) {
    case 0:
      // Release stops at the principal volume: with 1000 m3 stored, 800 m3 principal and an
      // average release of 300 m3, 200 m3 leave; with an average release of 150 m3, 150 m3 leave.
      return volume > in.principal_volume_m3
                 ? std::min(volume - in.principal_volume_m3, in.avg_release_m3_day)
                 : 0;
    case 1:
      return in.measured_monthly_m3_day;
    case 2: {
      double target = in.target_storage_m3;
      if (target <= 0) {
        target = in_flood_season(in.month, in.flood_season_first_month, in.flood_season_last_month)
                     ? in.emergency_volume_m3
                     : in.principal_volume_m3;
      }
      // With 1100 m3 stored, a target of 800 m3 and 10 target days, 30 m3 leave today. The excess
      // is worked out afresh each day, so the drawdown slows as the target comes near.
      return volume > target ? (volume - target) / nd : 0;
    }
    case 3:
      return in.measured_daily_cms * 86400;
    case 4: {
      const double o = volume > in.target_volume_m3 ? (volume - in.target_volume_m3) / nd : 0;
      // The minimum holds even below the target volume. The caller later limits the release to the
      // water stored.
      return std::max(o, in.min_release_m3_day);
    }
    default:
      return 0;
  }
}

}  // namespace

bool in_flood_season(std::int32_t m, std::int32_t first, std::int32_t last) {
  if (first < last) return first < m && m < last;
  return m > first || m < last;
}

// Takes the day in a fixed order: exchange with air and bed, water use, release, spill, monthly
// limits, then sediment. `volume` is the running storage and `released` the part of the outflow
// already taken from it, which is non-zero only for the weir method. Keeping the two apart stops
// the weir water from being subtracted twice.
ReservoirDay release_reservoir_day(const ReservoirDayInputs& in) {
  ReservoirDay d;
  const double v0 = in.volume_m3;
  const double c0 = in.sediment_t_m3;
  const double q = in.inflow_m3;
  // Overwrites the day's fluxes in d for the given area, so the last call wins. The factor 10
  // turns mm over ha into m3: 5 mm of rain on 20 ha gives 1000 m3.
  auto fluxes = [&](double area_ha) {
    d.surface_area_ha = area_ha;
    d.evaporation_m3 = in.evaporation_coef * 10 * in.pet_mm * area_ha;
    d.seepage_m3 = in.bottom_conductivity * 240 * area_ha;
    d.precip_m3 = in.precip_mm * 10 * area_ha;
  };
  // The area follows from the volume at the start of the day. The max keeps a negative volume out
  // of pow, which gives NaN for a negative base with a fractional exponent.
  fluxes(in.area_coef * std::pow(std::max(v0, 0.0), in.area_exp));
  const bool weir = in.outflow_method == 5;
  // The weir method starts from the stored water alone because its sub-steps add the inflow and
  // fluxes themselves; adding them here too would count them twice.
  const double w = weir ? v0 : v0 + d.precip_m3 + q - (d.evaporation_m3 + d.seepage_m3);
  // Water use takes no more than the water there is.
  d.water_use_m3 = std::clamp(w, 0.0, std::max(in.water_use_m3_day, 0.0));
  double volume = w - d.water_use_m3;
  double released = 0;  // already out of the volume (weir sub-steps)
  if (weir) {
    // Sub-steps of the weir release; precipitation, evaporation and seepage
    // enter in shares of 1 / N at each sub-step's area, and the day's amounts
    // are the sums of these shares.
    double precip = 0, evap = 0, seep = 0;
    const std::int32_t n = in.release_steps;
    const double a = in.stage_volume_quadratic;
    const double b = in.stage_volume_linear;
    for (std::int32_t k = 1; k <= n; ++k) {
      // A discriminant below the floor gives stage 0, which keeps a negative number out of sqrt. A
      // stage at or below the floor releases nothing, which also keeps pow from a negative base.
      const double disc = round_single(4 * a * (1 - volume / in.principal_volume_m3) + b * b);
      const double stage = disc < small ? 0 : round_single(b - (std::sqrt(disc) + b) / (2 * a));
      double step_out = stage > small ? round_single(std::pow(stage, 1.5) * in.weir_factor) : 0;
      // A release never takes more than the water stored.
      step_out = std::clamp(step_out, 0.0, std::max(volume, 0.0));
      // The area now follows the stage instead of the stored volume, and d holds full-day amounts
      // for it. Hence the division by n in the sums below and in the volume update.
      fluxes((stage * in.stage_area_coef + 1) * in.principal_area_ha);
      precip += d.precip_m3 / n;
      evap += d.evaporation_m3 / n;
      seep += d.seepage_m3 / n;
      released += step_out;
      volume += -step_out + (d.precip_m3 - (d.seepage_m3 + d.evaporation_m3) + q) / n;
    }
    // The sums replace the amounts that the last sub-step left in d. With no sub-steps the loop
    // did not run, so the fluxes of the starting area and the inflow enter at once and the weir
    // releases nothing.
    if (n > 0) {
      d.precip_m3 = precip;
      d.evaporation_m3 = evap;
      d.seepage_m3 = seep;
    } else {
      volume += d.precip_m3 + q - (d.evaporation_m3 + d.seepage_m3);
    }
  }
  // The weir's outflow has already left the volume, while the other methods only propose an amount
  // here; it is taken out further down, after the limits.
  double out = weir ? released : method_release(in, volume);
  // Emergency spillway: the excess above the emergency volume leaves over
  // target_days (10 when not positive), and leaves the storage with it.
  const double spill_days = in.target_days > 0 ? in.target_days : 10;
  // With 1200 m3 stored, an emergency volume of 1000 m3 and target_days 0, 200 / 10 = 20 m3 are
  // added. The monthly maximum is applied afterwards and so caps the spill as well.
  if (volume > in.emergency_volume_m3) out += (volume - in.emergency_volume_m3) / spill_days;

  d.sediment_in_t = in.sediment_in_t < small ? 0 : in.sediment_in_t;
  if (volume < near_empty_m3) {
    // The few litres left (or the shortfall) go to the seepage, then the
    // evaporation; nothing is released beyond what was stored.
    d.seepage_m3 += volume;
    // At a volume of -50 m3 with seepage 30 and evaporation 40, seepage becomes -20, evaporation
    // drops to 20 and seepage to 0. The balance closes with an end volume of 0.
    if (d.seepage_m3 < 0) {
      d.evaporation_m3 += d.seepage_m3;
      d.seepage_m3 = 0;
      if (d.evaporation_m3 < 0) {
        // Water use and the weir took the last water: the shortfall is taken
        // back from the water use.
        const double short_m3 = -d.evaporation_m3;
        d.evaporation_m3 = 0;
        // With a shortfall of 30 m3 and a water use of 20 m3, the use falls to 0 and the remaining
        // 10 m3 come off the weir release.
        const double from_use = std::min(short_m3, d.water_use_m3);
        d.water_use_m3 -= from_use;
        released -= short_m3 - from_use;
      }
    }
    d.outflow_m3 = released + d.water_use_m3 * in.water_use_return_fraction;
    d.volume_m3 = 0;
    d.sediment_t_m3 = 0;
    d.surface_area_ha = 0;
    // An emptied reservoir drops its whole sediment, stored and entering, to the bed.
    // sediment_out_t stays 0 even when weir water or returned water use leaves.
    d.sediment_deposited_t = c0 * v0 + d.sediment_in_t;
    return d;
  }
  // Limits of the month; what is not yet out of the volume comes out of it,
  // never more than it holds.
  out = std::max(out, in.min_outflow_m3_day);
  // Applied after the minimum, so the maximum wins where the two conflict.
  if (in.max_outflow_m3_day > 0 && out > in.max_outflow_m3_day) out = in.max_outflow_m3_day;
  // Negative when the maximum lies below what the weir already let out, and the difference then
  // returns to storage: 500 m3 released under a limit of 300 m3 gives -200, so the volume rises by
  // 200 and the outflow is 300.
  const double pending = std::min(out - released, volume);
  volume -= pending;
  out = released + pending;
  d.volume_m3 = volume;
  // The returned share of the water use is added after the limits, so the total outflow can exceed
  // the monthly maximum.
  d.outflow_m3 = out + d.water_use_m3 * in.water_use_return_fraction;

  // Sediment: the entering sediment that the overflow rate keeps in
  // suspension mixes with the stored water, and the excess above the
  // equilibrium concentration settles.
  const double area_ha = d.surface_area_ha > 0 ? d.surface_area_ha : small;
  // Outflow depth over the surface in m per day: 5000 m3 over 10 ha is 0.05. With a settling
  // velocity of 0.02, kept becomes 1 - 0.4 = 0.6; a velocity at or above the overflow rate keeps
  // nothing. Without overflow the share is 1, which avoids the division by zero.
  const double overflow_m_day = round_single(d.outflow_m3 * 0.0001 / area_ha);
  const double kept =
      overflow_m_day > small
          ? round_single(1 - std::min(1.0, in.settling_velocity_m_day / overflow_m_day))
          : 1;
  double c = volume > 0 ? std::max((kept * d.sediment_in_t + c0 * v0) / volume, 1e-6) : 1e-6;
  if (c > in.equilibrium_sediment_t_m3) {
    // Only the excess decays: 0.005 t/m3 with an equilibrium of 0.001 and a factor of 0.5 becomes
    // 0.003.
    c = (c - in.equilibrium_sediment_t_m3) * in.settling_decay + in.equilibrium_sediment_t_m3;
  }
  // The water that stays and the water released carry that concentration;
  // where together they would hold more than was stored and came in (the
  // floor concentration in clear water, a large release), the concentration
  // is what the day has spread over both.
  const double mixed_m3 = volume + d.outflow_m3;
  if (mixed_m3 > 0) c = std::min(c, (d.sediment_in_t + c0 * v0) / mixed_m3);
  d.sediment_t_m3 = c;
  d.sediment_out_t = c * d.outflow_m3;
  // Taken as the remainder so that the sediment balance closes. It holds what settled on entry,
  // what settled from storage and what was in the water used up. The cap on c above keeps it from
  // going negative beyond rounding.
  d.sediment_deposited_t = c0 * v0 + d.sediment_in_t - (c * volume + c * d.outflow_m3);
  // Replaces the area used for the fluxes with that of the closing volume, which cannot be
  // negative because the pending release was limited to it.
  d.surface_area_ha = in.area_coef * std::pow(volume, in.area_exp);
  return d;
}

// Must run before either release: it supplies the inflow, entering sediment and potential
// evapotranspiration that reservoir_day_inputs reads. It also runs for a reservoir not yet in
// operation, whose day record then shows zero releases.
void init_reservoir_day(ModelState& s) {
  const current_command& cc = s.current_command;
  const std::int32_t r = cc.inum1;
  const std::int32_t i = cc.inum2;
  hydrograph_store& h = s.hydrograph_store;
  take_pending_transfer(s, r, i);
  // Components that route_reservoir does not set later stay 0 instead of keeping an earlier value.
  // The outgoing location must differ from the incoming one, since the inflow is read only after
  // this clearing.
  for (int c = 1; c <= v::count; ++c) h.loads(c, cc.ic) = 0;
  reservoir_day& d = s.reservoir_day;
  // The record is shared by the reservoirs, so a field left out of this list would carry over a
  // value from the previous reservoir or day. A new daily amount belongs here too.
  for (double* x : {&d.surface_area_ha,
                    &d.inflow_m3,
                    &d.outflow_m3,
                    &d.precip_m3,
                    &d.evaporation_m3,
                    &d.seepage_m3,
                    &d.irrigation_m3,
                    &d.water_use_m3,
                    &d.sediment_in_t,
                    &d.sediment_out_t,
                    &d.sediment_deposited_t,
                    &d.org_n_out_kg,
                    &d.org_p_out_kg,
                    &d.no3_out_kg,
                    &d.min_p_out_kg,
                    &d.chla_out_kg,
                    &d.nh4_out_kg,
                    &d.no2_out_kg,
                    &d.pesticide_in_mg,
                    &d.soluble_pesticide_in_mg,
                    &d.sorbed_pesticide_in_mg,
                    &d.soluble_pesticide_out_mg,
                    &d.sorbed_pesticide_out_mg,
                    &d.pesticide_reacted_mg,
                    &d.pesticide_volatilized_mg,
                    &d.pesticide_settled_mg,
                    &d.pesticide_resuspended_mg,
                    &d.pesticide_diffused_mg,
                    &d.bed_pesticide_reacted_mg,
                    &d.pesticide_buried_mg}) {
    *x = 0;
  }
  // Overwrites the shared HRU day value with that of the reservoir's subbasin; both balances take
  // their evaporation from it.
  s.hru_day.pet_mm = s.subbasin_state.pet_mm(s.reservoir_state.subbasin(r));
  const bool subdaily = s.basin_parameters.rainfall_runoff_routing_option > 0;
  // In sub-daily runs this is the first step's amount only. release_reservoir_subdaily clears it
  // and sums the steps.
  d.inflow_m3 = subdaily ? h.step_loads(v::water_m3, i, 1) : h.loads(v::water_m3, i);
  // Changes the incoming location itself, so later readers of its daily sediment see the zero too.
  if (h.loads(v::sediment_t, i) < small) h.loads(v::sediment_t, i) = 0;
  d.sediment_in_t = subdaily ? h.step_loads(v::sediment_t, i, 1) : h.loads(v::sediment_t, i);
  d.soluble_pesticide_in_mg = h.loads(v::sol_pst_mg, i);
  d.sorbed_pesticide_in_mg = h.loads(v::sor_pst_mg, i);
}

namespace {

// The reservoir's parameters of the month, its volume and sediment, and the
// day's inflow as the day set-up left them.
ReservoirDayInputs reservoir_day_inputs(const ModelState& s, std::int32_t r, double measured_cms) {
  const reservoir_state& rs = s.reservoir_state;
  const reservoir_day& d = s.reservoir_day;
  const std::int32_t m = s.simulation_clock.month;
  // Designated initialisers must follow the field order of ReservoirDayInputs, and a field left
  // out silently keeps its default. target_fraction(r) is passed unscaled and method 4 compares it
  // with the volume, so it has to be in m3 by now.
  return {
      .outflow_method = rs.outflow_method(r),
      .month = m,
      .volume_m3 = rs.volume_m3(r),
      .sediment_t_m3 = rs.sediment_t_m3(r),
      .inflow_m3 = d.inflow_m3,
      .sediment_in_t = d.sediment_in_t,
      .pet_mm = s.hru_day.pet_mm,
      .precip_mm = s.subbasin_state.precip_mm(rs.subbasin(r)),
      .principal_volume_m3 = rs.principal_volume_m3(r),
      .emergency_volume_m3 = rs.emergency_volume_m3(r),
      .principal_area_ha = rs.principal_area_ha(r),
      .area_coef = rs.area_coef(r),
      .area_exp = rs.area_exp(r),
      .evaporation_coef = rs.evaporation_coef(r),
      .bottom_conductivity = rs.bottom_conductivity(r),
      .avg_release_m3_day = rs.avg_release_m3_day(r),
      .measured_monthly_m3_day = rs.measured_monthly_outflow(r, m, s.simulation_clock.year_index),
      .target_storage_m3 = rs.target_storage(m, r),
      .flood_season_first_month = rs.flood_season_first_month(r),
      .flood_season_last_month = rs.flood_season_last_month(r),
      .target_days = rs.target_days(r),
      .measured_daily_cms = measured_cms,
      .target_volume_m3 = rs.target_fraction(r),
      .min_release_m3_day = rs.min_release(r),
      .stage_volume_quadratic = rs.stage_volume_quadratic(r),
      .stage_volume_linear = rs.stage_volume_linear(r),
      .stage_area_coef = rs.stage_area_coef(r),
      .weir_factor = rs.weir_factor_1(r) * rs.weir_factor_2(r) * rs.weir_factor_3(r),
      .release_steps = rs.release_steps_per_day,
      .min_outflow_m3_day = rs.min_outflow(m, r),
      .max_outflow_m3_day = rs.max_outflow(m, r),
      .water_use_m3_day = rs.water_use(m, r),
      .water_use_return_fraction = rs.water_use_return_fraction(r),
      .equilibrium_sediment_t_m3 = rs.equilibrium_sediment_t_m3(r),
      .settling_decay = rs.settling_decay(r),
      .settling_velocity_m_day = rs.settling_velocity(r),
  };
}

// The day's rate (m3/s) of the measured daily outflow file, one line per
// operating day.
double read_measured_daily_outflow(ModelState& s, std::int32_t r) {
  // Both release paths call this once a day, and only for method 3. A second call in the same day
  // would use up the next day's line and shift the rest of the series.
  return s.units.input(reservoir_daily_outflow_unit(r)).read_fixed().f(8, 2);
}

}  // namespace

// Copies the result of the daily balance into the reservoir state and the day record. The inflow
// is not copied back because the balance does not change it.
void release_reservoir_daily(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  reservoir_state& rs = s.reservoir_state;
  reservoir_day& d = s.reservoir_day;
  const double measured_cms = rs.outflow_method(r) == 3 ? read_measured_daily_outflow(s, r) : 0;
  const ReservoirDay day = release_reservoir_day(reservoir_day_inputs(s, r, measured_cms));
  rs.volume_m3(r) = day.volume_m3;
  rs.sediment_t_m3(r) = day.sediment_t_m3;
  d.surface_area_ha = day.surface_area_ha;
  d.outflow_m3 = day.outflow_m3;
  d.precip_m3 = day.precip_m3;
  d.evaporation_m3 = day.evaporation_m3;
  d.seepage_m3 = day.seepage_m3;
  d.water_use_m3 = day.water_use_m3;
  d.sediment_in_t = day.sediment_in_t;
  d.sediment_out_t = day.sediment_out_t;
  d.sediment_deposited_t = day.sediment_deposited_t;
}

// Differs from the daily balance in order: the release comes before the water use, so in a
// shortage the release is served first. The daily rates in `in` are divided by the number of
// steps, and the caller carries volume and suspended sediment from one step to the next.
ReservoirStep release_reservoir_step(const ReservoirDayInputs& in, const ReservoirStepInputs& st) {
  ReservoirStep k;
  const double n = st.steps > 0 ? st.steps : 1;
  const double area_ha = in.area_coef * std::pow(std::max(st.volume_m3, 0.0), in.area_exp);
  k.evaporation_m3 = in.pet_mm * 6.0 * area_ha / n;
  k.seepage_m3 = area_ha * 240 * in.bottom_conductivity / n;
  // Not divided by n, unlike evaporation and seepage: the precipitation depth given is already
  // that of the step.
  k.precip_m3 = area_ha * 10 * st.precip_mm;
  double volume = st.volume_m3 + st.inflow_m3 - (k.evaporation_m3 + k.seepage_m3) + k.precip_m3;
  const double mass_t = st.sediment_in_t + st.suspended_t;
  if (volume < near_empty_m3) {
    // What is left (or missing) goes to the seepage, then the evaporation;
    // the sediment settles.
    k.seepage_m3 += volume;
    // Two stages are enough here because no water use or release has been taken yet. With stored
    // and entering water not negative, the shortfall cannot exceed seepage plus evaporation.
    if (k.seepage_m3 < 0) {
      k.evaporation_m3 += k.seepage_m3;
      k.seepage_m3 = 0;
    }
    k.sediment_deposited_t = mass_t;
    return k;
  }
  // Fixed before the release: water leaving and water staying share one concentration, so the
  // release does not alter it.
  double c = std::max(0.0, mass_t / volume);
  const double vp = in.principal_volume_m3;
  const double ve = in.emergency_volume_m3;
  double out = 0;
  switch (in.outflow_method) {
    case 0:
      if (volume > vp) {
        // Water above the emergency volume leaves at a rate that would clear it in one day; the
        // part between principal and emergency is limited to the average release. With volumes 800
        // and 1000, 1300 m3 stored, an average release of 150 and 24 steps: (300 + 150) / 24 =
        // 18.75 m3.
        out = (std::max(0.0, volume - ve) +
               std::min(in.avg_release_m3_day, std::min(volume, ve) - vp)) /
              n;
      }
      break;
    case 1:
      out = in.measured_monthly_m3_day / n;
      break;
    case 2: {
      double target = in.target_storage_m3;
      if (target <= 0) {
        // Outside the flood season the default target falls as the soil gets wetter, leaving more
        // room for runoff. Between 800 and 1000 m3, a wetness of 0.4 gives 800 + 200 x 0.3 = 860;
        // full wetness gives the principal volume and dry soil the midpoint, 900.
        target = in_flood_season(in.month, in.flood_season_first_month, in.flood_season_last_month)
                     ? ve
                     : vp + (ve - vp) * (0.5 - 0.5 * st.soil_wetness);
      }
      const std::int32_t nd = std::max(in.target_days, 1);
      // With 1100 m3 stored, a target of 860, 10 target days and 24 steps, 240 / 240 = 1 m3 leaves
      // in the step.
      if (volume > target) out = (volume - target) / (nd * n);
      break;
    }
    case 3:
      out = in.measured_daily_cms * 86400 / n;
      break;
    default:
      break;
  }
  out = std::max(out, in.min_outflow_m3_day / n);
  if (in.max_outflow_m3_day > 0 && out > in.max_outflow_m3_day / n) out = in.max_outflow_m3_day / n;
  // Measured rates and the minimum outflow ignore the storage, so the release is cut to the water
  // present before it is subtracted.
  if (volume - out < 0) {
    out = volume;
    volume = 0;
  } else {
    volume -= out;
  }
  const double use = std::max(in.water_use_m3_day, 0.0) / n;
  const double removed = volume - use < 0 ? volume : use;
  volume -= removed;
  // The outflow includes the returned share, so the sediment leaving below is worked out on that
  // water too.
  out += removed * in.water_use_return_fraction;
  k.water_use_m3 = removed;
  if (c > in.equilibrium_sediment_t_m3) {
    c = (c - in.equilibrium_sediment_t_m3) * in.settling_decay + in.equilibrium_sediment_t_m3;
  }
  k.volume_m3 = volume;
  k.sediment_t_m3 = c;
  k.outflow_m3 = out;
  k.sediment_out_t = out * c;
  k.suspended_t = volume * c;
  // The remainder closes the step's sediment balance; besides what settled, it holds the sediment
  // in water used and not returned.
  k.sediment_deposited_t = mass_t - (k.suspended_t + k.sediment_out_t);
  return k;
}

// Runs the step balance over the day, feeding each step's closing storage into the next. Step
// values are kept for store_reservoir_step_outflows, and their sums become the day record that the
// nutrient, pesticide and output stages share with the daily path.
void release_reservoir_subdaily(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  const std::int32_t i = s.current_command.inum2;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  reservoir_state& rs = s.reservoir_state;
  reservoir_day& d = s.reservoir_day;
  reservoir_substep& sub = s.reservoir_substep;
  const hydrograph_store& h = s.hydrograph_store;
  const std::int32_t basin = rs.subbasin(r);
  // Read once ahead of the loop, as the file holds one rate per day; each step takes its share.
  const double measured_cms = rs.outflow_method(r) == 3 ? read_measured_daily_outflow(s, r) : 0;
  const ReservoirDayInputs in = reservoir_day_inputs(s, r, measured_cms);
  const double field_capacity = s.subbasin_state.field_capacity_water_mm(basin);
  // A subbasin without soil water capacity counts as wet.
  const double wetness = field_capacity > 0
                             ? std::min(1.0, s.subbasin_state.soil_water_mm(basin) / field_capacity)
                             : 1;
  double volume = rs.volume_m3(r);
  double c = rs.sediment_t_m3(r);
  double suspended = c * volume;
  // The day set-up left the first step's inflow and sediment here. Without this reset the sums
  // below would count that step twice.
  d.inflow_m3 = d.outflow_m3 = d.sediment_in_t = d.sediment_out_t = 0;
  d.evaporation_m3 = d.seepage_m3 = d.precip_m3 = d.sediment_deposited_t = 0;
  d.water_use_m3 = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    sub.inflow_m3(k) = h.step_loads(v::water_m3, i, k);
    sub.sediment_in_t(k) = h.step_loads(v::sediment_t, i, k);
    const ReservoirStep step =
        release_reservoir_step(in, {.steps = n,
                                    .volume_m3 = volume,
                                    .suspended_t = suspended,
                                    .inflow_m3 = sub.inflow_m3(k),
                                    .sediment_in_t = sub.sediment_in_t(k),
                                    .precip_mm = s.subbasin_substep.precip_mm(basin, k),
                                    .soil_wetness = wetness});
    // A step that ran empty returns zeros for volume, concentration and suspended sediment, so the
    // next one starts from an empty reservoir.
    volume = step.volume_m3;
    c = step.sediment_t_m3;
    suspended = step.suspended_t;
    sub.outflow_m3(k) = step.outflow_m3;
    sub.sediment_out_t(k) = step.sediment_out_t;
    sub.precip_m3(k) = step.precip_m3;
    sub.evaporation_m3(k) = step.evaporation_m3;
    sub.seepage_m3(k) = step.seepage_m3;
    sub.water_use_m3(k) = step.water_use_m3;
    sub.storage_end_m3(k) = volume;
    d.inflow_m3 += sub.inflow_m3(k);
    d.sediment_in_t += sub.sediment_in_t(k);
    d.outflow_m3 += step.outflow_m3;
    d.sediment_out_t += step.sediment_out_t;
    d.evaporation_m3 += step.evaporation_m3;
    d.seepage_m3 += step.seepage_m3;
    d.precip_m3 += step.precip_m3;
    d.water_use_m3 += step.water_use_m3;
    d.sediment_deposited_t += step.sediment_deposited_t;
  }
  rs.volume_m3(r) = volume;
  rs.sediment_t_m3(r) = c;
  d.surface_area_ha = in.area_coef * std::pow(volume, in.area_exp);
}

namespace {

// Spreads the day's seepage as a depth over the shallow aquifers of the
// reservoir's subbasin.
void seep_to_shallow_aquifers(ModelState& s, std::int32_t sub) {
  const double seepage = s.reservoir_day.seepage_m3;
  // Written as a negated comparison so that NaN also returns here and does not reach the aquifers.
  if (!(seepage > 0)) return;
  // Holds ten times the subbasin's hectares, so that m3 divided by it gives mm: 5000 m3 over 200
  // ha is 5000 / 2000 = 2.5 mm.
  const double subbasin_ha =
      s.watershed_constants.area_ha * 10 * s.subbasin_state.watershed_fraction(sub);
  if (!(subbasin_ha > 0)) return;  // no land under the reservoir: the seepage leaves
  const double depth_mm = seepage / subbasin_ha;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    // Each HRU of the subbasin gets the same depth without area weighting. The volume is conserved
    // where the HRU areas add up to the subbasin area.
    if (s.hru_state.subbasin(j) == sub) s.hru_state.SA_ST(j) += depth_mm;
  }
}

// Adds the day to the reservoir's monthly sums and the watershed's daily sums. Rates and
// concentrations are summed as daily values, so a mean needs a division by the number of days.
void add_reservoir_output_sums(ModelState& s, std::int32_t r, std::int32_t i) {
  const reservoir_day& d = s.reservoir_day;
  const reservoir_state& rs = s.reservoir_state;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  Table<double, 2>& m = s.reservoir_output_sums.monthly;
  // Turns kg in storage into mg/l: 50 kg in 10000 m3 gives about 5. The added 0.1 m3 keeps an
  // empty reservoir from dividing by zero.
  const double per_l = 1000 / (rs.volume_m3(r) + 0.1);
  m(ro::flow_in_cms, r) += d.inflow_m3 / 86400;
  m(ro::flow_out_cms, r) += d.outflow_m3 / 86400;
  m(ro::sed_in_t, r) += d.sediment_in_t;
  m(ro::sed_out_t, r) += d.sediment_out_t;
  m(ro::sed_conc_ppm, r) += rs.sediment_t_m3(r) * 1e6;
  m(ro::pest_in_mg, r) += d.pesticide_in_mg;
  m(ro::reactpst_mg, r) += d.pesticide_reacted_mg;
  m(ro::volpst_mg, r) += d.pesticide_volatilized_mg;
  m(ro::settlpst_mg, r) += d.pesticide_settled_mg;
  m(ro::resusp_pst_mg, r) += d.pesticide_resuspended_mg;
  // Enters the sums with the opposite sign to the daily row.
  m(ro::diffusepst_mg, r) += -d.pesticide_diffused_mg;
  m(ro::reacbedpst_mg, r) += d.bed_pesticide_reacted_mg;
  m(ro::burypst_mg, r) += d.pesticide_buried_mg;
  m(ro::pest_out_mg, r) += d.soluble_pesticide_out_mg + d.sorbed_pesticide_out_mg;
  m(ro::pstcncw_mg_m3, r) += rs.pesticide_water_mg_m3(r);
  m(ro::pstcncb_mg_m3, r) += rs.bed_pesticide_mg_m3(r);
  m(ro::evap_m3, r) += d.evaporation_m3;
  m(ro::seepage_m3, r) += d.seepage_m3;
  m(ro::precip_m3, r) += d.precip_m3;
  m(ro::inflow_m3, r) += d.inflow_m3;
  m(ro::outflow_m3, r) += d.outflow_m3;
  m(ro::orgn_in_kg, r) += loads(v::org_n_kg, i);
  m(ro::orgp_in_kg, r) += loads(v::org_p_kg, i);
  m(ro::no3_in_kg, r) += loads(v::no3_kg, i);
  m(ro::no2_in_kg, r) += loads(v::no2_kg, i);
  m(ro::nh3_in_kg, r) += loads(v::nh4_kg, i);
  m(ro::minp_in_kg, r) += loads(v::min_p_kg, i);
  m(ro::chla_in_kg, r) += loads(v::chla_kg, i);
  m(ro::orgn_out_kg, r) += d.org_n_out_kg;
  m(ro::orgp_out_kg, r) += d.org_p_out_kg;
  m(ro::no3_out_kg, r) += d.no3_out_kg;
  m(ro::no2_out_kg, r) += d.no2_out_kg;
  m(ro::nh3_out_kg, r) += d.nh4_out_kg;
  m(ro::minp_out_kg, r) += d.min_p_out_kg;
  m(ro::chla_out_kg, r) += d.chla_out_kg;
  m(ro::res_orgp_ppm, r) += rs.organic_p_kg(r) * per_l;
  m(ro::res_minp_ppm, r) += rs.soluble_p_kg(r) * per_l;
  m(ro::res_orgn_ppm, r) += rs.organic_n_kg(r) * per_l;
  m(ro::res_no3_ppm, r) += rs.nitrate_kg(r) * per_l;
  m(ro::res_no2_ppm, r) += rs.nitrite_kg(r) * per_l;
  m(ro::res_nh3_ppm, r) += rs.ammonia_kg(r) * per_l;
  Table<double, 1>& w = s.watershed_sums.daily;
  w(watershed_vars::res_sed_deposit) += d.sediment_deposited_t;
  w(watershed_vars::res_net_in) += d.inflow_m3 - d.outflow_m3;
}

// The step values of the output location: the steps' water and sediment, the
// day's nutrients, pesticides and inflowing metals and sediment classes in
// equal shares, the steps' bacteria as they entered.
void store_reservoir_step_outflows(ModelState& s, std::int32_t i, std::int32_t o) {
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n <= 0) return;
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  for (std::int32_t k = 1; k <= n; ++k) {
    step(v::water_temp_degc, o, k) = 0;
    step(v::water_m3, o, k) = s.reservoir_substep.outflow_m3(k);
    step(v::sediment_t, o, k) = s.reservoir_substep.sediment_out_t(k);
    for (int c : {v::org_n_kg, v::org_p_kg, v::no3_kg, v::min_p_kg, v::sol_pst_mg, v::sor_pst_mg,
                  v::chla_kg, v::nh4_kg, v::no2_kg}) {
      // Reads the daily loads of the outgoing location, so route_reservoir has to fill them before
      // calling this.
      step(c, o, k) = loads(c, o) / n;
    }
    for (int c : {v::spare_08, v::spare_09, v::spare_10, v::cbod_kg, v::disox_kg})
      step(c, o, k) = 0;
    for (int c : {v::bact_p, v::bact_lp}) step(c, o, k) = step(c, i, k);
    // Runs over consecutive component indices, so it depends on the order of the constants in
    // routed_vars. The shares come from the incoming location.
    for (int c = v::cmetal1_kg; c <= v::gravel_t; ++c) step(c, o, k) = loads(c, i) / n;
  }
}

// The unit of the daily reservoir rows, or 0 when this run prints none.
int daily_row_unit(const ModelState& s) {
  const std::int32_t mode = s.run_control.special_project_mode;
  const bool first_run = s.current_objects.run_index == 1;
  // Tested first, so mode 1 prints in each run to its own unit, while modes 0 and 2 print in the
  // first run only.
  if (mode == 1) return second_reservoir_output_unit;
  if (first_run && (mode == 0 || mode == 2)) return reservoir_output_unit;
  return 0;
}

void write_reservoir_day_row(ModelState& s, std::int32_t r, std::int32_t i) {
  const int unit = daily_row_unit(s);
  if (unit == 0) return;
  // The values below must match this layout by position: reservoir, day, 41 reals, year. A new
  // column needs both a value in the list and a higher repeat count.
  static const Form row("('RES   ',i8,1x,i4,41e12.4,1x,i4)");
  const reservoir_day& d = s.reservoir_day;
  const reservoir_state& rs = s.reservoir_state;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  const double per_l = 1000 / (rs.volume_m3(r) + 0.1);
  s.units.output(unit).write(row, {r,
                                   s.simulation_clock.day_of_year,
                                   rs.volume_m3(r),
                                   d.inflow_m3 / 86400,
                                   d.outflow_m3 / 86400,
                                   d.precip_m3,
                                   d.evaporation_m3,
                                   d.seepage_m3,
                                   d.sediment_in_t,
                                   d.sediment_out_t,
                                   rs.sediment_t_m3(r) * 1e6,
                                   loads(v::org_n_kg, i),
                                   d.org_n_out_kg,
                                   rs.organic_n_kg(r) * per_l,
                                   loads(v::org_p_kg, i),
                                   d.org_p_out_kg,
                                   rs.organic_p_kg(r) * per_l,
                                   loads(v::no3_kg, i),
                                   d.no3_out_kg,
                                   rs.nitrate_kg(r) * per_l,
                                   loads(v::no2_kg, i),
                                   d.no2_out_kg,
                                   rs.nitrite_kg(r) * per_l,
                                   loads(v::nh4_kg, i),
                                   d.nh4_out_kg,
                                   rs.ammonia_kg(r) * per_l,
                                   loads(v::min_p_kg, i),
                                   d.min_p_out_kg,
                                   rs.soluble_p_kg(r) * per_l,
                                   loads(v::chla_kg, i),
                                   d.chla_out_kg,
                                   rs.secchi_depth_m(r),
                                   d.pesticide_in_mg,
                                   d.pesticide_reacted_mg,
                                   d.pesticide_volatilized_mg,
                                   d.pesticide_settled_mg,
                                   d.pesticide_resuspended_mg,
                                   d.pesticide_diffused_mg,
                                   d.bed_pesticide_reacted_mg,
                                   d.pesticide_buried_mg,
                                   d.soluble_pesticide_out_mg + d.sorbed_pesticide_out_mg,
                                   rs.pesticide_water_mg_m3(r),
                                   rs.bed_pesticide_mg_m3(r),
                                   s.simulation_clock.calendar_year});
}

}  // namespace

// Runs the reservoir command in an order that matters: the release needs the day set-up, the
// outgoing loads need the nutrient and pesticide results, and the step outflows need the outgoing
// daily loads.
void route_reservoir(ModelState& s) {
  const current_command& cc = s.current_command;
  const std::int32_t r = cc.inum1;
  const std::int32_t i = cc.inum2;
  const std::int32_t o = cc.ic;
  init_reservoir_day(s);
  reservoir_state& rs = s.reservoir_state;
  Table<double, 2>& loads = s.hydrograph_store.loads;
  const simulation_clock& clock = s.simulation_clock;
  // With a start in May 2003, April 2003 is still passed through, while May 2003 and January 2004
  // are routed.
  const bool operating =
      clock.calendar_year > rs.start_year(r) ||
      (clock.calendar_year == rs.start_year(r) && clock.month >= rs.start_month(r));
  if (!operating) {
    // The inflow passes by day and by step.
    copy_location(s, i, o);
    return;
  }
  // The release reads the stored volume after this call, so water that irrigation takes out of
  // storage is no longer there to release.
  auto_irrigate_from_reservoir(s);
  const bool subdaily = s.basin_parameters.rainfall_runoff_routing_option > 0;
  if (subdaily) {
    release_reservoir_subdaily(s);
  } else {
    release_reservoir_daily(s);
  }
  // The releases set only water and sediment. The nutrient and pesticide amounts copied to the
  // outgoing location below are still the zeros of the day set-up until these two calls have run.
  simulate_reservoir_nutrients(s);
  simulate_reservoir_pesticide(s);
  // Uses the seepage after the release has corrected it for an empty reservoir, so the aquifers do
  // not receive water that was not there.
  seep_to_shallow_aquifers(s, rs.subbasin(r));
  const reservoir_day& d = s.reservoir_day;
  loads(v::water_m3, o) = d.outflow_m3;
  loads(v::sediment_t, o) = d.sediment_out_t;
  loads(v::org_n_kg, o) = d.org_n_out_kg;
  loads(v::org_p_kg, o) = d.org_p_out_kg;
  loads(v::no3_kg, o) = d.no3_out_kg;
  loads(v::min_p_kg, o) = d.min_p_out_kg;
  loads(v::sol_pst_mg, o) = d.soluble_pesticide_out_mg;
  loads(v::sor_pst_mg, o) = d.sorbed_pesticide_out_mg;
  loads(v::chla_kg, o) = d.chla_out_kg;
  loads(v::nh4_kg, o) = d.nh4_out_kg;
  loads(v::no2_kg, o) = d.no2_out_kg;
  // Bacteria and metals pass through unchanged. The loop relies on these components having
  // consecutive indices.
  for (int c = v::bact_p; c <= v::cmetal3_kg; ++c) loads(c, o) = loads(c, i);
  if (subdaily) store_reservoir_step_outflows(s, i, o);
  // Skipped years still update the reservoir's state; only the sums and the printed row are left
  // out.
  if (clock.year_index > s.run_control.skip_years) {
    add_reservoir_output_sums(s, r, i);
    if (s.run_control.print_frequency == 1) write_reservoir_day_row(s, r, i);
  }
}

}  // namespace velk
