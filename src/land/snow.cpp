/*
 * Turns snow into melt water and, where the subbasin has elevation bands, splits each band's
 * precipitation into rain and snow. simulate_snowfall_and_snowmelt chooses the path and hands it
 * the day's seasonal sine; both paths get their melt from melt_snow. Each path then updates the
 * day's effective precipitation and its steps along with the snow store, so that daily and
 * sub-daily runs see the same change.
 */
#include "land/snow.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Upper limit of the band loop; a negative area fraction ends it sooner, so the bands in use must
// be numbered from 1 without a gap.
constexpr std::int32_t band_slots = 10;
// Day of the year on which the melt factor is the mean of its two bounds.
constexpr std::int32_t melt_factor_mean_day = 81;

double snow_cover(const ModelState& s, double snow_mm) {
  const basin_parameters& b = s.basin_parameters;
  return snow_cover_fraction(snow_mm, b.snow_cover_full_depth, b.snow_cover_curve_c1,
                             b.snow_cover_curve_c2);
}

// Adds change_mm / steps to every step's water, not below 0.
void spread_over_steps(ModelState& s, double change_mm) {
  const std::int32_t steps = s.model_dimensions.steps_per_day;
  if (steps <= 0) return;
  Table<double, 1>& water = s.hru_work.precip_by_step_mm;
  for (std::int32_t k = 1; k <= steps; ++k) {
    // Step k sits in slot k + 1. A change of -6 mm over 24 steps takes 0.25 mm from each, but a
    // step holding 0.1 mm stops at 0, so the steps can lose less than the day.
    water(k + 1) = std::max(0.0, water(k + 1) + change_mm / steps);
  }
}

void melt_without_bands(ModelState& s, std::int32_t j, float seasonal_sine) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  const std::int32_t sub = h.subbasin(jj);
  // The melt parameters come from band 1 even though this path has no bands.
  const elevation_band& band = s.elevation_band;
  const double base_temp = band.snowmelt_base_temp_c(1, sub);
  if (!(h.TMP_MX(jj) > base_temp && h.SNO(jj) > 0)) {
    day.snomelt_mm = 0;
    return;
  }
  const double fmax = band.melt_factor_max(1, sub);
  const double fmin = band.melt_factor_min(1, sub);
  const double melt = melt_snow({
      .snow_mm = h.SNO(jj),
      .tmax_c = h.TMP_MX(jj),
      .snowpack_temp_c = h.sno_tmp(jj),
      .base_temp_c = base_temp,
      .melt_factor = (fmax + fmin) / 2 + seasonal_sine * (fmax - fmin) / 2,
      .cover_fraction = snow_cover(s, h.SNO(jj)),
  });
  day.snomelt_mm = melt;
  h.SNO(jj) -= melt;
  day.effective_precip_mm = std::max(0.0, day.effective_precip_mm + melt);
  spread_over_steps(s, melt);
}

void snow_with_bands(ModelState& s, std::int32_t j, float seasonal_sine) {
  const FromOne jj{j};
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  hru_elevation_band& hb = s.hru_elevation_band;
  const elevation_band& band = s.elevation_band;
  const std::int32_t sub = h.subbasin(jj);
  const double precip = h.PRECIP(jj);
  // Applies to every band the ratio of the day's effective precipitation to PRECIP: 18 mm of 20 mm
  // turns a band's 30 mm into 27 mm.
  const double passed_share =
      precip > 0 ? static_cast<float>(day.effective_precip_mm / precip) : 0.0;
  double precip_sum = 0;
  double snow_sum = 0;
  for (std::int32_t b = 1; b <= band_slots; ++b) {
    hb.precip_mm(b, j) = precip > 0 ? hb.precip_mm(b, j) * passed_share : 0;
    const double f = band.area_fraction(b, sub);
    if (f < 0) break;
    double& pack_temp = hb.snowpack_temp_c(b, j);
    // Must come before the melt, which uses the new pack temperature. A pack at -4 with a mean of
    // 2 and a lag of 0.5 moves to -1.
    pack_temp += (hb.tmean_c(b, j) - pack_temp) * band.snowpack_temp_lag(b, sub);
    double& snow = hb.snow_mm(b, j);
    if (hb.tmean_c(b, j) < band.snowfall_temp_c(b, sub)) {
      snow += hb.precip_mm(b, j);
      // The day's snowfall and melt are added up over the bands and not cleared here, so both must
      // be 0 on entry. A band that takes snow does not melt on the same day.
      day.snofall_mm += hb.precip_mm(b, j) * f;
    } else if (hb.tmax_c(b, j) > band.snowmelt_base_temp_c(b, sub)) {
      const double fmax = band.melt_factor_max(b, sub);
      const double fmin = band.melt_factor_min(b, sub);
      const double melt = melt_snow({
          .snow_mm = snow,
          .tmax_c = hb.tmax_c(b, j),
          .snowpack_temp_c = pack_temp,
          .base_temp_c = band.snowmelt_base_temp_c(b, sub),
          .melt_factor = (fmax + fmin) / 2 + seasonal_sine * (fmax - fmin) / 2,
          .cover_fraction = snow_cover(s, snow),
      });
      snow -= melt;
      day.snomelt_mm += melt * f;
    }
    snow_sum += snow * f;
    precip_sum += hb.precip_mm(b, j) * f;
  }
  // With two bands of half the area and 10 mm each, one snowing and the other melting 4 mm, this
  // is 10 + 2 - 5 = 7 mm.
  day.effective_precip_mm = std::max(0.0, precip_sum + day.snomelt_mm - day.snofall_mm);
  spread_over_steps(s, day.snomelt_mm - day.snofall_mm);
  // The bands hold the actual packs; the HRU's snow is their area-weighted sum, rewritten each
  // day.
  h.SNO(jj) = snow_sum;
}

}  // namespace

double seasonal_melt_factor(std::int32_t day_of_year, double factor_max, double factor_min) {
  // With bounds of 6 and 2 the factor is 4 on day 81 and about 6 on day 172.
  // simulate_snowfall_and_snowmelt forms the same angle itself, so the two must change together.
  const float angle = static_cast<float>(day_of_year - melt_factor_mean_day) * 0.017214667f;
  const float sine = std::sin(angle);
  return (factor_max + factor_min) / 2 + sine * (factor_max - factor_min) / 2;
}

double snow_cover_fraction(double snow_mm, double full_depth_mm, double c1, double c2) {
  // Returning here also keeps a full depth of 0 out of the division.
  if (snow_mm >= full_depth_mm) return 1;
  const double r = snow_mm / full_depth_mm;
  return r / (r + std::exp(c1 - c2 * r));
}

double melt_snow(const SnowMeltInputs& in) {
  if (!(in.tmax_c > in.base_temp_c)) return 0;
  // With a maximum of 6, a pack at 0, a base of 1, a factor of 4 and half cover, the melt is 0.5 *
  // (3 - 1) * 4 = 4 mm. A very cold pack makes this negative, hence the lower bound of 0.
  const double melt = in.cover_fraction *
                      ((in.tmax_c + in.snowpack_temp_c) * 0.5 - in.base_temp_c) * in.melt_factor;
  return std::min(std::max(melt, 0.0), in.snow_mm);
}

bool has_elevation_bands(const ModelState& s, std::int32_t j) {
  const FromOne jj{j};
  const std::int32_t sub = s.hru_state.subbasin(jj);
  return s.elevation_band.elevation_m(1, sub) > 0 && s.elevation_band.area_fraction(1, sub) > 0;
}

void simulate_snowfall_and_snowmelt(ModelState& s, std::int32_t j) {
  // The HRUs of a day share the melt season's sine: the last day's is kept.
  thread_local bool known = false;
  // The day of the year is enough as a key, since the sine depends on nothing else. Each thread
  // keeps its own copy, and known forces the first computation whatever the day.
  thread_local std::int32_t kept_day = 0;
  thread_local float seasonal_sine = 0;
  const std::int32_t day_of_year = s.simulation_clock.day_of_year;
  if (!known || kept_day != day_of_year) {
    const float angle = static_cast<float>(day_of_year - melt_factor_mean_day) * 0.017214667f;
    seasonal_sine = std::sin(angle);
    kept_day = day_of_year;
    known = true;
  }
  if (has_elevation_bands(s, j)) {
    snow_with_bands(s, j, seasonal_sine);
  } else {
    melt_without_bands(s, j, seasonal_sine);
  }
}

}  // namespace velk
