/*
 * Routes the sub-daily water and sediment of a reach through a storage structure, either a pool
 * whose stage follows from a cubic volume relation or a trapezoid basin whose stage is found by
 * iteration. The two simulate functions read the structure's settings and carried state, walk the
 * steps of the day in order, and replace the step loads at the command's location with what leaves
 * the structure. Each step is worked out by a route function that sees only its inputs and returns
 * a balance, so the volume and sediment it returns must be handed to the next step. Within a step
 * the release comes first and evaporation and seepage share what is left. The state is written
 * back after the last step, ready for the next day.
 */
#include "routing/storage_structures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Both structures compare their outflow method with this value. In the pool a method that is
// neither this nor staged_outflow releases nothing; in the basin any other method means the pipe.
constexpr std::int32_t rating_outflow = 1;
constexpr std::int32_t staged_outflow = 0;
constexpr std::int32_t orifice_outlet = 2;
// Sizes the fixed outlet array, and the stage count read from the state is clamped to it.
constexpr std::int32_t max_stages = 10;
// The exponent 0.33333 held in single precision.
constexpr double stage_exponent = 0.3333300054073334;
// Smallest volume that holds a concentration: 1e-6 in single precision.
constexpr double min_concentration_volume_m3 = 9.999999974752427e-07;

// The start month itself counts. With a start of June 2005, May 2005 is false, June 2005 is true,
// and January 2006 is true because a later year ignores the month.
bool structure_operates(std::int32_t year, std::int32_t month, std::int32_t start_year,
                        std::int32_t start_month) {
  return year > start_year || (year == start_year && month >= start_month);
}

// What is left after the outflow is shared by evaporation and seepage in
// proportion when they ask for more than there is.
struct Losses {
  double evaporation = 0;
  double seepage = 0;
};
// Negative demands count as zero before sharing. With 6 available and demands of 8 and 4 the share
// is 6 / 12, giving 4 and 2; a negative amount available gives zero losses.
Losses limit_losses(double available, double evaporation, double seepage) {
  evaporation = std::max(0.0, evaporation);
  seepage = std::max(0.0, seepage);
  const double demand = evaporation + seepage;
  if (demand <= available || demand <= 0) return {evaporation, seepage};
  const double share = std::max(0.0, available) / demand;
  return {evaporation * share, seepage * share};
}

// Newton's method on a cubic volume a h + b h^2 + c h^3 = target, from 0.1,
// stopping after the update whose residual was at most 0.1 in magnitude.
double newton_stage(double a, double b, double c, double target) {
  // The result is not bounded below, so callers cut a negative head to zero where a root or power
  // needs it. For a = 100, b = c = 0 and target 50, the residual at 0.1 is -40, the next h is 0.5,
  // and the loop ends after a second pass with residual 0.
  double h = 0.1;
  for (int iteration = 0; iteration < 200; ++iteration) {
    const double residual = a * h + b * h * h + c * h * h * h - target;
    const double slope = a + 2 * b * h + 3 * c * h * h;
    if (slope == 0) break;  // no stage can be found from here
    h -= residual / slope;
    // Tests the residual from before the update, in the volume unit of the caller, so the returned
    // h is one update better than the one tested. After 200 passes the last h is returned as it
    // is.
    if (std::abs(residual) <= single(0.1f)) break;
  }
  return h;
}

}  // namespace

// Gives the rate for stage h by the curve's form; an unknown form gives 0. Only form 4 reads the
// square and linear coefficients, and only forms 1 and 5 the exponent. The result can be negative,
// for instance from the logarithm below a stage of 1, so both callers cut the release at zero.
double rating_flow_rate_cms(const RatingCurve& r, double h) {
  switch (r.form) {
    case 1:
      return r.coef * std::exp(r.exponent * h) + r.constant;
    case 2:
      return r.coef * h + r.constant;
    case 3:
      // The logarithm has no value at an empty pool.
      if (h <= 0) return 0;
      return r.coef * std::log(h) + r.constant;
    case 4:
      return r.coef * h * h * h + r.square_coef * h * h + r.linear_coef * h + r.constant;
    case 5:
      // A negative power has no value at an empty pool.
      if (h <= 0 && r.exponent < 0) return 0;
      return r.coef * std::pow(h, r.exponent) + r.constant;
    default:
      return 0;
  }
}

// Adds the flow through the first n outlets over dt minutes, with h and the outlet heights
// measured from the same level. The caller must keep n within the array; n = 0 gives 0.
double staged_outlet_flow_m3(const StructureOutlet* outlets, std::int32_t n, double multiplier,
                             double h, double dt) {
  double sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const StructureOutlet& o = outlets[i];
    double q = 0;
    if (o.orifice) {
      const double top = o.height_m + o.orifice_diameter_m;
      // An orifice flows full only once the water stands above its top; until then it follows the
      // 1.5 power of a weir. With height 1 and diameter 0.5 the change comes above h = 1.5, and at
      // h = 2 the head to the centre is 2 - 1.5 + 0.25 = 0.75.
      if (h > top) {
        q = 28.274312189194006 * o.orifice_diameter_m * o.orifice_diameter_m *
            std::sqrt(19.600000381469727 * (h - top + o.orifice_diameter_m / 2));
      } else {
        // Water below the outlet gives a head of zero; a negative base under the power 1.5 would
        // give NaN.
        const double head = std::max(0.0, h - o.height_m);
        q = 73.6368008620262 * o.orifice_diameter_m * std::pow(head, 1.5);
      }
    } else {
      const double head = std::max(0.0, h - o.height_m);
      q = 110.40000200271606 * o.weir_length_m * std::pow(head, 1.5);
    }
    sum += q * o.count * multiplier * dt;
  }
  return sum;
}

// Balances one step of the pool: rain and inflow are added, then the release is taken, then the
// losses, and the sediment last because it needs the final volume. The channel slope and the shape
// coefficient are divisors, so the caller must rule out zero.
PoolStep route_pool_step(const PoolStepInputs& in) {
  PoolStep out;
  const double h = in.stage_m;
  const double length_m = h / in.channel_slope;
  // Shared by rain and evaporation to turn millimetres into m3. For h = 1, slope 0.01 and shape 2
  // the length is 100 m and the term is 0.002 * 10000 / 6 = 3.33, so 10 mm of rain adds about 33
  // m3.
  const double area_term = 0.002 * length_m * length_m / (3 * in.shape_coef);
  out.precip_m3 = in.precip_mm * area_term;
  const double evaporation = in.evaporation_coef * in.pet_mm * area_term;
  // The last factor is 1/60000, which turns mm/hr times minutes into metres.
  const double seepage = ((4.0 / 3.0) * in.shape_coef * h * h + length_m / in.shape_coef) *
                         in.conductivity_mm_hr * in.step_minutes * 1.6666666666666667e-05;
  // The pool releases at most what it holds in the step, the step's inflow
  // included; evaporation and seepage take at most what remains.
  const double held = in.volume_m3 + in.inflow_m3 + out.precip_m3;
  // std::clamp needs its upper bound to be no lower than its lower one, so held must not be
  // negative here.
  out.outflow_m3 = std::clamp(in.release_m3, 0.0, held);
  const Losses losses = limit_losses(held - out.outflow_m3, evaporation, seepage);
  out.evaporation_m3 = losses.evaporation;
  out.seepage_m3 = losses.seepage;
  out.volume_m3 = std::max(0.0, held - out.outflow_m3 - out.evaporation_m3 - out.seepage_m3);
  // A volume at or below the limit gives a concentration of 0, which avoids dividing by an empty
  // pool.
  const double concentration =
      out.volume_m3 > min_concentration_volume_m3 ? in.sediment_t / out.volume_m3 : 0;
  // The sediment leaving is at most what the pool and the step's inflow hold.
  const double available = std::max(0.0, in.sediment_t + in.inflow_sediment_t);
  // The concentration uses the volume left at the end of the step, so a pool that nearly drains
  // can ask for more than it has. With 2 t, 100 m3 left and 500 m3 released the product is 10 t,
  // and the cap holds it to the sediment available.
  out.sediment_out_t = std::min(concentration * out.outflow_m3, available);
  out.sediment_t = available - out.sediment_out_t;
  return out;
}

// Index r selects the structure, channel and rainfall, while ic selects the step loads that are
// read and then overwritten. An early return leaves both the loads and the pool's state as they
// were, so the water passes straight through.
void simulate_reach_storage_structure(ModelState& s, const StructureObserver* observer) {
  const std::int32_t r = s.current_command.inum1;
  const std::int32_t ic = s.current_command.ic;
  reach_storage_structure& st = s.reach_storage_structure;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (steps <= 0) return;
  if (!structure_operates(s.simulation_clock.calendar_year, s.simulation_clock.month,
                          st.start_year(r), st.start_month(r))) {
    return;
  }
  const double slope = s.channel_geometry.slope(2, r);
  const double c = st.stage_volume_coef(r);
  // The stage-volume relation divides by the slope and the shape coefficient.
  if (slope <= 0 || c <= 0) return;

  std::array<StructureOutlet, max_stages> outlets{};
  // Keeps the loop below within the outlet array whatever count is stored; a negative count
  // becomes zero outlets.
  const std::int32_t n = std::clamp(st.stage_count(r), 0, max_stages);
  for (std::int32_t i = 1; i <= n; ++i) {
    // The state tables count outlets from 1 and the array from 0. An outlet type other than
    // orifice_outlet is treated as a weir.
    outlets[i - 1] = {.orifice = st.outlet_type(r, i) == orifice_outlet,
                      .height_m = st.outlet_height_m(r, i),
                      .orifice_diameter_m = st.orifice_diameter_m(r, i),
                      .weir_length_m = st.weir_length_m(r, i),
                      .count = st.outlet_count(r, i)};
  }
  const RatingCurve curve{.form = st.rating_form(r),
                          .constant = st.rating_constant(r),
                          .coef = st.rating_coef(r),
                          .square_coef = st.rating_square_coef(r),
                          .linear_coef = st.rating_linear_coef(r),
                          .exponent = st.rating_exponent(r)};
  const double z1 = st.outlet_height_m(r, 1);
  // The stage relation used in the step loop, solved for volume at the first outlet's height. With
  // z1 = 1, slope 0.01 and c = 2 it is 1 / 0.0006, about 1667 m3.
  const double dead_volume = z1 * z1 * z1 / (3 * slope * slope * c);
  const double dt = s.run_control.time_step_minutes;
  // Every step evaporates the whole day's potential evapotranspiration from
  // the pool, as the structure's rule states; the losses never take more
  // than the pool holds.
  const double pet_step = s.hru_day.pet_mm;

  double v = st.water_volume_m3(r);
  double sed = st.sediment_t(r);
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  for (std::int32_t k = 1; k <= steps; ++k) {
    // The stage comes from the volume at the start of the step, before the step's rain and inflow
    // are added.
    const double h = std::pow(3 * c * slope * slope * v, stage_exponent);
    double release = 0;
    if (st.outflow_method(r) == staged_outflow) {
      // Staged outlets draw only on the water above the first outlet, counted without the step's
      // inflow; what lies below leaves by evaporation and seepage alone.
      release = std::min(staged_outlet_flow_m3(outlets.data(), n, st.flow_multiplier(r), h, dt),
                         std::max(0.0, v - dead_volume));
    } else if (st.outflow_method(r) == rating_outflow) {
      // Turns m3/s into the volume of the step: 2 m3/s over 15 minutes is 1800 m3. The dead volume
      // does not limit this release; route_pool_step caps it at what the pool holds.
      release = std::max(0.0, rating_flow_rate_cms(curve, h) * 60 * dt);
    }
    const PoolStep out =
        route_pool_step({.volume_m3 = v,
                         .sediment_t = sed,
                         .inflow_m3 = step(routed_vars::water_m3, ic, k),
                         .inflow_sediment_t = step(routed_vars::sediment_t, ic, k),
                         .release_m3 = release,
                         .stage_m = h,
                         .precip_mm = s.subbasin_substep.precip_mm(r, k),
                         .pet_mm = pet_step,
                         .evaporation_coef = st.evaporation_coef(r),
                         .conductivity_mm_hr = s.channel_geometry.conductivity_mm_hr(2, r),
                         .channel_slope = slope,
                         .shape_coef = c,
                         .step_minutes = dt});
    // The observer must be called before the lines that follow it, because the step loads still
    // hold the inflow and v and sed still hold the state before the step.
    if (observer != nullptr) {
      observer->step(observer->context, {.step = k,
                                         .inflow_m3 = step(routed_vars::water_m3, ic, k),
                                         .precip_m3 = out.precip_m3,
                                         .outflow_m3 = out.outflow_m3,
                                         .evaporation_m3 = out.evaporation_m3,
                                         .seepage_m3 = out.seepage_m3,
                                         .volume_before_m3 = v,
                                         .volume_after_m3 = out.volume_m3,
                                         .inflow_sediment_t = step(routed_vars::sediment_t, ic, k),
                                         .sediment_out_t = out.sediment_out_t,
                                         .sediment_before_t = sed,
                                         .sediment_after_t = out.sediment_t});
    }
    // The outflow takes the inflow's place in the same slot, so running the structure twice for
    // one day would route the water twice.
    step(routed_vars::water_m3, ic, k) = out.outflow_m3;
    step(routed_vars::sediment_t, ic, k) = out.sediment_out_t;
    v = out.volume_m3;
    sed = out.sediment_t;
  }
  st.water_volume_m3(r) = v;
  st.sediment_t(r) = sed;
}

// Finds the bottom width that makes a basin with side slope z and length f times the width hold vd
// at depth d, then its volume when filled to hd above that depth. For vd = 516, d = 3, z = 1 and f
// = 1, a is 18 and the radicand 6084, so the width is (78 - 18) / 6 = 10 m. Callers must test
// valid before using the other fields.
TrapezoidGeometry trapezoid_geometry(double vd, double d, double z, double f, double hd) {
  TrapezoidGeometry g;
  g.side_slope = z;
  g.ratio = f;
  // The bottom width that holds Vd at depth d needs d > 0, f > 0 and a real root.
  if (d <= 0 || f <= 0) return g;
  const double a = 3 * d * z * (f + 1);
  const double radicand = a * a + (3 * vd / d - 4 * d * d * z * z) * 12 * f;
  // Happens when the volume is too small for the depth and side slope, so that no real width fits.
  if (radicand < 0) return g;
  g.bottom_width_m = (std::sqrt(radicand) - a) / (6 * f);
  // The sides alone would already hold the volume. The width stays in the result, but valid
  // remains false.
  if (g.bottom_width_m <= 0) return g;
  g.bottom_length_m = g.bottom_width_m * f;
  g.bottom_area_m2 = g.bottom_width_m * g.bottom_width_m * f;
  const double h = hd + d;
  const double top_width = g.bottom_width_m + 2 * z * h;
  const double top_length = g.bottom_length_m + 2 * z * h;
  // Equals trapezoid_volume_m3 at stage h: a 10 m square bottom with slope 1 and h = 3 gives 160 +
  // 256 + 100 = 516 m3.
  g.overflow_volume_m3 =
      (h / 3) * ((top_width * g.bottom_length_m + top_length * g.bottom_width_m) / 2 +
                 top_length * top_width + g.bottom_area_m2);
  g.valid = true;
  return g;
}

// The cubic that trapezoid_stage_m inverts; its coefficients must stay in step with the ones
// passed to newton_stage there.
double trapezoid_volume_m3(const TrapezoidGeometry& g, double h) {
  const double z = g.side_slope;
  return g.bottom_area_m2 * h + z * (g.bottom_width_m + g.bottom_length_m) * h * h +
         (4.0 / 3.0) * z * z * h * h * h;
}

// Width and length each grow by 2 z for every metre of stage, one z from each side.
double trapezoid_surface_area_m2(const TrapezoidGeometry& g, double h) {
  const double z = g.side_slope;
  return (g.bottom_width_m + 2 * z * h) * (g.bottom_length_m + 2 * z * h);
}

// Adds the sloping sides to the bottom: the bottom's perimeter is (2 ratio + 2) times its width,
// and sqrt(z^2 + 1) is the slant length per metre of stage.
double trapezoid_wetted_area_m2(const TrapezoidGeometry& g, double h) {
  const double z = g.side_slope;
  return g.bottom_area_m2 + (2 * g.ratio + 2) * g.bottom_width_m * std::sqrt(z * z + 1) * h +
         5.639999866485596 * z * (z * z + 1) * h * h;
}

// Inverts the volume by iteration, so the stage is close but not exact, and near an empty basin it
// can differ slightly from zero.
double trapezoid_stage_m(const TrapezoidGeometry& g, double volume_m3) {
  const double z = g.side_slope;
  return newton_stage(g.bottom_area_m2, g.bottom_width_m * (g.ratio + 1) * z,
                      1.3333333730697632 * z * z, volume_m3);
}

// The urban share raises the volume and 3000 m3 is the least returned. Without urban land 10 km2
// gives about 14615 m3, while 1 km2 works out near 1462 and is raised to 3000. A zero area counts
// as no urban share, which avoids the division.
double default_trapezoid_pool_volume_m3(double area_km2, double urban_km2) {
  const double u = area_km2 > 0 ? urban_km2 / area_km2 : 0;
  return std::max(3000.0, area_km2 * 304785.4807857666 *
                              (u * single(0.162f) * (single(0.5463f) * u + single(0.328f)) +
                               single(0.0047952f)));
}

// Runs a fixed storm through the basin and returns the highest stage in metres; the routing inside
// is in feet and inches. The curve number is a divisor and must be above zero.
double design_storm_max_stage_m(const DesignStormInputs& in) {
  // Rainfall accumulated since the start, in inches. The last three entries add nothing, so the
  // basin only drains during them.
  static constexpr std::array<float, 40> rain_in = {
      0.0f,   0.006f, 0.012f, 0.019f, 0.026f, 0.034f, 0.043f, 0.053f, 0.064f, 0.077f,
      0.092f, 0.110f, 0.134f, 0.166f, 0.212f, 0.287f, 0.384f, 0.542f, 0.802f, 1.262f,
      1.462f, 1.587f, 1.688f, 1.746f, 1.784f, 1.811f, 1.832f, 1.849f, 1.863f, 1.875f,
      1.885f, 1.894f, 1.902f, 1.910f, 1.917f, 1.924f, 1.930f, 1.930f, 1.930f, 1.930f};
  // A curve number of 80 gives 1000 / 80 - 10 = 2.5 inches of retention and 0.5 inches lost before
  // runoff starts. The full 1.93 inches then yields 1.43^2 / 3.93, about 0.52 inches.
  const double retention = 1000 / in.cn2 - 10;
  const double abstraction = single(0.2f) * retention;
  const double pipe =
      1 / (in.entrance_loss_coef + 1 +
           in.pipe_roughness * in.pipe_roughness * 95.14320302009583 * in.pipe_length_m *
               std::pow(2.690912330833285 * in.pipe_diameter_m, -1.3300000429153442));
  const double radicand = 10.170253346372647 * in.pool_volume_m3 - 3628.708984375;
  const double width_ft = 0.5 * std::sqrt(std::max(0.0, radicand)) - 70.1500015258789;
  const double area_ft2 = width_ft * width_ft * in.ratio;
  const double z = in.side_slope;
  double stored_ft3 = 0;
  double max_stage_ft = 0;
  double previous_runoff = 0;
  for (std::size_t i = 0; i < rain_in.size(); ++i) {
    const double p = rain_in[i];
    const double runoff =
        p <= abstraction ? 0
                         : (p - abstraction) * (p - abstraction) / (p - abstraction + retention);
    // The runoff formula works on the accumulated rain, so the water arriving in this entry is the
    // difference from the one before.
    const double increment = i == 0 ? 0 : runoff - previous_runoff;
    previous_runoff = runoff;
    // One inch of runoff over 1 km2 adds 897000 ft3.
    stored_ft3 = std::max(0.0, stored_ft3) + increment * 897000 * in.drainage_area_km2;
    const double stage_ft = newton_stage(area_ft2, width_ft * (in.ratio + 1) * z,
                                         1.3333333730697632 * z * z, stored_ft3);
    const double flow = in.pipe_diameter_m * in.pipe_diameter_m * 27297.939435339467 *
                        std::sqrt(std::max(0.0, stage_ft * 211.28353881835938 * pipe));
    // The peak is taken from the stage before this entry's outflow is removed, so the order of
    // these two lines matters.
    max_stage_ft = std::max(max_stage_ft, stage_ft);
    stored_ft3 -= std::min(stored_ft3, flow);
  }
  return max_stage_ft * 0.3048036967377976;
}

// Stores the design stage that trapezoid_geometry later adds to the pool depth. The volume, ratio,
// slope and pipe fields must be set first; without a curve number the stored stage stays as it
// was.
void size_reach_trapezoid_storage_structure(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  reach_trapezoid_structure& t = s.reach_trapezoid_structure;
  const double cn2 = s.subbasin_state.area_weighted_cn2(r);
  // The retention of the design storm divides by the curve number.
  if (cn2 <= 0) return;
  t.design_max_stage_m(r) =
      design_storm_max_stage_m({.pool_volume_m3 = t.volume_m3(r),
                                .ratio = t.length_width_ratio(r),
                                .side_slope = t.side_slope(r),
                                .pipe_diameter_m = t.pipe_diameter_m(r),
                                .pipe_length_m = t.pipe_length_m(r),
                                .pipe_roughness = t.pipe_roughness(r),
                                .entrance_loss_coef = t.entrance_loss_coef(r),
                                .cn2 = cn2,
                                .drainage_area_km2 = s.hydrograph_store.drainage_area(r)});
}

// Routes one step in a fixed order: spill, outflow through the pipe or rating curve, settling,
// then rain and losses. The geometry must be valid. The outflow and sediment returned include the
// spill, which is also given separately in overflow_m3.
BasinStep route_basin_step(const TrapezoidGeometry& g, const BasinStepInputs& in) {
  BasinStep out;
  double v = in.volume_m3 + in.inflow_m3;
  double m = in.sediment_t + in.inflow_sediment_t;
  // Spill is removed before anything else is computed. With room for 1000 m3, 900 stored and 300
  // flowing in with 0.3 t, 200 m3 spill at 0.001 t/m3 and take 0.2 t along.
  if (v > g.overflow_volume_m3) {
    out.overflow_m3 = v - g.overflow_volume_m3;
    // The overflow carries the inflow's concentration; without inflow water
    // it carries the basin's.
    const double concentration = in.inflow_m3 > 0 ? in.inflow_sediment_t / in.inflow_m3 : m / v;
    const double overflow_sediment = std::min(out.overflow_m3 * concentration, std::max(0.0, m));
    m -= overflow_sediment;
    out.sediment_out_t = overflow_sediment;
    v = g.overflow_volume_m3;
  }
  // Set before the early return below, so a spill is reported even when the rest of the step is
  // skipped; the controlled outflow is added at the end.
  out.outflow_m3 = out.overflow_m3;
  if (v <= min_concentration_volume_m3) {
    // Too little water to route: the step's inflow stays in the basin.
    out.volume_m3 = v;
    out.sediment_t = m;
    return out;
  }
  const double basin_mg_l = m * 1e6 / v;
  const double h = trapezoid_stage_m(g, v);
  const double head = std::max(0.0, h - in.pool_depth_m);
  double q = 0;
  if (head > 0) {
    double rate = 0;
    // The rating curve takes the full stage, whereas the pipe takes only the head above the pool
    // depth. Either runs only when that head is positive.
    if (in.rating) {
      rate = rating_flow_rate_cms(in.curve, h);
    } else {
      rate =
          in.pipe_diameter_m * in.pipe_diameter_m * 0.23941498893407478 *
          std::sqrt(head * 211.28353881835938 /
                    (in.entrance_loss_coef + 1 +
                     in.pipe_roughness * in.pipe_roughness * 29 * in.pipe_length_m *
                         std::pow(0.8202000260353088 * in.pipe_diameter_m, -1.3300000429153442)));
    }
    // The outflow cannot draw the basin below its pool volume, and it is zero when the volume is
    // already under it.
    q = std::max(0.0, std::min(rate * 60 * in.step_minutes, v - in.pool_volume_m3));
  }
  const double cmin = in.min_sediment_mg_l;
  // Only the sediment above the floor concentration settles; water clearer
  // than the floor keeps and releases the concentration it has.
  const double settle_from = basin_mg_l;
  double basin_after_mg_l = 0;
  double outflow_mg_l = 0;
  const double surface_m2 = trapezoid_surface_area_m2(g, h);
  // This case has to come first: with a floor of 50, water at 30 and a factor of 0.5, the
  // still-water formula would raise the concentration to 40.
  if (basin_mg_l <= cmin) {
    basin_after_mg_l = basin_mg_l;
    outflow_mg_l = basin_mg_l;
  } else if (q <= 0) {
    // Without outflow the part above the floor shrinks by the factor: 250 mg/L with a floor of 50
    // and a factor of 0.5 becomes 150.
    basin_after_mg_l = cmin + (settle_from - cmin) * in.still_settling_factor;
    outflow_mg_l = basin_after_mg_l;
  } else {
    const double t = in.water_temp_c;
    const double viscosity =
        ((single(0.0006f) * t - single(0.0469f)) * t - 3.000000106112566e-06 * t * t * t) *
            single(0.01f) +
        0.017517000045247366;
    const double divisor = q * 1.6666666666666667 * in.settling_coef * viscosity;
    // Without a settling coefficient or viscosity nothing settles in the flow.
    const double removal = divisor > 0
                               ? std::pow(1 + surface_m2 * in.particle_size * in.particle_size *
                                                  0.6104000654935853 * in.step_minutes / divisor,
                                          -in.settling_coef)
                               : 1;
    basin_after_mg_l = removal * settle_from;
    outflow_mg_l = std::max(cmin, basin_after_mg_l);
  }
  // Millimetres on m2 times 0.001 is m3, so 10 mm on 500 m2 adds 5 m3. The surface is that of the
  // stage before the outflow is taken.
  out.precip_m3 = in.precip_mm * surface_m2 * 0.001;
  // The losses may draw on what is left after the outflow plus the step's rain; 60000 turns mm/hr
  // times minutes into metres.
  const Losses losses = limit_losses(
      v - q + out.precip_m3, in.evaporation_coef * surface_m2 * in.pet_mm * 0.001,
      trapezoid_wetted_area_m2(g, h) * in.conductivity_mm_hr * in.step_minutes / 60000);
  out.evaporation_m3 = losses.evaporation;
  out.seepage_m3 = losses.seepage;
  out.volume_m3 = std::max(0.0, v - q + out.precip_m3 - out.evaporation_m3 - out.seepage_m3);
  // The water that stays after the outflow keeps its sediment: rain on the
  // basin dilutes it and brings none, and evaporated or seeped water leaves
  // it behind.
  out.sediment_t = basin_after_mg_l * 1e-6 * (v - q);
  out.outflow_m3 += q;
  // Added to the spill's sediment, not assigned, so that both ways out are counted.
  out.sediment_out_t += q * 1e-6 * outflow_mg_l;
  return out;
}

// Routes the day's steps through the basin, with r selecting the structure, rain and temperature
// and ic the step loads. The early returns leave the step loads unchanged.
void simulate_reach_trapezoid_storage_structure(ModelState& s, const StructureObserver* observer) {
  const std::int32_t r = s.current_command.inum1;
  const std::int32_t ic = s.current_command.ic;
  reach_trapezoid_structure& t = s.reach_trapezoid_structure;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (steps <= 0) return;
  if (!structure_operates(s.simulation_clock.calendar_year, s.simulation_clock.month,
                          t.start_year(r), t.start_month(r))) {
    return;
  }
  // The flag is not set here, so a basin without given geometry gets these defaults again on each
  // operating day, with the volume following the current areas. The sizing call comes last because
  // it reads the fields set above it. With given geometry the stored design stage is used.
  if (t.geometry_given(r) == 0) {
    t.volume_m3(r) = default_trapezoid_pool_volume_m3(s.hydrograph_store.drainage_area(ic),
                                                      s.hydrograph_store.urban_weighted_area(ic));
    t.depth_m(r) = 2;
    t.side_slope(r) = 4;
    t.length_width_ratio(r) = 2;
    t.pipe_diameter_m(r) = single(0.1524f);
    t.pipe_length_m(r) = 5;
    t.pipe_roughness(r) = single(0.012f);
    t.entrance_loss_coef(r) = single(0.1f);
    size_reach_trapezoid_storage_structure(s);
  }
  const TrapezoidGeometry g = trapezoid_geometry(t.volume_m3(r), t.depth_m(r), t.side_slope(r),
                                                 t.length_width_ratio(r), t.design_max_stage_m(r));
  // A basin without a real geometry lets the steps pass unchanged.
  if (!g.valid) return;
  const double dt = s.run_control.time_step_minutes;
  const float x = static_cast<float>(dt * 0.0001277833362109959);
  // Depends only on the step length and the particle size, so one value serves the whole day.
  const double still_factor = std::exp(-single(0.1f) * t.particle_size(r) * x);
  // Every step evaporates the whole day's potential evapotranspiration (the
  // structure's rule); the losses never take more than the basin holds.
  const double pet_step = s.subbasin_state.pet_mm(r);
  const double cmin = t.min_sediment_mg_l(r);

  // The field named initial volume also carries the state: it is read here and overwritten after
  // the last step with the volume left.
  double v = t.initial_volume_m3(r);
  // The state keeps a concentration and the loop works with mass: 1000 m3 at 200 mg/L is 0.2 t.
  double m = v * 1e-6 * t.initial_sediment_mg_l(r);
  Table<double, 3>& step = s.hydrograph_store.step_loads;
  for (std::int32_t k = 1; k <= steps; ++k) {
    const BasinStep out =
        route_basin_step(g, {.volume_m3 = v,
                             .sediment_t = m,
                             .inflow_m3 = step(routed_vars::water_m3, ic, k),
                             .inflow_sediment_t = step(routed_vars::sediment_t, ic, k),
                             .pool_volume_m3 = t.volume_m3(r),
                             .pool_depth_m = t.depth_m(r),
                             .rating = t.outflow_method(r) == rating_outflow,
                             .curve = {.form = t.rating_form(r),
                                       .constant = t.rating_constant(r),
                                       .coef = t.rating_coef(r),
                                       .square_coef = t.rating_square_coef(r),
                                       .linear_coef = t.rating_linear_coef(r),
                                       .exponent = t.rating_exponent(r)},
                             .pipe_diameter_m = t.pipe_diameter_m(r),
                             .pipe_length_m = t.pipe_length_m(r),
                             .pipe_roughness = t.pipe_roughness(r),
                             .entrance_loss_coef = t.entrance_loss_coef(r),
                             .conductivity_mm_hr = t.bottom_conductivity(r),
                             .evaporation_coef = t.evaporation_coef(r),
                             .particle_size = t.particle_size(r),
                             .settling_coef = t.settling_coef(r),
                             .min_sediment_mg_l = cmin,
                             .still_settling_factor = still_factor,
                             .water_temp_c = s.subbasin_substep.water_temp_c(r, k),
                             .precip_mm = s.subbasin_substep.precip_mm(r, k),
                             .pet_mm = pet_step,
                             .step_minutes = dt});
    // Called while the step loads still hold the inflow and v and m the state before the step; the
    // assignments below replace them.
    if (observer != nullptr) {
      observer->step(observer->context, {.step = k,
                                         .inflow_m3 = step(routed_vars::water_m3, ic, k),
                                         .precip_m3 = out.precip_m3,
                                         .outflow_m3 = std::max(0.0, out.outflow_m3),
                                         .evaporation_m3 = out.evaporation_m3,
                                         .seepage_m3 = out.seepage_m3,
                                         .volume_before_m3 = v,
                                         .volume_after_m3 = out.volume_m3,
                                         .inflow_sediment_t = step(routed_vars::sediment_t, ic, k),
                                         .sediment_out_t = std::max(0.0, out.sediment_out_t),
                                         .sediment_before_t = m,
                                         .sediment_after_t = out.sediment_t});
    }
    step(routed_vars::water_m3, ic, k) = std::max(0.0, out.outflow_m3);
    step(routed_vars::sediment_t, ic, k) = std::max(0.0, out.sediment_out_t);
    v = out.volume_m3;
    m = out.sediment_t;
  }
  t.initial_volume_m3(r) = v;
  // The basin carries its own concentration into the next day; raising it
  // to the floor would make sediment. An almost empty basin (the floor's
  // mass in at most 0.1 m3 is nothing) starts again from the floor.
  t.initial_sediment_mg_l(r) = v > single(0.1f) ? std::max(0.0, m) * 1e6 / v : cmin;
}

}  // namespace velk
