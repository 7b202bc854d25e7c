/*
 * Works out one day of nutrients and of one pesticide in a reservoir. The two day functions see
 * only plain input structs and return result structs, while the two simulate functions gather
 * those inputs from the model state and write the results back. The current command selects the
 * reservoir and, for nutrients, the location whose loads flow in. Outflow and surface area are
 * read from the shared reservoir day, so they must be set before either simulate function runs.
 * Within a day the order of steps matters, because each loss is taken from what the earlier ones
 * left.
 */
#include "routing/reservoir_quality.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "hydro/water_temperature.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

namespace v = routed_vars;

// A reservoir of less water than this loses its nutrients (m3).
constexpr double least_nutrient_volume_m3 = 1;
// A reservoir of at most this much water keeps its pesticide unchanged (m3).
constexpr double least_pesticide_volume_m3 = 1;
// Used in two units: as a concentration in mg/m3 when deciding whether chlorophyll-a and the
// Secchi depth are computed, and as a mass in kg when small contents are dropped.
const double nutrient_floor = single(1e-4f);
const double chla_p_exponent = single(0.76f);
const double chla_p_factor = single(0.551f);
const double secchi_factor = single(6.35f);
const double secchi_exponent = single(-0.473f);
const double kg_per_mg = single(1e-6f);
const double pesticide_floor = single(1e-10f);
const double bed_sorption_offset = single(0.8f);
constexpr double m2_per_ha = 10000;
// The period numbers are the first index into the nitrogen and phosphorus settling rate tables.
constexpr int first_settling_period = 1;
constexpr int second_settling_period = 2;

// The settled share of a content of concentration c_mg_l in volume_m3 over a
// bed of area_m2: velocity x area x (c - equilibrium) over the content,
// c x volume, both in grams.
double settled_share_above_equilibrium(double velocity_m_day, double area_m2, double c_mg_l,
                                       double equilibrium_mg_l, double volume_m3) {
  // Either value is a divisor below, so without content or water nothing settles. A concentration
  // under the equilibrium still gives a negative share, which the caller must clamp. Example: 0.05
  // m/day over 10000 m2, 2 mg/l against 0.5 mg/l in 10000 m3 gives 750 g of 20000 g, a share of
  // 0.0375.
  if (!(c_mg_l > 0) || !(volume_m3 > 0)) return 0;
  return velocity_m_day * area_m2 * (c_mg_l - equilibrium_mg_l) / (c_mg_l * volume_m3);
}

// Takes up to amount from mass; returns what was taken.
double take(double& mass, double amount) {
  // A negative amount takes nothing, and an amount above the content takes just the content, so a
  // mass that starts at or above 0 stays there. Callers book the returned value, not the requested
  // one, which keeps their balances closed.
  const double taken = std::min(std::max(amount, 0.0), mass);
  mass -= taken;
  return taken;
}

}  // namespace

ReservoirNutrientDay reservoir_nutrient_day(const ReservoirNutrientInputs& in) {
  ReservoirNutrientDay day;
  const ReservoirNutrientMasses& s0 = in.stored;
  const ReservoirNutrientMasses& q = in.inflow;
  // The stored and inflowing masses are all booked as dropped, and the other results keep their
  // zero defaults: nothing stays, settles or leaves.
  if (in.volume_m3 < least_nutrient_volume_m3) {
    day.n_dropped_kg = s0.organic_n + s0.nitrate + s0.ammonia + s0.nitrite + q.organic_n +
                       q.nitrate + q.ammonia + q.nitrite;
    day.p_dropped_kg = s0.organic_p + s0.soluble_p + q.organic_p + q.soluble_p;
    return day;
  }
  ReservoirNutrientMasses x{
      .organic_n = s0.organic_n + q.organic_n,
      .organic_p = s0.organic_p + q.organic_p,
      .nitrate = s0.nitrate + q.nitrate,
      .ammonia = s0.ammonia + q.ammonia,
      .nitrite = s0.nitrite + q.nitrite,
      .soluble_p = s0.soluble_p + q.soluble_p,
  };
  // The water the nutrients are mixed in before the outflow leaves.
  const double water_m3 = in.volume_m3 + in.outflow_m3;
  const double area_m2 = in.surface_area_ha * m2_per_ha;
  double fp = 0;
  double fn = 0;
  // With the option on, the share shrinks as the concentration nears its equilibrium; otherwise it
  // depends on velocity and depth alone.
  if (in.temperature_option) {
    const double vp =
        temperature_correct_rate(in.p_settling_m_day, in.p_settling_theta, in.air_temperature_c);
    const double vn =
        temperature_correct_rate(in.n_settling_m_day, in.n_settling_theta, in.air_temperature_c);
    const double p_mg_l = (x.soluble_p + x.organic_p) * 1000 / water_m3;
    // Nitrate alone sets the concentration, yet the resulting share is applied to all four
    // nitrogen forms. The factor 1000 turns kg into g, and g/m3 equals mg/l.
    const double n_mg_l = x.nitrate * 1000 / water_m3;
    fp = settled_share_above_equilibrium(vp, area_m2, p_mg_l, in.p_equilibrium_mg_l, water_m3);
    fn = settled_share_above_equilibrium(vn, area_m2, n_mg_l, in.n_equilibrium_mg_l, water_m3);
  } else {
    // Velocity over mean depth: 0.05 m/day with 1000000 m2 and 5000000 m3, a depth of 5 m, settles
    // 0.01 of the content.
    fp = in.p_settling_m_day * area_m2 / water_m3;
    fn = in.n_settling_m_day * area_m2 / water_m3;
  }
  // A concentration below equilibrium would give a negative share and add mass; a shallow
  // reservoir could give one above 1 and leave negative contents.
  fp = std::clamp(fp, 0.0, 1.0);
  fn = std::clamp(fn, 0.0, 1.0);
  // The settled masses must be summed before the contents are reduced below.
  day.p_settled_kg = fp * (x.soluble_p + x.organic_p);
  day.n_settled_kg = fn * (x.organic_n + x.nitrate + x.ammonia + x.nitrite);
  x.soluble_p *= 1 - fp;
  x.organic_p *= 1 - fp;
  x.organic_n *= 1 - fn;
  x.nitrate *= 1 - fn;
  x.ammonia *= 1 - fn;
  x.nitrite *= 1 - fn;

  // Chlorophyll-a (mg/m3) from the phosphorus concentration (mg/m3), and the
  // Secchi depth from chlorophyll-a.
  double chla_kg = 0;
  const double p_mg_m3 = (x.organic_p + x.soluble_p) * 1e6 / water_m3;
  if (p_mg_m3 > nutrient_floor) {
    // With 100 mg/m3 of phosphorus and a coefficient of 1 this gives about 18.2 mg/m3 of
    // chlorophyll-a, and the next step a Secchi depth of about 1.6 m.
    const double chla_mg_m3 = chla_p_factor * in.chla_coef * std::pow(p_mg_m3, chla_p_exponent);
    chla_kg = kg_per_mg * water_m3 * chla_mg_m3;
    // The negative exponent would send the depth towards infinity as chlorophyll-a nears 0, so
    // below the floor the depth stays 0.
    if (chla_mg_m3 > nutrient_floor) {
      day.secchi_depth_m = secchi_factor * in.secchi_coef * std::pow(chla_mg_m3, secchi_exponent);
    }
  }
  const auto floor_content = [](double& c, double& dropped) {
    if (c < nutrient_floor) {
      dropped += c;
      c = 0;
    }
  };
  // Kept apart from the nitrogen and phosphorus sums: chlorophyll-a is derived afresh from
  // phosphorus each day and is no part of either balance.
  double chla_dropped = 0;
  floor_content(x.nitrate, day.n_dropped_kg);
  floor_content(x.organic_n, day.n_dropped_kg);
  floor_content(x.organic_p, day.p_dropped_kg);
  floor_content(x.soluble_p, day.p_dropped_kg);
  floor_content(chla_kg, chla_dropped);
  floor_content(x.ammonia, day.n_dropped_kg);
  floor_content(x.nitrite, day.n_dropped_kg);

  // The share is taken of the water before release, so outflow and remainder have the same
  // concentration: 1000 m3 released with 9000 m3 left carries off 0.1 of each content.
  const double z = in.outflow_m3 / water_m3;
  const auto leave = [z](double& c, double& out) {
    out = c * z;
    c -= out;
  };
  leave(x.nitrate, day.out.nitrate);
  leave(x.organic_n, day.out.organic_n);
  leave(x.organic_p, day.out.organic_p);
  leave(x.soluble_p, day.out.soluble_p);
  leave(x.ammonia, day.out.ammonia);
  leave(x.nitrite, day.out.nitrite);
  day.chla_out_kg = chla_kg * z;
  day.chlorophyll_a_kg = chla_kg - day.chla_out_kg;
  day.stored = x;
  return day;
}

ReservoirPesticideDay reservoir_pesticide_day(const ReservoirPesticideInputs& in) {
  ReservoirPesticideDay d;
  // Copied before the volume test so that the early return hands back the masses unchanged.
  d.water_mg = in.water_mg;
  d.bed_mg = in.bed_mg;
  const double volume = in.volume_m3;
  if (volume <= least_pesticide_volume_m3) return d;
  d.computed = true;
  const double area_m2 = in.surface_area_ha * m2_per_ha;
  // A reservoir without surface area has no depth to exchange over, and a
  // bed without depth no layer to exchange with: those transfers are 0.
  const double per_depth = area_m2 > 0 ? area_m2 / volume : 0;
  const double hb = in.active_bed_depth_m;
  const double per_bed_depth = hb > 0 ? 1 / hb : 0;
  const double kd = in.partition_coef_m3_g;
  // Dissolved fraction: 1e6 turns t/m3 of sediment into g/m3, which cancels the unit of the
  // partition coefficient. With 0.0001 t/m3 and 0.01 m3/g the product is 1, so half is dissolved;
  // without sediment everything is.
  const double fd = 1 / (1e6 * kd * in.sediment_t_m3 + 1);
  const double fs = 1 - fd;
  // These refer to the result's own fields, so each transfer below updates the returned masses and
  // the next one sees the change.
  double& w = d.water_mg;
  double& b = d.bed_mg;
  d.inflow_mg = in.inflow_mg;
  w += in.inflow_mg;

  // A reaction rate above 1 per day takes no more than the water holds.
  d.reacted_mg = take(w, in.reaction_rate * w);
  // Volatilization acts on the dissolved fraction only, and settling on the sorbed fraction only.
  d.volatilized_mg = take(w, w * fd * in.volatilization_m_day * per_depth);
  d.settled_mg = take(w, w * fs * in.settling_m_day * per_depth);
  b += d.settled_mg;
  d.resuspended_mg = take(b, in.resuspension_m_day * b * per_bed_depth);
  w += d.resuspended_mg;
  // Positive when the bed side outweighs the dissolved pesticide in the water. The offset keeps
  // the divisor above 0 even with a partition coefficient of 0.
  const double diffusion =
      (b * per_bed_depth / (kd * 520000 + bed_sorption_offset) - w * fd * per_depth) *
      in.mixing_m_day;
  if (diffusion > 0) {
    d.diffused_mg = take(b, diffusion);
    w += d.diffused_mg;
  } else {
    // The sign is restored after the capped take, so subtracting the negative value adds to the
    // bed. A diffusion of -5 with 3 mg in the water moves 3 mg: the result is -3 and the bed gains
    // 3.
    d.diffused_mg = -take(w, -diffusion);
    b -= d.diffused_mg;
  }
  d.bed_reacted_mg = take(b, in.bed_reaction_rate * b);
  d.buried_mg = take(b, in.burial_m_day * b * per_bed_depth);
  // The sorbed part is taken from what the soluble part leaves: 100 mg, half dissolved, with
  // outflow a tenth of the volume, loses 5 mg and then 4.75 mg. The volume here excludes the
  // outflow, so a large release can ask for more than is held, and take caps it.
  d.soluble_out_mg = take(w, fd * w * in.outflow_m3 / volume);
  d.sorbed_out_mg = take(w, in.outflow_m3 * fs * w / volume);
  for (double* m : {&w, &b}) {
    if (*m < pesticide_floor) {
      d.dropped_mg += *m;
      *m = 0;
    }
  }
  d.water_mg_m3 = w / volume;
  // The added 1 keeps the divisor above 0 when the area or the bed depth is 0.
  d.bed_mg_m3 = b / (area_m2 * hb + 1);
  return d;
}

void simulate_reservoir_nutrients(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  const std::int32_t i = s.current_command.inum2;
  reservoir_state& rs = s.reservoir_state;
  reservoir_day& d = s.reservoir_day;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  const std::int32_t m = s.simulation_clock.month;
  // Period 1 runs from its first to its last month; there is no wrap over
  // the year end.
  const int period = rs.settling_period_first_month(r) <= m && m <= rs.settling_period_last_month(r)
                         ? first_settling_period
                         : second_settling_period;
  const ReservoirNutrientDay day = reservoir_nutrient_day({
      .volume_m3 = rs.volume_m3(r),
      .outflow_m3 = d.outflow_m3,
      .surface_area_ha = d.surface_area_ha,
      .stored = {.organic_n = rs.organic_n_kg(r),
                 .organic_p = rs.organic_p_kg(r),
                 .nitrate = rs.nitrate_kg(r),
                 .ammonia = rs.ammonia_kg(r),
                 .nitrite = rs.nitrite_kg(r),
                 .soluble_p = rs.soluble_p_kg(r)},
      .inflow = {.organic_n = loads(v::org_n_kg, i),
                 .organic_p = loads(v::org_p_kg, i),
                 .nitrate = loads(v::no3_kg, i),
                 .ammonia = loads(v::nh4_kg, i),
                 .nitrite = loads(v::no2_kg, i),
                 .soluble_p = loads(v::min_p_kg, i)},
      .temperature_option = rs.nutrient_method == 1,
      .n_settling_m_day = rs.n_settling_rate(period, r),
      .p_settling_m_day = rs.p_settling_rate(period, r),
      .n_settling_theta = rs.n_settling_theta(r),
      .p_settling_theta = rs.p_settling_theta(r),
      .n_equilibrium_mg_l = rs.n_equilibrium_mg_l(r),
      .p_equilibrium_mg_l = rs.p_equilibrium_mg_l(r),
      .air_temperature_c = subbasin_air_temperature(s, rs.subbasin(r)),
      .chla_coef = rs.chla_coef(r),
      .secchi_coef = rs.secchi_coef(r),
  });
  // The results already include the inflow and exclude the release, so they replace the stored
  // contents and are not added to them.
  rs.organic_n_kg(r) = day.stored.organic_n;
  rs.organic_p_kg(r) = day.stored.organic_p;
  rs.nitrate_kg(r) = day.stored.nitrate;
  rs.ammonia_kg(r) = day.stored.ammonia;
  rs.nitrite_kg(r) = day.stored.nitrite;
  rs.soluble_p_kg(r) = day.stored.soluble_p;
  rs.chlorophyll_a(r) = day.chlorophyll_a_kg;
  rs.secchi_depth_m(r) = day.secchi_depth_m;
  d.org_n_out_kg = day.out.organic_n;
  d.org_p_out_kg = day.out.organic_p;
  d.no3_out_kg = day.out.nitrate;
  d.min_p_out_kg = day.out.soluble_p;
  d.chla_out_kg = day.chla_out_kg;
  d.nh4_out_kg = day.out.ammonia;
  d.no2_out_kg = day.out.nitrite;
}

void simulate_reservoir_pesticide(ModelState& s) {
  const std::int32_t r = s.current_command.inum1;
  reservoir_state& rs = s.reservoir_state;
  reservoir_day& d = s.reservoir_day;
  const ReservoirPesticideDay day = reservoir_pesticide_day({
      .volume_m3 = rs.volume_m3(r),
      .outflow_m3 = d.outflow_m3,
      .surface_area_ha = d.surface_area_ha,
      .sediment_t_m3 = rs.sediment_t_m3(r),
      .water_mg = rs.pesticide_water_mg(r),
      .bed_mg = rs.pesticide_bed_mg(r),
      .inflow_mg = d.soluble_pesticide_in_mg + d.sorbed_pesticide_in_mg,
      .partition_coef_m3_g = rs.pesticide_partition_coef(r),
      .reaction_rate = rs.pesticide_reaction_rate(r),
      .bed_reaction_rate = rs.bed_pesticide_reaction_rate(r),
      .volatilization_m_day = rs.pesticide_volatilization_velocity(r),
      .settling_m_day = rs.pesticide_settling_velocity(r),
      .resuspension_m_day = rs.pesticide_resuspension_velocity(r),
      .mixing_m_day = rs.pesticide_mixing_velocity(r),
      .burial_m_day = rs.pesticide_burial_velocity(r),
      .active_bed_depth_m = rs.active_bed_depth_m(r),
  });
  // Only the two outflows are reset here; the stored masses, concentrations and other daily
  // transfers keep the values they had.
  if (!day.computed) {
    d.soluble_pesticide_out_mg = 0;
    d.sorbed_pesticide_out_mg = 0;
    return;
  }
  rs.pesticide_water_mg(r) = day.water_mg;
  rs.pesticide_bed_mg(r) = day.bed_mg;
  rs.pesticide_water_mg_m3(r) = day.water_mg_m3;
  rs.bed_pesticide_mg_m3(r) = day.bed_mg_m3;
  d.pesticide_in_mg = day.inflow_mg;
  d.pesticide_reacted_mg = day.reacted_mg;
  d.pesticide_volatilized_mg = day.volatilized_mg;
  d.pesticide_settled_mg = day.settled_mg;
  d.pesticide_resuspended_mg = day.resuspended_mg;
  d.pesticide_diffused_mg = day.diffused_mg;
  d.bed_pesticide_reacted_mg = day.bed_reacted_mg;
  d.pesticide_buried_mg = day.buried_mg;
  d.soluble_pesticide_out_mg = day.soluble_out_mg;
  d.sorbed_pesticide_out_mg = day.sorbed_out_mg;
}

}  // namespace velk
