/*
 * Draws one HRU's generated rain for the day and, when sub-daily routing is on, spreads it over
 * the day's steps as a storm with exponential limbs. One uniform number decides between dry and
 * wet, and a second, drawn only on a wet day, gives the amount. The storm code works from the
 * finished amount, so PRECIP must be set first. It leaves step depths in hru_substep and the
 * wettest half-hour share in hru_day, a single value that the next HRU's storm overwrites.
 */
#include "weather/generated_precipitation.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Least amount of a wet day, mm.
constexpr double least_wet_day_mm = single(0.1f);
// Least daily amount distributed over the steps, mm.
constexpr double least_distributed_mm = single(0.01f);
// 1 / 4.605: the storm's rising and falling limbs fall to 1 % of the peak.
constexpr double limb_constant = 0.21715526511576375;
// Peak intensity per mm of a storm cut to 24 hours: 4.605 / 24 per hour.
constexpr double day_storm_peak_per_mm = 0.1918750007947286;
// Same code as weather_source::generated in daily_climate.h; the two must change together.
constexpr std::int32_t generated_source = 2;

}  // namespace

// The skewed branch builds its deviate from two uniforms, the stored one and u, so spare_uniform
// must hold a valid number before the first call. The other branch leaves it alone.
double wet_day_amount(const WetDayAmountInputs& in, double u, double& spare_uniform) {
  double r = 0;
  if (in.distribution != skewed_normal_rain) {
    r = std::pow(-std::log(u), in.exponent) * in.mean_mm * in.exponent_factor;
  } else {
    const double z = draw_normal_deviate(spare_uniform, u);
    // Stored only after the draw: earlier, the deviate would get the same number twice.
    spare_uniform = u;
    if (in.skew != 0) {
      // With skew 0.6, sd 10 mm, mean 8 mm and z = 1: g = 0.1, x = 1.09, and the amount is 17.83
      // mm before amount_factor.
      const double g = in.skew / 6;
      const double x = (z - g) * g + 1;
      r = ((2 * x * x * x - 2) * in.sd_mm / in.skew + in.mean_mm) * in.amount_factor;
    } else {
      // The limit of the skewed normal at zero skew: the normal distribution.
      r = (in.sd_mm * z + in.mean_mm) * in.amount_factor;
    }
  }
  return std::max(least_wet_day_mm, r);
}

// Returns how many leading steps were written; later elements stay untouched. Each depth is the
// difference of two values of a cumulative curve, so the depths add up to the day's rain.
std::int32_t distribute_storm(const StormInputs& in, std::int32_t& seed, std::span<double> steps,
                              double& max_halfhour_fraction) {
  const double p = in.precip_mm;
  const double tc = in.concentration_time_h;
  const auto step_count = static_cast<std::int32_t>(steps.size());
  max_halfhour_fraction = 0;

  // Wettest half-hour share; its upper limit falls as the day's rain grows.
  const auto quotient = static_cast<float>(-125.0 / (p + 5));
  const double upper = 1.0f - std::exp(quotient);
  const double r1 =
      sample_triangular_distribution(single(0.02083f), in.halfhour_fraction_mode, upper, seed);
  max_halfhour_fraction = r1;

  // Intensity over the time of concentration, mm/h.
  const auto exponent = static_cast<float>(2 * tc * std::log(1 - r1));
  // This is 1 - (1 - r1)^(2 tc): with r1 = 0.5, a tc of 0.5 h gives 0.5 and a tc of 1 h gives
  // 0.75.
  const double a = 1.0f - std::exp(exponent);
  const double itc = tc > 0 ? a * p / tc : 0.0;

  // Share of the storm before its peak. Limits inside 0 and 1 keep both limb scales below above
  // zero. It is drawn ahead of the early returns, so they do not change the use of the seed.
  const double r2 = sample_triangular_distribution(single(0.05f), 0.25, single(0.95f), seed);
  if (step_count == 0) return 0;
  if (itc <= 0) {
    // No time of concentration: the day's rain falls in the first step.
    steps[0] = p;
    return 1;
  }

  // Chosen so that peak x duration x limb_constant equals p: 20 mm at 10 mm/h lasts 9.21 h. The
  // 24-hour cut resets the peak to keep that product, otherwise the limbs would not add up to p.
  double duration_h = p / (itc * limb_constant);
  double peak = itc;
  if (duration_h > 24) {
    peak = day_storm_peak_per_mm * p;
    duration_h = 24;
  }
  const double tp = r2 * 60 * duration_h;
  const double te = 60 * duration_h;
  const auto peak_minute = static_cast<std::int64_t>(tp);
  const auto end_minute = static_cast<std::int64_t>(te);

  const double rising_scale = 60 * duration_h * r2 * limb_constant;
  const double falling_scale = 60 * duration_h * limb_constant * (1 - r2);
  auto rising = [&](double t) {
    return r2 * p +
           peak * duration_h * r2 * limb_constant * (std::exp((t - tp) / rising_scale) - 1);
  };
  auto falling = [&](double t) {
    return r2 * p +
           peak * duration_h * limb_constant * (1 - r2) * (1 - std::exp((tp - t) / falling_scale));
  };

  const auto dt = static_cast<std::int64_t>(in.step_minutes);
  std::int32_t k = 1;
  double previous = 0;
  // With p = 20, r2 = 0.25 and 60-minute steps, the peak is at minute 138 and the end at 552:
  // steps 1 and 2 rise, 3 to 9 fall.
  while (k <= step_count && k * dt < peak_minute) {
    const double q = rising(static_cast<double>(k * dt));
    steps[k - 1] = q - previous;
    previous = q;
    ++k;
  }
  while (k <= step_count && k * dt < end_minute) {
    const double q = falling(static_cast<double>(k * dt));
    steps[k - 1] = q - previous;
    previous = q;
    ++k;
  }
  // The falling limb stops about 1 % short, so the last step takes the remainder, 0.17 mm in step
  // 10 of that example.
  if (k <= step_count && p > previous) {
    steps[k - 1] = p - previous;
    return k;
  }
  return k - 1;
}

void generate_daily_precipitation(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const subbasin_month& month_stats = s.subbasin_month;
  const run_control& run = s.run_control;
  const Table<std::int32_t, 1>& order = run.seed_stream_order;
  const std::int32_t i = hru.subbasin(j);
  const std::int32_t m = s.simulation_clock.month;

  const double u1 = draw_uniform_random(hru.random_seeds(order(seed_role::wet_dry_day), j));
  const double p_wet = month_stats.wet_day_probabilities(hru.wet_dry_state(j), m, i);
  // A dry day returns before the amount is drawn, so that seed and the spare uniform wait for the
  // next wet day.
  if (u1 > p_wet) {
    hru.PRECIP(j) = 0;
    return;
  }

  const double u2 =
      draw_uniform_random(hru.random_seeds(order(seed_role::precipitation_amount), j));
  hru.PRECIP(j) = wet_day_amount({.distribution = run.rain_distribution,
                                  .mean_mm = month_stats.precip_stats(m, 1, i),
                                  .sd_mm = month_stats.precip_stats(m, 2, i),
                                  .skew = month_stats.precip_stats(m, 3, i),
                                  .amount_factor = month_stats.precip_amount_factor(m, i),
                                  .exponent = run.rain_exponent,
                                  .exponent_factor = run.rain_exponent_factor},
                                 u2, hru.precip_spare_uniform(j));

  if (s.basin_parameters.rainfall_runoff_routing_option > 0 &&
      hru.PRECIP(j) >= least_distributed_mm && run.precip_source == generated_source) {
    distribute_generated_rain_subdaily(s, j);
  }
}

void distribute_generated_rain_subdaily(ModelState& s, std::int32_t j) {
  hru_state& hru = s.hru_state;
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  Table<double, 1>& work = s.hru_work.storm_precip_by_step_mm;
  work.fill(0);
  // The storm draws both of its shares from the HRU's half-hour rainfall seed.
  const std::int32_t reached =
      distribute_storm({.precip_mm = hru.PRECIP(j),
                        .concentration_time_h = hru.TimeConc(j),
                        .step_minutes = static_cast<double>(s.run_control.time_step_minutes),
                        .halfhour_fraction_mode = s.subbasin_month.halfhour_rain_fraction(
                            s.simulation_clock.month, hru.subbasin(j))},
                       hru.random_seeds(subdaily_rain_seed_stream, j),
                       std::span<double>(work.data(), static_cast<std::size_t>(steps)),
                       s.hru_day.max_halfhour_rain_fraction);
  // Steps after the storm's end are not written and keep what hru_substep held before.
  for (std::int32_t k = 1; k <= reached; ++k) s.hru_substep.precip_mm(j, k) = work(k);
}

}  // namespace velk
