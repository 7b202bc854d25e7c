/*
 * Simulates how algae, nitrogen, phosphorus, CBOD and dissolved oxygen change in a reach, once a
 * day or step by step within the day. Both drivers mix the water stored in the reach with the
 * inflow taken from a storage location, correct the rates to the water temperature, apply the
 * kinetics and store the resulting concentrations as the start for the next call. The kinetics
 * functions work on plain input structs and do not touch the model state; the drivers gather those
 * inputs and write the results back. The daily form bounds its results more tightly and forms
 * oxygen in another way than the step form. Powers of the temperature corrections and the oxygen
 * saturation are memoized per thread.
 */
#include "routing/instream_kinetics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "core/bits_memo.h"
#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "hydro/water_temperature.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/instream_rates.h"

namespace velk {

namespace {

namespace v = routed_vars;

using namespace instream_theta;

// Concentrations below this count as zero. It also keeps the denominator of ammonium_preference
// above zero and guards the reciprocals of the harmonic mean.
constexpr double tiny = single(1e-6f);
constexpr double water_temperature_floor = single(0.1f);

// Growth options of the algae: product, minimum or harmonic mean of the
// nutrient factors.
constexpr int growth_multiplicative = 1;
constexpr int growth_limiting_nutrient = 2;
constexpr int growth_harmonic_mean = 3;

// Rounds to the nearest float and widens again, so that a formula keeps single-precision rounding
// at the places where this is applied.
double to_single(double x) {
  return static_cast<double>(static_cast<float>(x));
}

// Negative values become 0 as well, which catches a rate law that removes more than there was. A
// NaN fails the comparison and passes through.
double floor_tiny(double x) {
  return x < tiny ? 0 : x;
}

// Caps a result at three times its pool; a pool of 0 (or less) has no cap,
// so what transformations bring into an empty pool is kept.
double cap_threefold(double x, double pool) {
  // With a pool of 2 mg/l a result of 7 is cut to 6, while with a pool of 0 the 7 stays.
  return pool > 0 && x > 3 * pool ? 3 * pool : x;
}

// The temperature-corrected rates of one call.
struct CorrectedRates {
  // The rates act in different ways: algae settling is divided by the depth where it is used and
  // the benthic N and P sources by 1000 times the depth, while the organic N and P settling rates
  // multiply the concentration directly.
  double algae_settling, benthic_p, benthic_nh4, organic_n_settling, organic_p_settling;
  double ammonium_oxidation, nitrite_oxidation, organic_n_hydrolysis, organic_p_mineralization;
  double cbod_decay, reaeration, cbod_settling, benthic_oxygen, algal_respiration;
  double algal_growth_correction;  // theta^(T - 20) of the algal growth rate
};

// The thetas of the rates, and the distinct ones among them: several rates
// share a theta, and the power of a theta at one temperature is the same
// number whichever rate it corrects.
constexpr std::array<double, 15> rate_thetas = {theta_algae_settling,
                                                theta_benthic_p,
                                                theta_benthic_nh4,
                                                theta_organic_n_settling,
                                                theta_organic_p_settling,
                                                theta_ammonium_oxidation,
                                                theta_nitrite_oxidation,
                                                theta_organic_n_hydrolysis,
                                                theta_organic_p_mineralization,
                                                theta_cbod_decay,
                                                theta_reaeration,
                                                theta_cbod_settling,
                                                theta_benthic_oxygen,
                                                theta_algal_growth,
                                                theta_algal_respiration};

// Counted at compile time because the number sizes the arrays below. A theta counts only where it
// first appears, so the values 1.047, 1.024, 1.047 would count as 2.
constexpr std::size_t distinct_theta_count = [] {
  std::size_t n = 0;
  for (std::size_t i = 0; i < rate_thetas.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) seen = seen || rate_thetas[j] == rate_thetas[i];
    if (!seen) ++n;
  }
  return n;
}();

// Keeps the thetas in order of first appearance. It must apply the same equality test as the count
// above, or the list would overrun or end in unused zeros.
constexpr std::array<double, distinct_theta_count> distinct_thetas = [] {
  std::array<double, distinct_theta_count> list{};
  std::size_t n = 0;
  for (double theta : rate_thetas) {
    bool seen = false;
    for (std::size_t j = 0; j < n; ++j) seen = seen || list[j] == theta;
    if (!seen) list[n++] = theta;
  }
  return list;
}();

// Turns a theta into its index in the powers array while compiling, so no search is left at run
// time.
consteval std::size_t theta_place(double theta) {
  for (std::size_t i = 0; i < distinct_thetas.size(); ++i) {
    if (distinct_thetas[i] == theta) return i;
  }
  // Reaching a throw is not allowed in constant evaluation, so a theta that is absent from
  // rate_thetas stops the build instead of giving a wrong index.
  throw "a theta of the rates";
}

using ThetaPowers = std::array<double, distinct_theta_count>;

// theta^(T - 20) of each distinct theta at the water temperature. Water
// temperatures repeat from day to day, so the powers are kept by the bits
// of the temperature.
const ThetaPowers& theta_powers(double t_c) {
  // One memo per thread needs no locking. The function handed to get may depend on nothing but the
  // temperature, since its result is used again for equal temperatures.
  thread_local BitsMemo<ThetaPowers, 1, 13> memo;
  return memo.get({t_c}, [](const std::array<double, 1>& t) {
    ThetaPowers p{};
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] = temperature_correction(distinct_thetas[i], t[0]);
    return p;
  });
}

// Every rate goes through the one correction of water temperature; the
// nitrification rates are first reduced by the oxygen inhibition factor.
// The algal growth correction is kept for the growth rate of the call.
CorrectedRates correct_rates(const ReachKineticRates& k, double t_c, double inhibition) {
  const ThetaPowers& f = theta_powers(t_c);
  // The power is looked up by place and multiplied onto the rate. At 20 deg C each power is 1 and
  // the rates stay as given.
  auto c = [&f](double rate, std::size_t place) { return f[place] * rate; };
  // Designated initializers must follow the order in which the fields are declared, so a
  // reordering of CorrectedRates has to be repeated here.
  return {
      .algae_settling = c(k.algae_settling, theta_place(theta_algae_settling)),
      .benthic_p = c(k.benthic_p_source, theta_place(theta_benthic_p)),
      .benthic_nh4 = c(k.benthic_nh4_source, theta_place(theta_benthic_nh4)),
      .organic_n_settling = c(k.organic_n_settling, theta_place(theta_organic_n_settling)),
      .organic_p_settling = c(k.organic_p_settling, theta_place(theta_organic_p_settling)),
      .ammonium_oxidation =
          c(k.ammonium_oxidation * inhibition, theta_place(theta_ammonium_oxidation)),
      .nitrite_oxidation =
          c(k.nitrite_oxidation * inhibition, theta_place(theta_nitrite_oxidation)),
      .organic_n_hydrolysis = c(k.organic_n_hydrolysis, theta_place(theta_organic_n_hydrolysis)),
      .organic_p_mineralization =
          c(k.organic_p_mineralization, theta_place(theta_organic_p_mineralization)),
      .cbod_decay = c(k.cbod_decay, theta_place(theta_cbod_decay)),
      .reaeration = c(k.reaeration, theta_place(theta_reaeration)),
      .cbod_settling = c(k.cbod_settling, theta_place(theta_cbod_settling)),
      .benthic_oxygen = c(k.benthic_oxygen_demand, theta_place(theta_benthic_oxygen)),
      .algal_respiration = c(k.algal_respiration, theta_place(theta_algal_respiration)),
      .algal_growth_correction = f[theta_place(theta_algal_growth)]};
}

double nitrification_inhibition(double oxygen) {
  // Without oxygen the factor is 0 and nitrification stops; it nears 1 as oxygen rises. At 2 mg/l
  // it is 1 - exp(-1.2), about 0.70, and at 8 mg/l about 0.99.
  return 1 - std::exp(-single(0.6f) * oxygen);
}

// Depth-averaged light limitation of growth for the light intensity (MJ/(m2 h))
// at the surface; an extinction or depth of 0 leaves the surface value, and
// no light (or no half-saturation and no light) gives 0.
double light_attenuation(double half_saturation, double intensity, double extinction_depth) {
  const double top = half_saturation + intensity;
  // Handles the case in which the formula below would become 0 / 0. The negated comparison sends a
  // NaN this way too.
  if (!(extinction_depth > 0)) return top > 0 ? intensity / top : 0;
  const double bottom = half_saturation + intensity * std::exp(-extinction_depth);
  if (!(top > 0) || !(bottom > 0)) return 0;
  // The integral over depth of intensity / (half_saturation + intensity), divided by the depth.
  // With half-saturation 1, surface intensity 1 and extinction times depth 1 it is ln(2 / 1.368) =
  // 0.38, against 0.5 at the surface.
  return std::log(top / bottom) / extinction_depth;
}

double nutrient_factor(double amount, double half_saturation) {
  const double total = half_saturation + amount;
  // An amount of 0.3 with a half-saturation of 0.1 gives 0.75. Zero for both gives 0 instead of
  // NaN.
  return total > 0 ? amount / total : 0;
}

// Specific algal growth rate at 20 deg C by the growth option.
double algal_growth_rate(const StreamQualityConstants& c, double max_growth, double light,
                         const ReachQuality& m) {
  // Nitrogen for growth is ammonium plus nitrate; nitrite is left out, in line with the rate laws,
  // which take no uptake from it.
  const double fn = nutrient_factor(m.ammonium + m.nitrate, c.n_half_saturation);
  const double fp = nutrient_factor(m.soluble_p, c.p_half_saturation);
  // With nutrient factors 0.8 and 0.4 the product gives 0.32, the minimum 0.4 and the harmonic
  // mean 2 / (1.25 + 2.5) = 0.53 of the light-limited growth.
  switch (c.algal_growth_option) {
    case growth_multiplicative:
      return max_growth * light * fn * fp;
    case growth_limiting_nutrient:
      return max_growth * light * std::min(fn, fp);
    case growth_harmonic_mean:
      // Both factors must exceed tiny before their reciprocals are taken; if either nutrient is
      // missing there is no growth.
      if (fn > tiny && fp > tiny) return 2 * max_growth * light / (1 / fn + 1 / fp);
      return 0;
    default:
      // An option number outside the three leaves the algae without growth and raises no error.
      return 0;
  }
}

// Share of the algal nitrogen uptake taken from ammonium.
double ammonium_preference(const StreamQualityConstants& c, double nh4, double no3) {
  const double p = c.algal_n_preference;
  // With a preference of 0.5, ammonium 0.2 and nitrate 0.6 the share is 0.1 / (0.1 + 0.3) = 0.25.
  // When both are 0 the share is 0 because of tiny.
  return p * nh4 / (p * nh4 + (1 - p) * no3 + tiny);
}

// The raw (unbounded) nitrogen and phosphorus results of the rate laws over
// the time t, and the terms that leave or enter the water.
struct NutrientChange {
  double organic_n, ammonium, nitrite, nitrate, organic_p, soluble_p;
};

// One explicit step: the changes are computed from the concentrations in m, never from values
// already updated in n, so the order of the statements does not matter. What hydrolysis and the
// two oxidations remove from one nitrogen form enters the next with the same term. The depth must
// be above 0, which both drivers check beforehand.
NutrientChange nutrient_rate_laws(const StreamQualityConstants& c, const CorrectedRates& k,
                                  const ReachQuality& m, double growth, double depth_m, double t) {
  const double a1 = c.algal_n_fraction;
  const double a2 = c.algal_p_fraction;
  const double f1 = ammonium_preference(c, m.ammonium, m.nitrate);
  const double a = m.algae;
  NutrientChange n{};
  // Respiring algae return their nitrogen to the organic pool, and their phosphorus likewise
  // further down. Hydrolysis feeds ammonium, whereas settling leaves the water.
  n.organic_n = m.organic_n + (a1 * k.algal_respiration * a -
                               (k.organic_n_hydrolysis + k.organic_n_settling) * m.organic_n) *
                                  t;
  // 1000 * depth_m is the number of litres above one square metre of bed, which turns a source per
  // area into mg/l. A source of 50 mg/m2 in 2 m of water adds 50 / 2000 = 0.025 mg/l per unit of
  // time.
  n.ammonium =
      m.ammonium + (k.organic_n_hydrolysis * m.organic_n - k.ammonium_oxidation * m.ammonium +
                    k.benthic_nh4 / (1000 * depth_m) - f1 * a1 * growth * a) *
                       t;
  n.nitrite = m.nitrite + (k.ammonium_oxidation * m.ammonium - k.nitrite_oxidation * m.nitrite) * t;
  // The uptake share 1 - f1 complements the f1 taken from ammonium, so the two together make up
  // the full nitrogen demand of growth, a1 * growth * a.
  n.nitrate = m.nitrate + (k.nitrite_oxidation * m.nitrite - (1 - f1) * a1 * growth * a) * t;
  n.organic_p = m.organic_p + (a2 * k.algal_respiration * a -
                               (k.organic_p_mineralization + k.organic_p_settling) * m.organic_p) *
                                  t;
  n.soluble_p = m.soluble_p + (k.organic_p_mineralization * m.organic_p +
                               k.benthic_p / (1000 * depth_m) - a2 * growth * a) *
                                  t;
  return n;
}

// Reports what settled or came from the bed during t, as a change in concentration. The terms
// follow from the starting concentrations and do not reflect the floors and caps put on the
// results.
void fill_exchange_terms(KineticsResult& out, const CorrectedRates& k, const ReachQuality& m,
                         double depth_m, double t) {
  out.algae_settled = k.algae_settling * m.algae / depth_m * t;
  out.organic_n_settled = k.organic_n_settling * m.organic_n * t;
  out.organic_p_settled = k.organic_p_settling * m.organic_p * t;
  out.benthic_ammonium = k.benthic_nh4 / (1000 * depth_m) * t;
  out.benthic_p = k.benthic_p / (1000 * depth_m) * t;
}

}  // namespace

// Water temperatures repeat from day to day, so the saturation is kept by
// the bits of the temperature.
double oxygen_saturation_mg_l(double water_temperature_c) {
  thread_local BitsMemo<double, 1> memo;
  return memo.get({water_temperature_c}, [](const std::array<double, 1>& t) {
    // The formula needs the temperature in kelvin. At 20 deg C, or 293.15 K, it gives about 9.1
    // mg/l.
    const double tk = t[0] + single(273.15f);
    const double dosat =
        std::exp(-single(139.3441f) + single(157570.1f) / tk - single(6.642308e7f) / (tk * tk) +
                 single(1.2438e10f) / (tk * tk * tk) - single(8.621949e11f) / (tk * tk * tk * tk));
    return dosat < tiny ? 0 : dosat;
  });
}

// One step over at most a day from the mixed concentrations. Results below tiny become 0, and
// apart from oxygen, which is held to the saturation, a constituent may at most triple unless its
// pool was empty.
KineticsResult qual2e_day_kinetics(const KineticsInputs& in) {
  const StreamQualityConstants& c = in.constants;
  const ReachQuality& m = in.mixed;
  const double temp = in.water_temperature_c;
  const double depth = in.depth_m;
  const double t = in.time;
  KineticsResult out{};
  const double dosat = oxygen_saturation_mg_l(temp);
  out.oxygen_saturation = dosat;

  // The limited oxygen serves the nitrification inhibition alone. The starting oxygen has no other
  // influence on this function, since the oxygen result below is built from the saturation.
  const double oxygen = std::min(30.0, std::max(single(0.001f), m.oxygen));
  CorrectedRates k = correct_rates(in.rates, temp, nitrification_inhibition(oxygen));
  // Daily reaeration runs at 1 per day whatever the reach's rate (the caller
  // stores that rate). The respiration rate stays the one given for the whole
  // call, so what the algae respire is what organic N and P receive.
  k.reaeration = theta_powers(temp)[theta_place(theta_reaeration)];

  const double extinction = daily_light_extinction(c, m.algae);
  const double day_h = in.day_length_h;
  // The day's radiation is spread over the daylight hours: 20 MJ/m2 with a photosynthetic fraction
  // of 0.5 and a 10 hour day gives 1 MJ/(m2 h). A day length of 0 means darkness and avoids the
  // division.
  const double intensity = day_h > 0 ? c.photosynthetic_light_fraction * in.light_mj_m2 / day_h : 0;
  // Brings the daylight limitation to a whole-day value: 12 hours of light weigh 12 * 0.92 / 24 =
  // 0.46.
  const double light = day_h * single(0.92f / 24.0f) *
                       light_attenuation(c.light_half_saturation, intensity, extinction * depth);
  const double growth =
      k.algal_growth_correction * algal_growth_rate(c, in.rates.algal_max_growth, light, m);
  const double respiration = k.algal_respiration;

  // Growth and respiration scale with the algae; the settling loss is divided by the depth, so
  // shallow water loses its algae faster.
  double algae =
      m.algae + ((growth - respiration) * m.algae - k.algae_settling * m.algae / depth) * t;
  if (algae < tiny) {
    algae = 0;
  } else if (algae > 5000) {
    algae = 5000;
  }
  // Comes after the fixed bounds, so the tripling limit has the last word: starting from 10 mg/l
  // the result is at most 30.
  if (algae > 3 * m.algae) algae = 3 * m.algae;
  out.after.algae = algae;
  // Undoes the conversion made for the inflow. Algae of 20 mg/l at a ratio of 50 correspond to 20
  // * 0.001 * 50 = 1 mg/l of chlorophyll-a.
  out.chlorophyll_a = algae * 0.001 * c.chla_to_algae_ratio;

  // CBOD decay and settling, formed in single precision.
  const double e1 = to_single(std::exp(-k.cbod_decay * t));
  const double e3 = to_single(std::exp(-k.cbod_settling * t));
  // The rounding after each product is part of the result; merging the two exponentials into one
  // would change the last digits.
  double cbod = to_single(to_single(e1 * m.cbod) * e3);
  cbod = floor_tiny(cbod);
  if (cbod > 3 * m.cbod) cbod = 3 * m.cbod;
  out.after.cbod = cbod;

  // Dissolved oxygen from the saturation, reduced by the demands of the
  // mixed CBOD, ammonium, nitrite and the bed, then reaerated; formed in
  // single precision.
  const float ec = static_cast<float>(std::exp(-single(0.1f) * k.cbod_decay * m.cbod));
  const float ea = static_cast<float>(
      std::exp(-single(0.05f) * c.o2_uptake_per_nh3_oxidation * k.ammonium_oxidation * m.ammonium));
  const float en = static_cast<float>(
      std::exp(-single(0.05f) * c.o2_per_no2_oxidized * k.nitrite_oxidation * m.nitrite));
  // The bed demand is a fraction taken off the product: a corrected demand of 10 leaves a factor
  // of 0.9. A demand above 100 makes it negative, and the floor below then normally yields 0
  // oxygen.
  const float bed = static_cast<float>(1 - 0.01 * k.benthic_oxygen);
  const float first = (ec * static_cast<float>(dosat)) * ea;
  const float second = en * bed;
  const double x = static_cast<double>(first * second);
  // Closes one hundredth of the deficit times the corrected reaeration rate. From x = 6 with
  // saturation 9 and a rate of 1 the result is 6.03. The time t plays no part in the oxygen
  // result.
  double oxygen_after = x + 0.01 * k.reaeration * (dosat - x);
  oxygen_after = floor_tiny(oxygen_after);
  if (oxygen_after > dosat) oxygen_after = dosat;
  out.after.oxygen = oxygen_after;

  const NutrientChange n = nutrient_rate_laws(c, k, m, growth, depth, t);
  out.after.organic_n = cap_threefold(floor_tiny(n.organic_n), m.organic_n);
  out.after.ammonium = cap_threefold(floor_tiny(n.ammonium), m.ammonium);
  out.after.nitrite = cap_threefold(floor_tiny(n.nitrite), m.nitrite);
  // Nitrate is capped before it is floored, the other way round from its neighbours. The order
  // matters for a pool below tiny: with a pool of 3e-7 and a raw result of 2e-6 nitrate ends at 0,
  // while the others would keep 9e-7.
  out.after.nitrate = floor_tiny(cap_threefold(n.nitrate, m.nitrate));
  out.after.organic_p = cap_threefold(floor_tiny(n.organic_p), m.organic_p);
  out.after.soluble_p = cap_threefold(floor_tiny(n.soluble_p), m.soluble_p);
  fill_exchange_terms(out, k, m, depth, t);
  return out;
}

// Same rate laws as the daily form, but with the reach's own reaeration rate, the light of the
// step itself and 0 as the one bound on the results. There is no tripling limit.
KineticsResult qual2e_step_kinetics(const KineticsInputs& in) {
  const StreamQualityConstants& c = in.constants;
  const ReachQuality& m = in.mixed;
  const double temp = in.water_temperature_c;
  const double depth = in.depth_m;
  const double t = in.time;
  KineticsResult out{};
  const double dosat = oxygen_saturation_mg_l(temp);
  out.oxygen_saturation = dosat;

  // The inhibition takes the mixed oxygen as it is, without the range limit of the daily form.
  const CorrectedRates k = correct_rates(in.rates, temp, nitrification_inhibition(m.oxygen));
  const double extinction = light_extinction(c, m.algae);
  // The light passed in already belongs to the step, so it is not divided by a day length.
  const double intensity = c.photosynthetic_light_fraction * in.light_mj_m2;
  const double light = light_attenuation(c.light_half_saturation, intensity, extinction * depth);
  const double growth =
      k.algal_growth_correction * algal_growth_rate(c, in.rates.algal_max_growth, light, m);
  const double respiration = k.algal_respiration;

  out.after.algae = std::max(
      0.0, m.algae + ((growth - respiration) * m.algae - k.algae_settling * m.algae / depth) * t);
  out.chlorophyll_a = out.after.algae * 0.001 * c.chla_to_algae_ratio;
  // A linear loss in place of the daily form's exponentials. With rates that sum to 0.1 and t = 1,
  // 5 mg/l becomes 4.5; a product of rate and time above 1 would go negative and is held at 0.
  out.after.cbod = std::max(0.0, m.cbod - (k.cbod_decay + k.cbod_settling) * m.cbod * t);
  // Here the oxygen starts from the mixed concentration and all sources and sinks act together. It
  // is not limited to the saturation, so growing algae can lift it above that level.
  out.after.oxygen =
      std::max(0.0, m.oxygen + (k.reaeration * (dosat - m.oxygen) +
                                (c.o2_production_per_algal_growth * growth -
                                 c.o2_uptake_per_algal_respiration * respiration) *
                                    m.algae -
                                k.benthic_oxygen / (1000 * depth) -
                                c.o2_uptake_per_nh3_oxidation * k.ammonium_oxidation * m.ammonium -
                                c.o2_per_no2_oxidized * k.nitrite_oxidation * m.nitrite -
                                k.cbod_decay * m.cbod) *
                                   t);

  const NutrientChange n = nutrient_rate_laws(c, k, m, growth, depth, t);
  out.after.organic_n = std::max(0.0, n.organic_n);
  out.after.ammonium = std::max(0.0, n.ammonium);
  out.after.nitrite = std::max(0.0, n.nitrite);
  out.after.nitrate = std::max(0.0, n.nitrate);
  out.after.organic_p = std::max(0.0, n.organic_p);
  out.after.soluble_p = std::max(0.0, n.soluble_p);
  fill_exchange_terms(out, k, m, depth, t);
  return out;
}

// Takes a copy of the rates, so a later change in the state does not reach a calculation already
// under way; the daily driver depends on this. The two algal rates are shared by all reaches, the
// others belong to reach r.
ReachKineticRates reach_kinetic_rates(const ModelState& s, std::int32_t r) {
  const reach_state& rs = s.reach_state;
  const stream_quality_parameters& q = s.stream_quality_parameters;
  return {.algae_settling = rs.algae_settling_rate(r),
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
          .algal_max_growth = q.algal_max_growth_rate,
          .algal_respiration = q.algal_respiration_rate};
}

// Copies the watershed-wide constants into a plain struct, which keeps the kinetics functions
// independent of the model state.
StreamQualityConstants stream_quality_constants(const ModelState& s) {
  const stream_quality_parameters& q = s.stream_quality_parameters;
  return {.chla_to_algae_ratio = q.chla_to_algae_ratio,
          .algal_n_fraction = q.algal_n_fraction,
          .algal_p_fraction = q.algal_p_fraction,
          .o2_production_per_algal_growth = q.o2_production_per_algal_growth,
          .o2_uptake_per_algal_respiration = q.o2_uptake_per_algal_respiration,
          .o2_uptake_per_nh3_oxidation = q.o2_uptake_per_nh3_oxidation,
          .o2_per_no2_oxidized = q.o2_per_no2_oxidized,
          .photosynthetic_light_fraction = q.photosynthetic_light_fraction,
          .light_half_saturation = q.light_half_saturation,
          .n_half_saturation = q.n_half_saturation,
          .p_half_saturation = q.p_half_saturation,
          .light_extinction_nonalgal = q.light_extinction_nonalgal,
          .light_extinction_linear = q.light_extinction_linear,
          .light_extinction_nonlinear = q.light_extinction_nonlinear,
          .algal_n_preference = q.algal_n_preference,
          .algal_growth_option = q.algal_growth_option};
}

double light_extinction(const StreamQualityConstants& c, double algae) {
  const double chl = c.chla_to_algae_ratio * algae;
  // Besides skipping needless work, the test keeps a negative chlorophyll value from pow, where a
  // fractional exponent would give NaN.
  if (chl > tiny) {
    // With algae of 0.16 mg/l and a ratio of 50, chl is 8 and its power about 4, so the extinction
    // is the non-algal value plus 8 times the linear and 4 times the nonlinear coefficient.
    return c.light_extinction_nonalgal + c.light_extinction_linear * chl +
           c.light_extinction_nonlinear * std::pow(chl, single(0.66667f));
  }
  return c.light_extinction_nonalgal;
}

double daily_light_extinction(const StreamQualityConstants& c, double algae) {
  // With coefficients of 0 or more the algal terms added to the non-algal
  // value are 0 or more (or NaN, which the lesser-of passes over), and a
  // rounded sum of such terms is never below it: the lesser is the
  // non-algal value, found without the power.
  if (c.light_extinction_linear >= 0 && c.light_extinction_nonlinear >= 0) {
    return c.light_extinction_nonalgal;
  }
  // Needed when a coefficient is negative, as the algal terms can then pull the sum below the
  // non-algal value.
  return std::min(c.light_extinction_nonalgal, light_extinction(c, algae));
}

namespace {

// Inflow concentrations (mg/l) of the water taken from a location.
struct InflowQuality {
  ReachQuality quality;
  double chlorophyll_a = 0;
};

// Concentrations of loads (kg) in the water taken (m3); algae from the
// chlorophyll-a.
InflowQuality inflow_quality(const Table<double, 2>& loads, std::int32_t in, double keep,
                             double water_m3, double chla_to_algae) {
  InflowQuality q{};
  // water_m3 is already reduced by keep, so keep cancels out: 5 kg in 1000 m3 with keep 0.9 gives
  // 1000 * 0.9 * 5 / 900 = 5 mg/l. The caller must make sure that water_m3 is above 0.
  auto conc = [&](int column) { return 1000 * keep * loads(column, in) / water_m3; };
  q.quality.organic_n = conc(v::org_n_kg);
  q.quality.ammonium = conc(v::nh4_kg);
  q.quality.nitrite = conc(v::no2_kg);
  q.quality.nitrate = conc(v::no3_kg);
  q.quality.organic_p = conc(v::org_p_kg);
  q.quality.soluble_p = conc(v::min_p_kg);
  q.quality.cbod = conc(v::cbod_kg);
  q.quality.oxygen = conc(v::disox_kg);
  q.chlorophyll_a = conc(v::chla_kg);
  // A ratio of 0 cannot be converted, so the inflow then brings no algae.
  q.quality.algae = chla_to_algae > 0 ? 1000 * q.chlorophyll_a / chla_to_algae : 0;
  return q;
}

ReachQuality stored_quality(const reach_state& rs, std::int32_t r) {
  return {.algae = rs.algae_mg_l(r),
          .organic_n = rs.organic_n_mg_l(r),
          .ammonium = rs.ammonium_mg_l(r),
          .nitrite = rs.nitrite_mg_l(r),
          .nitrate = rs.nitrate_mg_l(r),
          .organic_p = rs.organic_p_mg_l(r),
          .soluble_p = rs.soluble_p_mg_l(r),
          .cbod = rs.cbod_mg_l(r),
          .oxygen = rs.dissolved_oxygen_mg_l(r)};
}

// Chlorophyll-a comes as a separate argument because ReachQuality does not hold it. Storing it
// with the algae keeps the two consistent.
void store_quality(reach_state& rs, std::int32_t r, const ReachQuality& q, double chla) {
  rs.algae_mg_l(r) = q.algae;
  rs.chlorophyll_a(r) = chla;
  rs.organic_n_mg_l(r) = q.organic_n;
  rs.ammonium_mg_l(r) = q.ammonium;
  rs.nitrite_mg_l(r) = q.nitrite;
  rs.nitrate_mg_l(r) = q.nitrate;
  rs.organic_p_mg_l(r) = q.organic_p;
  rs.soluble_p_mg_l(r) = q.soluble_p;
  rs.cbod_mg_l(r) = q.cbod;
  rs.dissolved_oxygen_mg_l(r) = q.oxygen;
}

// Passes the fields by reference so that f can change them in place. A constituent added to
// ReachQuality must be added here and in mix, stored_quality and store_quality, or it would miss
// the flooring or be lost between calls.
template <typename F>
void for_each_constituent(ReachQuality& q, F f) {
  f(q.algae);
  f(q.organic_n);
  f(q.ammonium);
  f(q.nitrite);
  f(q.nitrate);
  f(q.organic_p);
  f(q.soluble_p);
  f(q.cbod);
  f(q.oxygen);
}

ReachQuality mix(const ReachQuality& stored, double stored_m3, const ReachQuality& inflow,
                 double inflow_m3) {
  const double total = stored_m3 + inflow_m3;
  // Volume-weighted mean: 3000 m3 at 2 mg/l and 1000 m3 at 6 mg/l give 12000 / 4000 = 3 mg/l. The
  // total must not be 0, which the callers check before they mix.
  auto m = [&](double a, double b) { return (a * stored_m3 + b * inflow_m3) / total; };
  return {.algae = m(stored.algae, inflow.algae),
          .organic_n = m(stored.organic_n, inflow.organic_n),
          .ammonium = m(stored.ammonium, inflow.ammonium),
          .nitrite = m(stored.nitrite, inflow.nitrite),
          .nitrate = m(stored.nitrate, inflow.nitrate),
          .organic_p = m(stored.organic_p, inflow.organic_p),
          .soluble_p = m(stored.soluble_p, inflow.soluble_p),
          .cbod = m(stored.cbod, inflow.cbod),
          .oxygen = m(stored.oxygen, inflow.oxygen)};
}

// The reach's water temperature for the rates: 0 or below becomes 0.1 deg C.
double kinetics_water_temperature(ModelState& s, std::int32_t r) {
  compute_water_temperature(s, r);
  // t refers to the value in the state, so the raised temperature is also what later readers of
  // reach_day see.
  double& t = s.reach_day.water_temperature;
  if (t <= 0) t = water_temperature_floor;
  return t;
}

// The first HRU of the subbasin numbered like the reach, whose day length
// and radiation light the reach; 0 when there is none.
std::int32_t light_hru(const ModelState& s, std::int32_t r) {
  const subbasin_state& sub = s.subbasin_state;
  // The range tests come before the lookups, because r numbers a reach and the subbasin tables may
  // not reach that far.
  if (r < sub.first_hru.lower(0) || r > sub.first_hru.upper(0) || sub.hru_count(r) < 1) return 0;
  const std::int32_t h = sub.first_hru(r);
  const Table<double, 1>& solar = s.hru_state.SOLAR;
  // Callers take 0 as no light, and the algae of such a reach do not grow.
  return h >= solar.lower(0) && h <= solar.upper(0) ? h : 0;
}

void write_water_quality_row(ModelState& s, std::int32_t r, const InflowQuality& in,
                             double inflow_m3) {
  // The row needs both the output option and an open unit; otherwise the call does nothing.
  if (s.run_control.water_quality_output != 1 ||
      !s.units.is_open_for_writing(water_quality_output_unit)) {
    return;
  }
  static const Form row("('REACH',i4,i5,22e12.4)");
  const reach_state& rs = s.reach_state;
  const reach_day& d = s.reach_day;
  const ReachQuality& q = in.quality;
  // The list must match the format: two integers, then 22 numbers. Inflow and reach concentrations
  // stand in pairs, and the reach values are read from the state, so store_quality has to run
  // before this.
  s.units.output(water_quality_output_unit)
      .write(row, {r,
                   s.simulation_clock.day,
                   subbasin_air_temperature(s, r),
                   in.chlorophyll_a,
                   rs.chlorophyll_a(r),
                   q.organic_n,
                   rs.organic_n_mg_l(r),
                   q.ammonium,
                   rs.ammonium_mg_l(r),
                   q.nitrite,
                   rs.nitrite_mg_l(r),
                   q.nitrate,
                   rs.nitrate_mg_l(r),
                   q.organic_p,
                   rs.organic_p_mg_l(r),
                   q.soluble_p,
                   rs.soluble_p_mg_l(r),
                   q.cbod,
                   rs.cbod_mg_l(r),
                   d.do_saturation,
                   q.oxygen,
                   rs.dissolved_oxygen_mg_l(r),
                   inflow_m3,
                   d.travel_time_h});
}

}  // namespace

void simulate_reach_quality_qual2e_daily(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  // real_value is the part of the location's water and loads that this reach does not take; 0.1
  // leaves a keep of 0.9.
  const double keep = 1 - cmd.real_value;
  const Table<double, 2>& loads = s.hydrograph_store.loads;
  reach_state& rs = s.reach_state;
  reach_day& d = s.reach_day;
  const StreamQualityConstants c = stream_quality_constants(s);

  const double water_in = loads(v::water_m3, in) * keep;
  InflowQuality inflow{};
  // Almost no inflow resets the reach to zero concentrations, whatever it had stored. The row is
  // still written, so the output keeps one row per call.
  if (water_in <= single(1e-4f)) {
    store_quality(rs, r, ReachQuality{}, 0);
    d.do_saturation = 0;
    write_water_quality_row(s, r, inflow, loads(v::water_m3, in));
    return;
  }
  // The first reach-day with water sets the watershed's algal respiration
  // rate and the reach's reaeration rate to 1 per day for the rest of the
  // run (repeated runs included); this call still respires at the rate it
  // found.
  const ReachKineticRates rates = reach_kinetic_rates(s, r);
  s.stream_quality_parameters.algal_respiration_rate = 1.0;
  rs.reaeration_rate(r) = 1.0;
  // Inflow between 0.0001 and 0.001 m3 still takes part in the mixing, but with concentrations of
  // 0, because loads divided by so little water would blow up.
  if (water_in > single(0.001f)) {
    inflow = inflow_quality(loads, in, keep, water_in, c.chla_to_algae_ratio);
  }
  rs.cbod_mg_l(r) = std::max(rs.cbod_mg_l(r), 1e-6);

  ReachQuality mixed = mix(stored_quality(rs, r), d.storage_start_m3, inflow.quality, water_in);
  // Algae are put aside and restored because the flooring of small values is not meant for them
  // here.
  const double algae = mixed.algae;
  for_each_constituent(mixed, [](double& x) { x = floor_tiny(x); });
  mixed.algae = algae;

  // Done before the depth test, since the branch without depth needs the temperature for the
  // saturation.
  const double temp = kinetics_water_temperature(s, r);
  const double depth = d.flow_depth_m;
  if (!(depth > 0)) {
    // Without depth there is no water column for the rate laws: the reach
    // keeps the mixture.
    d.do_saturation = oxygen_saturation_mg_l(temp);
    store_quality(rs, r, mixed, mixed.algae * 0.001 * c.chla_to_algae_ratio);
    write_water_quality_row(s, r, inflow, loads(v::water_m3, in));
    return;
  }

  const std::int32_t h = light_hru(s, r);
  // The reaction time is the travel time in days, at most one day: 6 hours give 0.25, and 30 hours
  // give 1.
  const KineticsResult result =
      qual2e_day_kinetics({.mixed = mixed,
                           .rates = rates,
                           .constants = c,
                           .water_temperature_c = temp,
                           .depth_m = depth,
                           .time = std::min(1.0, d.travel_time_h / 24),
                           .day_length_h = h > 0 ? s.hru_state.day_length_h(h) : 0,
                           .light_mj_m2 = h > 0 ? s.hru_state.SOLAR(h) : 0});
  d.do_saturation = result.oxygen_saturation;
  store_quality(rs, r, result.after, result.chlorophyll_a);
  write_water_quality_row(s, r, inflow, loads(v::water_m3, in));
}

void simulate_reach_quality_qual2e_subdaily(ModelState& s) {
  const current_command& cmd = s.current_command;
  const std::int32_t r = cmd.inum1;
  const std::int32_t in = cmd.inum2;
  const double keep = 1 - cmd.real_value;
  const Table<double, 3>& step_loads = s.hydrograph_store.step_loads;
  reach_state& rs = s.reach_state;
  reach_day& d = s.reach_day;
  reach_substep& st = s.reach_substep;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  // Without steps there is no last step to store from, so the reach keeps its concentrations.
  if (n <= 0) return;
  const StreamQualityConstants c = stream_quality_constants(s);
  const ReachKineticRates rates = reach_kinetic_rates(s, r);
  const double step_s =
      static_cast<double>(static_cast<float>(s.run_control.time_step_minutes) * 60.0f);
  const std::int32_t h = light_hru(s, r);

  // Carries the concentrations from step to step; the stored values of the reach serve the first
  // step.
  ReachQuality before = stored_quality(rs, r);
  for (std::int32_t k = 1; k <= n; ++k) {
    ReachQuality after{};
    double chla = 0;
    // A step counts as flowing with an outflow above 0.01 m3/s and a depth above 0.01 m. step_s is
    // tested first to protect the division, and the depth limit protects the divisions by depth in
    // the kinetics.
    const bool flowing =
        step_s > 0 && st.outflow_m3(k) / step_s > single(0.01f) && st.depth_m(k) > single(0.01f);
    if (!flowing) {
      // A step without flow leaves after at zero, so the next flowing step starts from zero
      // concentrations in its stored water.
      d.do_saturation = 0;
    } else {
      const double water_in = step_loads(v::water_m3, in, k) * keep;
      ReachQuality inflow{};
      if (water_in > single(0.001f)) {
        auto conc = [&](int column) { return 1000 * keep * step_loads(column, in, k) / water_in; };
        // Goes from kg of chlorophyll-a to mg/l of algae in one go: 0.05 kg in 1000 m3 at a ratio
        // of 50 gives 1e6 * 0.05 / 50000 = 1 mg/l.
        inflow = {.algae = c.chla_to_algae_ratio > 0 ? 1e6 * keep * step_loads(v::chla_kg, in, k) /
                                                           (c.chla_to_algae_ratio * water_in)
                                                     : 0,
                  .organic_n = conc(v::org_n_kg),
                  .ammonium = conc(v::nh4_kg),
                  .nitrite = conc(v::no2_kg),
                  .nitrate = conc(v::no3_kg),
                  .organic_p = conc(v::org_p_kg),
                  .soluble_p = conc(v::min_p_kg),
                  .cbod = conc(v::cbod_kg),
                  .oxygen = conc(v::disox_kg)};
        for_each_constituent(inflow, [](double& x) { x = floor_tiny(x); });
      }
      const double stored_m3 = st.storage_start_m3(k);
      ReachQuality mixed{};
      // Below 0.01 m3 in total the mixture stays at zero, which also avoids dividing by a
      // vanishing volume.
      if (stored_m3 + water_in > single(0.01f)) {
        mixed = mix(before, stored_m3, inflow, water_in);
        for_each_constituent(mixed, [](double& x) { x = floor_tiny(x); });
      }
      const double temp = kinetics_water_temperature(s, r);
      const KineticsResult result = qual2e_step_kinetics(
          {.mixed = mixed,
           .rates = rates,
           .constants = c,
           .water_temperature_c = temp,
           .depth_m = st.depth_m(k),
           // The hourly rates act once per step, whatever its length.
           .time = 1,
           .light_mj_m2 =
               h > 0 ? s.hru_state.SOLAR(h) * s.hru_substep.radiation_fraction(h, k) : 0});
      after = result.after;
      // The kinetics bound the results only at 0; this turns remainders below tiny into 0, so they
      // are not carried into later steps.
      for_each_constituent(after, [](double& x) { x = floor_tiny(x); });
      chla = floor_tiny(result.chlorophyll_a);
      d.do_saturation = floor_tiny(result.oxygen_saturation);
    }
    st.algae_conc(k) = after.algae;
    st.chla_conc(k) = chla;
    st.orgn_conc(k) = after.organic_n;
    st.nh4_conc(k) = after.ammonium;
    st.no2_conc(k) = after.nitrite;
    st.no3_conc(k) = after.nitrate;
    st.orgp_conc(k) = after.organic_p;
    st.solp_conc(k) = after.soluble_p;
    st.cbod_conc(k) = after.cbod;
    st.do_conc(k) = after.oxygen;
    // Must follow the kinetics of the step, which mixed its inflow with the old value of before.
    before = after;
  }
  // The reach ends the day with the values of the last step, which are zeros if that step did not
  // flow.
  store_quality(rs, r, before, st.chla_conc(n));
}

}  // namespace velk
