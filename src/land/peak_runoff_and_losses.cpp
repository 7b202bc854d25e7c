/*
 * Turns an HRU's generated runoff into the part released today, its peak rate and what the
 * tributary bed takes from it. The results pass through hru_day: the lag sets surq_cnt_mm, the
 * peak is computed from that and the half-hour rain fraction, and the transmission losses then
 * replace both runoff and peak. The lag and the fraction must therefore come before the peak, and
 * the losses after it. Sub-daily runs also change the step tables of hru_work, and lag stores
 * carry unreleased runoff into the next day.
 */
#include "land/peak_runoff_and_losses.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Kind of the tributary channel in channel_geometry.
constexpr std::int32_t tributary = 1;
// Share of the day's rain in its wettest half hour when the day has no rain.
constexpr double least_halfhour_fraction = single(0.02083f);
// Held below 1 so that log(1 - fraction) in peak_runoff_rate stays finite.
constexpr double most_halfhour_fraction = 0.99;
constexpr double minutes_per_half_hour = 30;

bool is_subdaily(const ModelState& s) {
  return s.basin_parameters.rainfall_runoff_routing_option > 0;
}

// The wettest half hour from the step series (sub-daily steps of 30 minutes
// or less): step water above its share of the melt counts as rain.
double halfhour_fraction_from_steps(const ModelState& s, std::int32_t j) {
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  // Steps of 10 minutes give a window of 3 elements. The caller admits steps of 1 to 30 minutes,
  // so the divisor is not 0 and the window holds at least one element.
  const std::int32_t window =
      static_cast<std::int32_t>(minutes_per_half_hour) / s.run_control.time_step_minutes;
  const Table<double, 1>& water = s.hru_work.precip_by_step_mm;
  const double melt_share = s.hru_day.snomelt_mm / steps;
  const auto rain = [&](std::int32_t e) { return std::max(0.0, water(e) - melt_share); };
  double wettest = 0;
  // Elements 1 .. steps + 1; element 1 is 0.
  for (std::int32_t last = window; last <= steps + 1; ++last) {
    double sum = 0;
    for (std::int32_t e = last - window + 1; e <= last; ++e) sum += rain(e);
    wettest = std::max(wettest, sum);
  }
  const double precip = s.hru_state.PRECIP(j);
  return precip > single(0.01f) ? std::min(wettest / precip, most_halfhour_fraction)
                                : least_halfhour_fraction;
}

double halfhour_fraction_of_day(ModelState& s, std::int32_t j) {
  const hru_day& day = s.hru_day;
  const double rain =
      day.snomelt_mm < day.effective_precip_mm ? day.effective_precip_mm - day.snomelt_mm : 0;
  // The upper bound falls as rain grows: 20 mm gives 1 - exp(-5) = 0.993, 120 mm gives 1 - exp(-1)
  // = 0.632.
  const double upper = 1.0f - std::exp(-125.0f / (static_cast<float>(rain) + 5.0f));
  const double monthly =
      s.subbasin_month.halfhour_rain_fraction(s.simulation_clock.month, s.hru_state.subbasin(j));
  // With this method the monthly value is used directly and no random number is drawn.
  if (s.basin_parameters.halfhour_rain_method != 0) return monthly;
  const std::int32_t stream = s.run_control.seed_stream_order(seed_role::half_hour_rain_fraction);
  return sample_triangular_distribution(least_halfhour_fraction, monthly, upper,
                                        s.hru_state.random_seeds(stream, j));
}

}  // namespace

double peak_runoff_rate(double runoff_mm, double area_km2, double halfhour_fraction,
                        double concentration_time_h) {
  if (!(concentration_time_h > 0)) return 0;
  // The share of the runoff falling within the concentration time is 1 - (1 - f)^(2 tc), as tc
  // hours hold 2 tc half hours. With f = 0.5 and tc = 1 h it is 0.75, so 10 mm from 1 km2 peak at
  // 0.75 x 10 x 0.2778 = 2.08 m3/s.
  const double exponent = 2 * concentration_time_h * std::log(1 - halfhour_fraction);
  const double share = 1.0f - std::exp(static_cast<float>(exponent));
  return share * runoff_mm * area_km2 * 0.2777777851363761 / concentration_time_h;
}

TransmissionResult lose_to_tributary_bed(const TransmissionInputs& in) {
  const double k_bed = in.bed_conductivity_mm_h;
  const double q = in.runoff_mm;
  TransmissionResult out{.runoff_mm = q, .peak_rate_m3_s = in.peak_rate_m3_s, .loss_mm = 0};
  if (k_bed <= 0) return out;
  // In m3 per mm of depth, so area times runoff is a volume in m3.
  const double area = 1000 * in.area_km2;
  const double volume = area * q;
  if (!(volume > 0) || !(in.peak_rate_m3_s > 0)) return out;
  // Hours the runoff would last at its peak rate, at most one day: 10000 m3 at 2 m3/s last 1.39 h.
  const double duration = std::min(24.0, volume / (3600 * in.peak_rate_m3_s));
  const double k = single(2.6466f) * k_bed * duration / volume;
  // The loss equations hold only for k below 1: beyond that the runoff passes untouched.
  if (k >= 1) return out;
  // The bed takes everything unless the equations below leave a volume. A z below -30 or a volume
  // at or below the threshold therefore ends with no runoff and no peak.
  out.runoff_mm = 0;
  out.peak_rate_m3_s = 0;
  const double t = std::log(1 - k);
  const double b = 1 - std::exp(1.0889100209140778 * t);
  const double z = single(2.22f) * t * in.channel_width_m * in.channel_length_km;
  if (b >= 0 && z >= -30) {
    const double e = std::exp(z);
    const double c = b > single(0.01f) ? (1 - e) * (-single(0.2258f) * k_bed * duration) / b : 0;
    // c is 0 or negative, so -c / e is the volume the bed absorbs before any water gets through;
    // above it e x volume + c is positive.
    if (volume > -c / e) {
      out.runoff_mm = std::max(0.0, (e * volume + c) / area);
      if (out.runoff_mm > 0) {
        // Besides the factor e, the peak loses the lost volume spread over the duration, and is
        // held at 0 where that exceeds it.
        out.peak_rate_m3_s =
            std::max(0.0, in.peak_rate_m3_s * e + (c + (e - 1) * volume) / 3600 / duration);
      }
    }
  }
  // Taken as the difference, so that runoff and loss add up to the incoming runoff.
  out.loss_mm = q - out.runoff_mm;
  if (out.loss_mm < 0) {
    out.runoff_mm = q;
    out.loss_mm = 0;
  }
  return out;
}

void lag_surface_runoff(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const double lag_factor = h.surface_runoff_lag_factor(j);
  if (!is_subdaily(s)) {
    double& store = h.runoff_lag_store(runoff_lag::surface_runoff_mm, j);
    const LaggedRunoff lagged = lag_runoff(store, h.SURQ_GEN(j), lag_factor);
    day.surq_cnt_mm = lagged.released_mm;
    store = lagged.stored_mm;
    return;
  }
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (steps <= 0) return;
  Table<double, 3>& step_store = s.hru_substep.runoff_lag_store;
  Table<double, 1>& pervious = s.hru_work.surface_runoff_by_step_mm;
  const Table<double, 1>& impervious = s.hru_work.impervious_runoff_by_step_mm;
  // The store after the last step of the previous day is where this day starts; step 1 overwrites
  // its own element, not this one, unless the day has a single step.
  double store = step_store(runoff_lag::surface_runoff_mm, j, steps);
  double released = 0;
  for (std::int32_t k = 1; k <= steps; ++k) {
    const LaggedRunoff lagged = lag_runoff(store, pervious(k), lag_factor);
    pervious(k) = lagged.released_mm;
    store = lagged.stored_mm;
    step_store(runoff_lag::surface_runoff_mm, j, k) = store;
    // Impervious runoff is not lagged: it joins the day's total in the step that made it.
    released += pervious(k) + impervious(k);
  }
  day.surq_cnt_mm = released;
}

// Must follow lag_surface_runoff, which reads the pervious steps as its input and overwrites the
// step stores; run earlier, the added water would be lagged twice. The released depth is returned
// and not added to surq_cnt_mm here.
double lag_added_subdaily_runoff(ModelState& s, std::int32_t j, double runoff_mm) {
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (steps <= 0) return 0;
  const double lag_factor = s.hru_state.surface_runoff_lag_factor(j);
  Table<double, 3>& step_store = s.hru_substep.runoff_lag_store;
  Table<double, 1>& pervious = s.hru_work.surface_runoff_by_step_mm;
  // The lag is linear in what enters it: the added runoff's own store is
  // carried beside the day's and added to each step's store.
  double store = 0;
  double released = 0;
  for (std::int32_t k = 1; k <= steps; ++k) {
    // The added runoff enters evenly: 12 mm over 24 steps is 0.5 mm a step.
    const LaggedRunoff lagged = lag_runoff(store, runoff_mm / steps, lag_factor);
    pervious(k) += lagged.released_mm;
    store = lagged.stored_mm;
    step_store(runoff_lag::surface_runoff_mm, j, k) += store;
    released += lagged.released_mm;
  }
  return released;
}

void compute_max_half_hour_rain_fraction(ModelState& s, std::int32_t j) {
  const std::int32_t option = s.basin_parameters.rainfall_runoff_routing_option;
  // Other options leave the day's fraction as it stands.
  if (option != 0 && option != 1) return;
  const std::int32_t dt = s.run_control.time_step_minutes;
  const bool from_steps =
      option == 1 && s.model_dimensions.steps_per_day > 0 && dt > 0 && dt <= minutes_per_half_hour;
  s.hru_day.max_halfhour_rain_fraction =
      from_steps ? halfhour_fraction_from_steps(s, j) : halfhour_fraction_of_day(s, j);
}

void compute_peak_runoff_rate(ModelState& s, std::int32_t j) {
  hru_day& day = s.hru_day;
  day.peak_runoff_rate = peak_runoff_rate(day.surq_cnt_mm, s.hru_state.area_km2(j),
                                          day.max_halfhour_rain_fraction, s.hru_state.TimeConc(j));
}

void compute_tributary_transmission_losses(ModelState& s, std::int32_t j) {
  hru_day& day = s.hru_day;
  const hru_state& h = s.hru_state;
  const std::int32_t sub = h.subbasin(j);
  const TransmissionResult result = lose_to_tributary_bed({
      .runoff_mm = day.surq_cnt_mm,
      .peak_rate_m3_s = day.peak_runoff_rate,
      .area_km2 = h.area_km2(j),
      .bed_conductivity_mm_h = s.channel_geometry.conductivity_mm_hr(tributary, sub),
      .channel_width_m = s.channel_geometry.width_m(tributary, sub),
      .channel_length_km = h.tributary_channel_length_km(j),
  });
  // Sub-daily runs route the steps: each loses the day's share.
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (is_subdaily(s) && steps > 0 && day.surq_cnt_mm > 0 && result.loss_mm > 0) {
    // Taken before surq_cnt_mm is replaced below. If 8 of 10 mm remain, both step series are
    // multiplied by 0.8, which keeps their sum in step with the day's runoff; the lag stores are
    // not reduced.
    const double kept = result.runoff_mm / day.surq_cnt_mm;
    for (std::int32_t k = 1; k <= steps; ++k) {
      s.hru_work.surface_runoff_by_step_mm(k) *= kept;
      s.hru_work.impervious_runoff_by_step_mm(k) *= kept;
    }
  }
  day.surq_cnt_mm = result.runoff_mm;
  day.peak_runoff_rate = result.peak_rate_m3_s;
  day.tloss_mm = result.loss_mm;
}

}  // namespace velk
