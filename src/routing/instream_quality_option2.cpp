/*
 * Transforms the water a reach already holds by one day of algal, nitrogen, phosphorus, CBOD and
 * oxygen reactions, then mixes the day's inflow into it. The daily routine takes the reach, the
 * inflow location and the diverted share from the current command, reads the stored
 * concentrations, and hands them with rates, light and depth to a transformation that does not
 * touch the model state. It then writes the mixed concentrations and temperature back, so they
 * become the held water of the next call. The inflow therefore reacts for the first time a day
 * later. Flow depth, outflow and starting storage must be set before the call.
 */
#include "routing/instream_quality_option2.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "hydro/water_temperature.h"
#include "model/state/model_state.h"
#include "routing/instream_kinetics.h"
#include "routing/instream_rates.h"

namespace velk {

namespace {

namespace v = routed_vars;

using namespace instream_theta;

// The f literals are rounded to single precision first, so dropping the suffix would shift
// thresholds and results in their last digits.
const double tiny = single(1e-6f);
const double least_value = single(1e-5f);
const double least_active = single(0.001f);
const double least_rate_cms = single(0.01f);
const double least_inflow_m3 = single(0.001f);
const double least_temperature_c = single(0.1f);
const double inhibition_factor = single(0.6f);
const double nonlinear_exponent = single(0.66667f);
const double daylight_factor = single(0.92f / 24.0f);
constexpr double max_oxygen_mg_l = 30;
constexpr double seconds_per_day = 86400;

double round_single(double x) {
  return static_cast<double>(static_cast<float>(x));
}

// Turns negative results into exactly 0 as well, whereas the constituents held by max(least_value,
// ...) never fall below 1e-5.
double floored(double x) {
  return x < tiny ? 0 : x;
}

// x / y, or 0 when y is 0.
double ratio_or_zero(double x, double y) {
  return y != 0 ? x / y : 0;
}

}  // namespace

// One explicit step: the reactions are computed from the held concentrations, not from values
// already updated in out, so the order of the assignments below does not matter.
ReachQualityTransform transform_held_water_option2(const ReachWaterQuality& held,
                                                   const ReachQualityRates& k,
                                                   const ReachQualityDay& day) {
  const double t = day.water_temperature_c;
  const double d = day.depth_m;
  const auto at_t = [t](double rate, double theta) {
    return temperature_correct_rate(rate, theta, t);
  };
  ReachQualityTransform out;
  const double dosat = oxygen_saturation_mg_l(t);
  out.do_saturation = dosat;
  // The bounded oxygen, 0.001 to 30 mg/L, drives the nitrification brake and is also the starting
  // value of the oxygen balance.
  const double o = std::min(max_oxygen_mg_l, std::max(least_active, held.oxygen));
  // Low oxygen slows both nitrification steps: at 2 mg/L the factor is 1 - exp(-1.2), about 0.70,
  // and at the 0.001 bound nearly 0.
  const double inhibition = 1 - std::exp(-inhibition_factor * o);
  const double b1m = at_t(k.ammonium_oxidation * inhibition, theta_ammonium_oxidation);
  const double b2m = at_t(k.nitrite_oxidation * inhibition, theta_nitrite_oxidation);

  // Light extinction from the held algae, and nutrient limitation.
  const double chla = k.chla_to_algae * held.algae;
  double lambda = k.extinction_nonalgal;
  // The guard also keeps a negative chlorophyll value out of the fractional power, which would
  // give NaN.
  if (chla > tiny) {
    lambda +=
        k.extinction_linear * chla + k.extinction_nonlinear * std::pow(chla, nonlinear_exponent);
  }
  // Half-saturation form: 0.4 mg/L of ammonium plus nitrate with a half-saturation of 0.4 gives
  // 0.5. Water without nitrogen and a zero constant gives 0 instead of 0/0.
  const double fn = ratio_or_zero(held.ammonium + held.nitrate,
                                  k.n_half_saturation + held.ammonium + held.nitrate);
  const double fp = ratio_or_zero(held.soluble_p, k.p_half_saturation + held.soluble_p);
  const double dl = day.day_length_h;
  // Spreads the day's radiation over the daylight hours to get an hourly intensity. The fallback
  // for a zero day length avoids the division; the later multiplication by dl makes light 0
  // anyway.
  const double intensity = dl > 0 ? k.light_fraction * day.solar_mj_m2 / dl : least_value;
  const double kl = k.light_half_saturation;
  double light = 0;
  if (d > 0) {
    // Without extinction the depth-mean light factor is its limit I / (kL + I).
    const double x = lambda * d;
    light = x > 0 ? std::log((kl + intensity) / (kl + intensity * std::exp(-x))) / x
                  : ratio_or_zero(intensity, kl + intensity);
    // Scales the daylight value to the whole day: 12 hours give a factor of 0.46.
    light *= dl * daylight_factor;
  }
  double mu = 0;
  // With fn = 0.5 and fp = 0.8 the options limit growth by 0.4 (product), 0.5 (lesser) and 0.62
  // (harmonic mean). Another option number leaves growth at 0.
  switch (k.growth_option) {
    case 1:
      mu = k.max_growth * light * fn * fp;
      break;
    case 2:
      mu = k.max_growth * light * std::min(fn, fp);
      break;
    case 3:
      if (fn > tiny && fp > tiny) mu = 2 * k.max_growth * light / (1 / fn + 1 / fp);
      break;
    default:
      break;
  }
  const double mu_t = at_t(mu, theta_algal_growth);
  const double rho_t = at_t(k.respiration, theta_algal_respiration);
  const double k1_t = at_t(k.cbod_decay, theta_cbod_decay);
  const double k3_t = at_t(k.cbod_settling, theta_cbod_settling);
  const double k2_t = at_t(k.reaeration, theta_reaeration);
  const double k4_t = at_t(k.benthic_oxygen_demand, theta_benthic_oxygen);
  const double b3_t = at_t(k.organic_n_hydrolysis, theta_organic_n_hydrolysis);
  const double b4_t = at_t(k.organic_p_mineralization, theta_organic_p_mineralization);
  const double s1_t = at_t(k.algae_settling, theta_algae_settling);
  const double s2_t = at_t(k.benthic_p_source, theta_benthic_p);
  const double s3_t = at_t(k.benthic_nh4_source, theta_benthic_nh4);
  const double s4_t = at_t(k.organic_n_settling, theta_organic_n_settling);
  const double s5_t = at_t(k.organic_p_settling, theta_organic_p_settling);
  // A reach without depth has no bed to settle on or release from.
  const double per_bed_litre = d > 0 ? 1 / (1000 * d) : 0;

  ReachWaterQuality& w = out.water;
  const double a = held.algae;
  // Settling velocity over depth is the share of algae reaching the bed: 0.5 m/day in 2 m gives
  // 0.25. The cap stops shallow water from losing more than its whole stock to settling.
  const double settled_share = d > 0 ? round_single(std::min(s1_t / d, 1.0)) : 0;
  w.algae = std::max(least_value, a + (mu_t - (settled_share + rho_t)) * a);
  w.cbod = std::max(least_value, held.cbod - (k1_t + k3_t) * held.cbod);
  // The nutrient equations below work with at least 0.001 mg/L of algae, ammonium and nitrite,
  // while the oxygen terms drop to 0 at or below that same limit.
  const double a_eff = a > least_active ? a : least_active;
  const double nh4_eff = held.ammonium > least_active ? held.ammonium : least_active;
  const double no2_eff = held.nitrite > least_active ? held.nitrite : least_active;

  const double growth_o2 =
      a > least_active ? (k.o2_per_growth * mu_t - k.o2_per_respiration * rho_t) * a : 0;
  // A square metre of bed lies under 1000 * d litres, so a demand of 1000 mg/m2 at 2 m depth takes
  // 0.5 mg/L.
  const double benthic_o2 = d > least_active ? k4_t / (1000 * d) : 0;
  const double nh4_o2 =
      held.ammonium > least_active ? k.o2_per_nh4_oxidation * held.ammonium * b1m : 0;
  const double no2_o2 =
      held.nitrite > least_active ? k.o2_per_no2_oxidation * held.nitrite * b2m : 0;
  // Reaeration pulls oxygen toward saturation and so removes it from supersaturated water. CBOD
  // decay uses oxygen; CBOD settling (k3_t) does not.
  w.oxygen = std::max(least_value, o + k2_t * (dosat - o) + growth_o2 -
                                       (benthic_o2 + nh4_o2 + no2_o2 + k1_t * held.cbod));

  const double alpha1 = k.algal_n_fraction;
  const double alpha2 = k.algal_p_fraction;
  w.organic_n = std::max(least_value,
                         held.organic_n + alpha1 * rho_t * a_eff - (b3_t + s4_t) * held.organic_n);
  const double pn = k.n_preference;
  // Ammonium's share of algal nitrogen uptake: preference 0.5, ammonium 0.1 and nitrate 0.3 give
  // about 0.25. The added tiny keeps the denominator above 0 when preference and nitrate are both
  // 0.
  const double f1 = pn * nh4_eff / (pn * nh4_eff + (1 - pn) * held.nitrate + tiny);
  w.ammonium = floored(nh4_eff + b3_t * held.organic_n + s3_t * per_bed_litre -
                       (f1 * alpha1 * a_eff * mu_t + b1m * nh4_eff));
  // The b1m term is the amount subtracted from ammonium above, and the b2m term is the amount
  // nitrate gains below; changing one side alone breaks the nitrogen transfer.
  w.nitrite = floored(no2_eff + b1m * nh4_eff - b2m * no2_eff);
  // f1 - 1 is zero or negative for a preference between 0 and 1, so this removes the part of the
  // uptake that ammonium did not supply.
  w.nitrate = floored(held.nitrate + b2m * no2_eff + (f1 - 1) * alpha1 * a_eff * mu_t);
  w.organic_p = floored(held.organic_p + alpha2 * rho_t * a_eff - (b4_t + s5_t) * held.organic_p);
  // Receives what organic P mineralizes (b4_t); the settled part (s5_t) leaves the water.
  w.soluble_p = floored(held.soluble_p + b4_t * held.organic_p + s2_t * per_bed_litre -
                        alpha2 * a_eff * mu_t);
  return out;
}

void simulate_reach_quality_option2_daily(ModelState& s) {
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  const std::int32_t in = c.inum2;
  // real_value is the share of the inflow withheld from the reach; keep scales water and
  // constituent loads alike, leaving inflow concentrations unchanged.
  const double keep = 1 - c.real_value;
  reach_state& rs = s.reach_state;
  reach_day& day = s.reach_day;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  const double inflow_m3 = keep * loads(v::water_m3, in);
  // The outflow limit of 0.01 m3/s equals 864 m3 a day. Written as negated comparisons, the test
  // also sends NaN flows to the zeroing branch.
  if (!(day.outflow_m3 / seconds_per_day > least_rate_cms) || !(inflow_m3 > least_inflow_m3)) {
    for (Table<double, 1>* x :
         {&rs.algae_mg_l, &rs.chlorophyll_a, &rs.organic_n_mg_l, &rs.ammonium_mg_l,
          &rs.nitrite_mg_l, &rs.nitrate_mg_l, &rs.organic_p_mg_l, &rs.soluble_p_mg_l, &rs.cbod_mg_l,
          &rs.dissolved_oxygen_mg_l}) {
      (*x)(r) = 0;
    }
    day.do_saturation = 0;
    return;
  }
  double t = rs.water_temperature_c(r);
  if (t <= 0) t = least_temperature_c;
  day.water_temperature = t;

  const stream_quality_parameters& q = s.stream_quality_parameters;
  const subbasin_state& sub = s.subbasin_state;
  // Light of the reach: that of the first HRU of its subbasin (none without HRUs).
  double day_length_h = 0;
  double solar_mj_m2 = 0;
  if (sub.hru_count(r) > 0) {
    const std::int32_t h = sub.first_hru(r);
    day_length_h = s.hru_state.day_length_h(h);
    solar_mj_m2 = s.hru_state.SOLAR(h);
  }
  // Copies the stored concentrations before the mixing below overwrites them.
  const ReachWaterQuality held{
      .algae = rs.algae_mg_l(r),
      .organic_n = rs.organic_n_mg_l(r),
      .ammonium = rs.ammonium_mg_l(r),
      .nitrite = rs.nitrite_mg_l(r),
      .nitrate = rs.nitrate_mg_l(r),
      .organic_p = rs.organic_p_mg_l(r),
      .soluble_p = rs.soluble_p_mg_l(r),
      .cbod = rs.cbod_mg_l(r),
      .oxygen = rs.dissolved_oxygen_mg_l(r),
  };
  // Maximum growth and respiration come from the watershed parameters, while the other kinetic
  // rates are the reach's own.
  const ReachQualityTransform tr =
      transform_held_water_option2(held,
                                   {.algae_settling = rs.algae_settling_rate(r),
                                    .benthic_p_source = rs.benthic_p_source_rate(r),
                                    .benthic_nh4_source = rs.benthic_nh4_source_rate(r),
                                    .organic_n_settling = rs.organic_n_settling_rate(r),
                                    .organic_p_settling = rs.organic_p_settling_rate(r),
                                    .ammonium_oxidation = rs.ammonium_oxidation_rate(r),
                                    .nitrite_oxidation = rs.nitrite_oxidation_rate(r),
                                    .organic_n_hydrolysis = rs.organic_n_hydrolysis_rate(r),
                                    .organic_p_mineralization = rs.organic_p_mineralization_rate(r),
                                    .cbod_decay = rs.cbod_decay_rate(r),
                                    .reaeration = rs.reaeration_rate(r),
                                    .cbod_settling = rs.cbod_settling_rate(r),
                                    .benthic_oxygen_demand = rs.benthic_oxygen_demand(r),
                                    .chla_to_algae = q.chla_to_algae_ratio,
                                    .algal_n_fraction = q.algal_n_fraction,
                                    .algal_p_fraction = q.algal_p_fraction,
                                    .o2_per_growth = q.o2_production_per_algal_growth,
                                    .o2_per_respiration = q.o2_uptake_per_algal_respiration,
                                    .o2_per_nh4_oxidation = q.o2_uptake_per_nh3_oxidation,
                                    .o2_per_no2_oxidation = q.o2_per_no2_oxidized,
                                    .max_growth = q.algal_max_growth_rate,
                                    .respiration = q.algal_respiration_rate,
                                    .light_fraction = q.photosynthetic_light_fraction,
                                    .light_half_saturation = q.light_half_saturation,
                                    .n_half_saturation = q.n_half_saturation,
                                    .p_half_saturation = q.p_half_saturation,
                                    .extinction_nonalgal = q.light_extinction_nonalgal,
                                    .extinction_linear = q.light_extinction_linear,
                                    .extinction_nonlinear = q.light_extinction_nonlinear,
                                    .n_preference = q.algal_n_preference,
                                    .growth_option = q.algal_growth_option},
                                   {.water_temperature_c = t,
                                    .depth_m = day.flow_depth_m,
                                    .day_length_h = day_length_h,
                                    .solar_mj_m2 = solar_mj_m2});
  day.do_saturation = tr.do_saturation;

  // The day's inflow mixes, untransformed, into the transformed held water.
  const double v0 = day.storage_start_m3;
  // The inflow test above keeps this divisor positive as long as the starting storage is not
  // negative.
  const double mixed_m3 = v0 + inflow_m3;
  // Loads are in kg, and 1000 * kg / m3 is mg/L. For example, 1000 m3 at 2 mg/L plus 500 m3
  // carrying 4 kg gives (2000 + 4000) / 1500 = 4 mg/L.
  const auto mix = [&](Table<double, 1>& x, double transformed, int column) {
    x(r) = (transformed * v0 + 1000 * keep * loads(column, in)) / mixed_m3;
  };
  const ReachWaterQuality& w = tr.water;
  mix(rs.organic_n_mg_l, w.organic_n, v::org_n_kg);
  mix(rs.ammonium_mg_l, w.ammonium, v::nh4_kg);
  mix(rs.nitrite_mg_l, w.nitrite, v::no2_kg);
  mix(rs.nitrate_mg_l, w.nitrate, v::no3_kg);
  mix(rs.organic_p_mg_l, w.organic_p, v::org_p_kg);
  mix(rs.soluble_p_mg_l, w.soluble_p, v::min_p_kg);
  mix(rs.cbod_mg_l, w.cbod, v::cbod_kg);
  mix(rs.dissolved_oxygen_mg_l, w.oxygen, v::disox_kg);
  // The ratio is ug of chlorophyll-a per mg of algae. At 50, 1 kg of chlorophyll-a gives 1e6 / 50
  // = 20000 g of algae, or 20 mg/L in 1000 m3.
  const double ai0 = q.chla_to_algae_ratio;
  // Without a chlorophyll-a to algae ratio the inflow's chlorophyll-a brings no algae.
  const double algae_in = ai0 > 0 ? 1e6 * keep * loads(v::chla_kg, in) / ai0 : 0;
  rs.algae_mg_l(r) = (w.algae * v0 + algae_in) / mixed_m3;
  // Must follow the algae update, since it derives from the mixed value; 0.001 turns ug into mg.
  rs.chlorophyll_a(r) = ai0 * 0.001 * rs.algae_mg_l(r);
  // The inflow column holds a temperature, not a load, so it is weighted by volume; keep is
  // already inside inflow_m3.
  rs.water_temperature_c(r) = (t * v0 + inflow_m3 * loads(v::water_temp_degc, in)) / mixed_m3;
}

}  // namespace velk
