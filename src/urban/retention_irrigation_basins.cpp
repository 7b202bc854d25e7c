/*
 * Simulates basins that store a subbasin's storm water and are pumped out in dry weather, step by
 * step through a day. The pumping pass first advances the dry-hours counter, then forecasts from
 * the stored water how much each basin can give per step. The balance then adds rain and inflow,
 * takes out the pumped water, seepage and evaporation, settles the sediment and saves the state
 * for the next day. The pumped volumes are indexed by basin and step, not by subbasin, so a
 * subbasin's balance has to follow its own pumping pass before that pass runs for another
 * subbasin.
 */
#include "urban/retention_irrigation_basins.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Basin slots of a subbasin.
constexpr std::int32_t basin_slots = 10;
// Step rain (mm per minute) above which the dry-hours counter restarts.
const double rain_intensity_mm_min = single(0.017f);
// Dry hours after which the basins are pumped.
constexpr double pumping_dry_hours = 12;
// Concentration (mg/L) the stored water settles toward.
constexpr double settled_conc_mg_l = 12;

double subbasin_area_ha(const ModelState& s, std::int32_t subbasin) {
  return s.subbasin_state.watershed_fraction(subbasin) * s.watershed_constants.area_ha;
}

std::int32_t ri_basin_count(const ModelState& s, std::int32_t subbasin) {
  // The clamp keeps basin indices within the fixed arrays of the pumping forecast.
  return std::clamp(s.subbasin_state.ri_count(subbasin), 0, basin_slots);
}

// Evaporation and seepage of one step of basin k, as its last day left them;
// the table holds the seepage in its second column when a day has two steps.
double step_losses_m3(const bmp_substep& steps, std::int32_t k) {
  const Table<double, 2>& loss = steps.ri_basin_losses_m3;
  return loss(k, 1) + (loss.upper(1) >= 2 ? loss(k, 2) : 0.0);
}

}  // namespace

// The start month counts only in the start year: with a start in June 2010, May 2010 is false,
// while June 2010 and January 2011 are true.
bool storm_water_basin_operating(const ModelState& s, double start_month, double start_year) {
  const double year = s.simulation_clock.calendar_year;
  const double month = s.simulation_clock.month;
  return year > start_year || (year == start_year && start_month <= month);
}

bool retention_irrigation_basin_runs(const ModelState& s, std::int32_t subbasin, std::int32_t k,
                                     double dry_hours) {
  const subbasin_bmp& b = s.subbasin_bmp;
  const double area_m2 = b.ri_surface_area_m2(subbasin, k);
  return b.ri_runoff_fraction(subbasin, k) != 0 && dry_hours < basin_rest_dry_hours &&
         storm_water_basin_operating(s, b.ri_start_month(subbasin, k),
                                     b.ri_start_year(subbasin, k)) &&
         area_m2 > 0 && b.ri_volume_m3(subbasin, k) > 0 &&
         10000 * subbasin_area_ha(s, subbasin) - area_m2 > 0;
}

void pump_retention_irrigation_basins(ModelState& s, std::int32_t subbasin) {
  bmp_substep& steps = s.bmp_substep;
  // Cleared before the early returns, so that a day without pumping does not reuse older volumes.
  steps.ri_basin_pumped_m3.fill(0);
  steps.ri_pumped_m3.fill(0);
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const std::int32_t dt = s.run_control.time_step_minutes;
  if (n < 1 || dt <= 0) return;
  Table<double, 2>& dry = s.subbasin_substep.dry_hours;
  const std::int32_t h = s.subbasin_state.first_hru(subbasin);
  // Entry 0 carries the counter over from the previous day, so it must be read before the loop
  // overwrites entry n.
  dry(subbasin, 0) = dry(subbasin, n);
  const double step_hours = static_cast<float>(static_cast<float>(dt) * 0.016666668f);
  for (std::int32_t i = 1; i <= n; ++i) {
    // The subbasin's first HRU supplies the rain for the whole subbasin. With 15-minute steps the
    // counter restarts above about 0.255 mm per step.
    const bool rain = s.hru_substep.precip_mm(h, i) / dt > rain_intensity_mm_min;
    dry(subbasin, i) = rain ? 0 : dry(subbasin, i - 1) + step_hours;
  }

  const subbasin_bmp& b = s.subbasin_bmp;
  double fractions = 0;
  for (std::int32_t k = 1; k <= basin_slots; ++k) fractions += b.ri_runoff_fraction(subbasin, k);
  // Returns only after the counter is updated, so dry hours keep running in subbasins without
  // basin runoff.
  if (!(fractions > 0)) return;

  // Forecast of each basin's water from yesterday's storage; a basin that will
  // not run its balance today is not pumped, since nothing would leave it.
  const std::int32_t count = ri_basin_count(s, subbasin);
  // The day-end counter decides for the whole day whether a basin runs.
  const double day_end_dry_hours = dry(subbasin, n);
  std::array<double, basin_slots + 1> water{};
  std::array<bool, basin_slots + 1> runs{};
  for (std::int32_t k = 1; k <= count; ++k) {
    water[k] = b.ri_water_m3(subbasin, k);
    runs[k] = retention_irrigation_basin_runs(s, subbasin, k, day_end_dry_hours);
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t k = 1; k <= count; ++k) {
      if (!runs[k]) continue;
      const double loss = step_losses_m3(steps, k);
      // The comparison is strict: with hourly steps, twelve dry steps bring no pumping and the
      // thirteenth starts it.
      if (dry(subbasin, i) <= pumping_dry_hours) {
        water[k] = std::max(0.0, water[k] - loss);
      } else {
        const double p = std::min(water[k], b.ri_pump_volume_per_step_m3(subbasin, k));
        steps.ri_basin_pumped_m3(k, i) = p;
        // Only the local forecast shrinks here; the balance makes the real withdrawal. With 100 m3
        // stored, 30 pumped and a loss of 5, 65 remain for the next step.
        water[k] = std::max(0.0, water[k] - (loss + p));
        steps.ri_pumped_m3(i) += p;
      }
    }
  }
}

// Rewrites the step records in place: inflow arrives as mm over the area outside the basin and
// leaves with the rain on the basin added, so a second call on the same records would count that
// rain twice.
DeviceDayLosses balance_retention_irrigation_basin(ModelState& s, std::int32_t subbasin,
                                                   std::int32_t k, BasinStepRecords& r) {
  DeviceDayLosses losses;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (n < 1) return losses;
  const double dt = s.run_control.time_step_minutes;
  subbasin_bmp& b = s.subbasin_bmp;
  const double area_ha = subbasin_area_ha(s, subbasin);
  const double ar = b.ri_surface_area_m2(subbasin, k);
  const double vmax = b.ri_volume_m3(subbasin, k);
  const double anet_m2 = 10000 * area_ha - ar;
  if (!(ar > 0) || !(vmax > 0) || !(anet_m2 > 0)) {
    // A basin that cannot hold water lets everything by.
    for (std::int32_t i = 1; i <= n; ++i) {
      r.outflow[i] = r.inflow[i];
      r.overflow[i] = r.seepage[i] = 0;
      r.sed_outflow[i] = r.sed_inflow[i];
      r.sed_overflow[i] = 0;
    }
    return losses;
  }
  const double depth_m = b.ri_depth_m(subbasin, k);
  // The factor is 1/60000, from minutes to hours and mm to m: 6 mm/h over 1000 m2 for 60 minutes
  // gives 6 m3.
  const double seepage_m3 = b.ri_seepage_mm_hr(subbasin, k) * dt * ar * 1.6666666666666667e-5;
  const double evaporation_m3 =
      ar * 6.944444444444445e-7 * dt * b.ri_evaporation_coef(subbasin, k) * s.hru_day.pet_mm;
  const double settling_step = static_cast<float>(-1.0f / static_cast<float>(n));
  const double mm_per_m3 = 1000 / anet_m2;
  double& recharge_mm = s.subbasin_state.bmp_recharge(subbasin);

  double v = b.ri_water_m3(subbasin, k);
  double ms = b.ri_sediment_t(subbasin, k);
  for (std::int32_t i = 1; i <= n; ++i) {
    // Rain on the basin: the step table holds step i at entry i + 1.
    const double vin = s.hru_work.precip_by_step_mm(i + 1) * 0.001 * ar +
                       r.inflow[i] * (area_ha - 0.0001 * ar) * 10;
    const double v_before = v;
    v += vin;
    double bypass = 0;
    double bypass_sed = 0;
    if (v > vmax) {
      bypass = v - vmax;
      // Without inflow the stored water's own concentration leaves.
      const double conc = vin > 0 ? r.sed_inflow[i] / vin : (v_before > 0 ? ms / v_before : 0.0);
      // The cap keeps the sediment left in the basin from going negative. With a volume of 1000
      // m3, 900 stored and 300 entering with 0.6 t, 200 m3 bypass carrying 0.4 t.
      bypass_sed = std::min(bypass * conc, r.sed_inflow[i] + ms);
      v = vmax;
    }
    const double held = r.sed_inflow[i] + ms - bypass_sed;
    double c = v > 0 ? held * 1000000 / v : 0;
    // Pumping, seepage and evaporation take at most the water there is.
    const double pumped = std::min(std::max(s.bmp_substep.ri_basin_pumped_m3(k, i), 0.0), v);
    v -= pumped;
    const double seeped = std::min(seepage_m3, v);
    v -= seeped;
    const double evaporated = std::min(evaporation_m3, v);
    v -= evaporated;
    losses.evaporated_m3 += evaporated;
    if (c > settled_conc_mg_l) {
      const double d = v * depth_m / vmax;
      // The cap also keeps the rate finite when the basin is empty and the power of zero depth is
      // infinite. At 1 m depth and 24 steps the rate is about 41.1 per day, and 112 mg/L falls to
      // about 30.
      const double rate = std::min(41.099998474121094 * std::pow(d, -0.9990000128746033), 134.8);
      c = settled_conc_mg_l + (c - settled_conc_mg_l) * std::exp(rate * settling_step);
    }
    // The overflow records carry the pumped water and its sediment; water above the basin's volume
    // goes to the outflow records.
    r.sed_overflow[i] = pumped * c * 1e-6;
    r.sed_outflow[i] = bypass_sed;
    r.inflow[i] = vin * mm_per_m3;
    r.outflow[i] = bypass * mm_per_m3;
    r.overflow[i] = pumped * mm_per_m3;
    r.seepage[i] = seeped * mm_per_m3;
    // One m3 over one hectare is 0.1 mm; the depth is spread over the whole subbasin, basin
    // included, and added to the recharge already there.
    recharge_mm += seeped * 0.1 / area_ha;
    ms = c * 1e-6 * v;
  }
  b.ri_water_m3(subbasin, k) = v;
  b.ri_sediment_t(subbasin, k) = ms;
  // Stores the full demand per step, not what a nearly empty basin could give, for the next
  // pumping forecast.
  s.bmp_substep.ri_basin_losses_m3(k, 1) = evaporation_m3;
  if (s.bmp_substep.ri_basin_losses_m3.upper(1) >= 2) {
    s.bmp_substep.ri_basin_losses_m3(k, 2) = seepage_m3;
  }
  return losses;
}

}  // namespace velk
