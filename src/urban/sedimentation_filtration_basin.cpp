#include "urban/sedimentation_filtration_basin.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Volumes (m3) below this count as no water.
const double least_volume_m3 = single(0.001f);
// Evaporation (m3) below this is not taken.
const double least_evaporation_m3 = single(1e-6f);
// A day's depth (mm) spread over 1440 minutes and turned into m.
constexpr double mm_per_day_to_m_per_minute = 6.944444444444445e-7;
// mm/h over m2 and minutes to m3.
constexpr double mm_hr_m2_minutes_to_m3 = 1.6666666666666667e-5;
// 2g / 1000 turning a head in mm into the velocity term of an orifice.
const double two_g_per_mm = 0.019600000381469727;

// Settling rate of suspended sediment at water depth d (m), per day.
double settling_rate_per_day(double depth_m) {
  return std::min(41.099998474121094 * std::pow(depth_m, -0.9990000128746033), 134.8);
}

// A filtration term above 0.999 is replaced by 0.99.
double cap_filtration_term(double eta) {
  return eta > single(0.999f) ? single(0.99f) : eta;
}

// Sediment (t) in an outflow Out (m3) of held water of concentration cf
// (t/m3), from the filtration terms of the medium at water temperature t_c.
struct FiltrationInputs {
  double outflow_m3, held_conc_t_m3, effective_area_m2, step_minutes, water_temp_c;
  double particle_mm, grain_mm, particle_density, depth_mm, interception, removal;
};

double filtered_outflow_sediment_t(const FiltrationInputs& in) {
  const double out = in.outflow_m3;
  if (!(in.grain_mm > 0)) return in.held_conc_t_m3 * out;
  // Approach velocity, m/h turned into cm/s.
  const double u = out / (in.effective_area_m2 * in.step_minutes / 60) * 0.027777777777777776;
  double eta_g = single(0.999f);
  double eta_d = single(0.999f);
  const double t = in.water_temp_c;
  const double mu = single(0.01f) * (single(1.7517f) - single(0.0469f) * t +
                                     single(0.0006f) * t * t - single(3e-6f) * t * t * t);
  if (u > single(0.001f) && mu > 0) {
    const double dp_cm = 0.1 * in.particle_mm;
    eta_g = std::max(0.001, dp_cm * dp_cm * (981 * in.particle_density - 981) / (18 * mu * u));
    eta_d = single(0.905f) * std::pow((single(1.38e-16f) * t + 3.767399929841722e-14) /
                                          (0.01 * in.grain_mm * in.particle_mm * u * mu),
                                      single(0.6667f));
  }
  eta_g = cap_filtration_term(eta_g);
  eta_d = cap_filtration_term(eta_d);
  const double eta = cap_filtration_term(eta_g + cap_filtration_term(in.interception) + eta_d);
  // lam is negative; the outflow carries the share 1 - exp(lam) of the
  // sediment in its water, larger the stronger the filtration.
  const double lam = eta * in.removal * in.depth_mm / in.grain_mm;
  return in.held_conc_t_m3 * out * (1 - std::exp(lam));
}

// Green and Ampt cumulative infiltration (mm) at the end of a step that
// starts from g0 under a ponding head h_mm, by repeated substitution.
double green_ampt_infiltration_mm(double g0, double ksat_mm_hr, double step_mm, double h_mm,
                                  double suction_mm) {
  const double base = g0 + h_mm + suction_mm;
  double g = ksat_mm_hr;
  for (int iteration = 0; iteration < 1000; ++iteration) {
    const double next =
        g0 + step_mm + (h_mm + suction_mm) * std::log((g + h_mm + suction_mm) / base);
    const bool settled = std::abs(next - g) < single(0.001f);
    g = next;
    if (settled) break;
  }
  return g;
}

double subbasin_area_ha(const ModelState& s, std::int32_t subbasin) {
  return s.subbasin_state.watershed_fraction(subbasin) * s.watershed_constants.area_ha;
}

// Rain of step i on the device, mm.
double step_rain_mm(const ModelState& s, std::int32_t i) {
  // The step table holds step i at entry i + 1.
  return s.hru_work.precip_by_step_mm(i + 1);
}

// A device that cannot hold water passes its inflow on untreated.
void pass_untreated(BasinStepRecords& r, std::int32_t n) {
  for (std::int32_t i = 1; i <= n; ++i) {
    r.outflow[i] = r.inflow[i];
    r.overflow[i] = r.seepage[i] = 0;
    r.sed_outflow[i] = r.sed_inflow[i];
    r.sed_overflow[i] = 0;
  }
}

}  // namespace

double compute_orifice_discharge(double d_mm, double head_mm) {
  return d_mm * d_mm * 4.7123853648656676e-7 * std::sqrt(two_g_per_mm * head_mm);
}

namespace {

// The run's uniform source is never seeded; a fixed default sequence.
std::mt19937 lognormal_source;

}  // namespace

void restart_lognormal_random() {
  lognormal_source = std::mt19937();
}

double draw_lognormal_random(double mu, double sigma) {
  std::mt19937& source = lognormal_source;
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // 1 - u lies in (0, 1], so the logarithm never sees 0.
  const double u1 = 1.0 - uniform(source);
  const double u2 = uniform(source);
  return std::exp(mu + sigma * std::sqrt(-2 * std::log(u1)) * std::sin(6.2831854820251465 * u2));
}

double sedfil_filter_area_m2(const ModelState& s, std::int32_t subbasin, std::int32_t k) {
  return std::min(5000 * subbasin_area_ha(s, subbasin),
                  s.subbasin_bmp.sedfil_filter_surface_area_m2(subbasin, k));
}

DeviceDayLosses settle_sedfil_sediment(ModelState& s, std::int32_t subbasin, std::int32_t k,
                                       BasinStepRecords& r) {
  DeviceDayLosses losses;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double dt = s.run_control.time_step_minutes;
  subbasin_bmp& b = s.subbasin_bmp;
  const double area_ha = subbasin_area_ha(s, subbasin);
  const double ap = b.sedfil_pond_surface_area_m2(subbasin, k);
  const double vp = b.sedfil_pond_volume_m3(subbasin, k);
  const double dp = b.sedfil_pond_drain_diameter_mm(subbasin, k);
  const double ce = b.sedfil_pond_equilibrium_conc(subbasin, k);
  for (std::int32_t i = 0; i <= n; ++i) r.outflow[i] = r.sed_outflow[i] = 0;
  const double anet_ha = area_ha - 0.0001 * ap;
  if (!(ap > 0) || !(anet_ha > 0)) {
    pass_untreated(r, n);
    return losses;
  }
  const double anet_m2 = 10000 * area_ha - ap;
  const double full_depth_m = vp / ap;
  const double seepage_m3 =
      mm_hr_m2_minutes_to_m3 * ap * b.sedfil_pond_seepage_mm_hr(subbasin, k) * dt;
  const double drain_factor = dp * dp * 2.827431218919401e-5 * dt;
  const double weir_factor = b.sedfil_pond_weir_length(subbasin, k) * 199.79999542236328;
  double& recharge_mm = s.subbasin_state.bmp_recharge(subbasin);

  double v = b.sedfil_pond_water_m3(subbasin, k);
  double c = b.sedfil_pond_sed_conc(subbasin, k);
  double m = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double vin = r.inflow[i] * 10 * anet_ha + step_rain_mm(s, i) * 0.001 * ap;
    const double vt = vin + v;
    double overflow = 0;
    double drain = 0;
    double depth_m = 0;
    if (vin < least_volume_m3 && vt < least_volume_m3) {
      // Too little water to move: it stays in the pond.
      v = vt;
      depth_m = vt / ap;
      r.inflow[i] = vin * 0.1 / anet_ha;
      r.outflow[i] = r.overflow[i] = r.seepage[i] = 0;
    } else {
      // Only the water above the full pond spills over the weir.
      if (vt / ap > full_depth_m) {
        const double h = vt / ap - full_depth_m;
        const double capacity = weir_factor * h * std::sqrt(h) * dt;
        overflow = std::min(capacity, std::max(vt - vp, 0.0));
      }
      const double v1 = std::max(vt - overflow, 0.0);
      // Seepage and drain take at most the water there is.
      const double seeped = std::min(seepage_m3, v1);
      recharge_mm += seeped * 0.1 / area_ha;
      const double v2 = v1 - seeped;
      double evaporation = s.subbasin_state.et_mm(subbasin) * ap * mm_per_day_to_m_per_minute * dt;
      if (evaporation < least_evaporation_m3) evaporation = 0;
      evaporation = std::min(evaporation, v2);
      losses.evaporated_m3 += evaporation;
      const double v3 = v2 - evaporation;
      depth_m = v3 / ap;
      const double head_mm = std::max(1000 * depth_m - 0.5 * dp, 0.0);
      drain = std::min(drain_factor * std::sqrt(two_g_per_mm * head_mm), v3);
      r.inflow[i] = vin * 0.1 / anet_ha;
      r.outflow[i] = drain * 0.1 / anet_ha;
      r.overflow[i] = overflow * 0.1 / anet_ha;
      r.seepage[i] = seeped * 1000 / anet_m2;
      v = v3 - drain;
    }

    // Sediment: t, then mg/L.
    if (overflow > least_volume_m3) {
      const double conc = vin > least_volume_m3 ? r.sed_inflow[i] / vin : c * 1e-6;
      r.sed_overflow[i] = conc * overflow;
      c = std::max(r.sed_inflow[i] + m - r.sed_overflow[i], 0.0) / vt;
    } else if (vt > least_volume_m3) {
      r.sed_overflow[i] = 0;
      c = (m + r.sed_inflow[i]) / vt;
    } else {
      r.sed_overflow[i] = 0;
      c = 0;
    }
    c *= 1000000;
    if (c > ce) {
      const double rate = settling_rate_per_day(depth_m);
      // Residence time (days) of the water left at the step's outflow rate;
      // with no outflow the settling has all day and reaches equilibrium.
      const double factor = drain > 0 ? std::exp(-rate * v / (drain * n)) : 0.0;
      c = ce + (c - ce) * factor;
    }
    r.sed_outflow[i] = drain * 1e-6 * c;
    m = 1e-6 * c * v;
  }
  b.sedfil_pond_water_m3(subbasin, k) = v;
  b.sedfil_pond_sed_conc(subbasin, k) = c;
  return losses;
}

DeviceDayLosses route_sedfil_filtration_and_outflow(ModelState& s, std::int32_t subbasin,
                                                    std::int32_t k, BasinStepRecords& r) {
  DeviceDayLosses losses;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double dt = s.run_control.time_step_minutes;
  subbasin_bmp& b = s.subbasin_bmp;
  const double area_ha = subbasin_area_ha(s, subbasin);
  const double af = sedfil_filter_area_m2(s, subbasin, k);
  const double ae = b.sedfil_filter_area_fraction(subbasin, k) * af;
  const double anet_m2 = 10000 * area_ha - af;
  const double phi = b.sedfil_filter_porosity(subbasin, k);
  const double depth_mm = b.sedfil_filter_depth_mm(subbasin, k);
  const double hmax = b.sedfil_max_ponding_mm(subbasin, k);
  const double dd = b.sedfil_filter_drain_diameter_mm(subbasin, k);
  const double ksat = b.sedfil_filter_ksat_mm_hr(subbasin, k);
  const double dpart = b.sedfil_particle_size_mm(subbasin, k);
  const double dc = b.sedfil_media_grain_size_mm(subbasin, k);
  const std::int32_t drain_kind = b.sedfil_filter_drain_on(subbasin, k);
  const double vpore = 0.001 * phi * ae * depth_mm;
  for (std::int32_t i = 0; i <= n; ++i) r.outflow[i] = r.sed_outflow[i] = 0;
  if (!(af > 0) || !(ae > 0) || !(anet_m2 > 0) || !(vpore > 0) || !(depth_mm > 0)) {
    pass_untreated(r, n);
    return losses;
  }
  const double vmax = 0.001 * hmax * af;
  const double suction_mm =
      10 * std::exp((19.889479203149676 * phi - 20.299309998750687) * phi + 6.530900001525879);
  const double kdt_mm = ksat * dt / 60;
  const double vk = mm_hr_m2_minutes_to_m3 * dt * ae * ksat;
  const double dts = 60 * dt;
  const double interception = 1.5 * (dpart / dc) * (dpart / dc);
  const double removal = b.sedfil_attachment_coef(subbasin, k) * 1.5 * (phi - 1);
  const double lognormal_sd = s.basin_parameters.sedfil_lognormal_sd;
  const double mm_per_m3 = 1000 / anet_m2;
  double& recharge_mm = s.subbasin_state.bmp_recharge(subbasin);

  double p = b.sedfil_filter_ponded_m3(subbasin, k);
  double f = b.sedfil_filter_water_m3(subbasin, k);
  double g = b.sedfil_filter_infiltration_mm(subbasin, k);
  double q_prev = b.sedfil_filter_last_outflow_m3(subbasin, k);
  double m = b.sedfil_filter_sediment_kg(subbasin, k) / 1000;
  double vtot = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double vin = r.inflow[i] * 10 * (area_ha - 0.0001 * af) + step_rain_mm(s, i) * 0.001 * af;
    double bypass = 0;
    double drained = 0;
    double p_new = 0;
    double f_new = 0;
    double g_new = 0;
    if (vin < least_volume_m3 && p < least_volume_m3) {
      // A dry step: the little water ponded or arriving sinks into the medium,
      // which drains at the rate its water content allows.
      const double held = f + p + vin;
      if (f >= least_volume_m3) {
        drained = vk * f / vpore;
        if (drain_kind == 1) {
          drained = std::min(drained, compute_orifice_discharge(dd, 1000 * f / (ae * phi)) * dts);
        }
        drained = std::min(drained, f);
      }
      f_new = held - drained;
    } else {
      const double vpond = p + vin;
      double h_mm = 1000 * vpond / af;
      double vp1 = vpond;
      if (h_mm > hmax) {
        bypass = std::max(vpond - vmax, 0.0);
        vp1 = std::max(vpond - bypass, 0.0);
        h_mm = hmax;
      }
      vtot = f + vp1;
      double vp2 = 0;
      if (f < single(0.99f) * vpore) {
        g_new = green_ampt_infiltration_mm(g, ksat, kdt_mm, h_mm, suction_mm);
        const double capacity = g_new > 0 ? vk * (1 + (h_mm + suction_mm) / g_new) : vp1;
        const double infiltrated = std::min(vp1, capacity);
        vp2 = vp1 - infiltrated;
        const double fw = f + infiltrated;
        if (fw > vpore) {
          drained = std::min(vk * fw / vpore, fw);
        } else if (vp2 < p || q_prev >= least_volume_m3) {
          drained = std::min(q_prev, vk * fw / vpore);
        }
        f_new = fw - drained;
      } else {
        // Saturated medium: Darcy flow through its full depth, at most the
        // water there is; the medium keeps its water while ponding remains.
        drained = vk * (h_mm + depth_mm) / depth_mm;
        vp2 = vp1 - drained;
        if (vp2 < 0) {
          drained = std::min(drained, f + vp1);
          f_new = f + vp1 - drained;
          vp2 = 0;
        } else {
          f_new = f;
        }
      }
      double evaporation = s.subbasin_state.et_mm(subbasin) * af * mm_per_day_to_m_per_minute * dt;
      if (evaporation < least_evaporation_m3) evaporation = 0;
      evaporation = std::min(evaporation, vp2);
      p_new = vp2 - evaporation;
      if (drain_kind == 1) {
        const double head_mm = 1000 * (f_new / (ae * phi) + p_new / af);
        const double orifice = compute_orifice_discharge(dd, head_mm) * dts;
        if (drained > orifice) {
          // The pipe passes less: the step is redone from its starting water.
          evaporation = 0;
          const double total = vpond + f;
          if (total > orifice) {
            const double from_pond = std::min(orifice, vpond);
            f_new = f - orifice + from_pond;
            const double vp = vpond - from_pond;
            bypass = std::max(vp - vmax, 0.0);
            p_new = std::max(vp - bypass, 0.0);
            drained = orifice;
          } else {
            drained = total;
            f_new = p_new = bypass = 0;
          }
        }
      }
      losses.evaporated_m3 += evaporation;
    }
    double out = 0;
    if (drain_kind == 0) {
      // Without an underdrain the water leaving the medium recharges the soil.
      recharge_mm += drained * 0.1 / area_ha;
      r.seepage[i] = drained * mm_per_m3;
    } else {
      out = drained;
      r.seepage[i] = 0;
    }
    r.inflow[i] = vin * mm_per_m3;
    r.outflow[i] = out * mm_per_m3;
    r.overflow[i] = bypass * mm_per_m3;
    q_prev = out;

    if (bypass > 0) {
      const double conc = vin > 0 ? r.sed_inflow[i] / vin : (p_new > 0 ? m / p_new : 0.0);
      r.sed_overflow[i] = std::min(conc * bypass, r.sed_inflow[i] + m);
      m = r.sed_inflow[i] + m - r.sed_overflow[i];
    } else {
      r.sed_overflow[i] = 0;
      m += r.sed_inflow[i];
    }
    const double cf = vtot > least_volume_m3 ? m / vtot : 0.0;
    double sed_out = 0;
    if (out < least_volume_m3) {
      sed_out = 0;
    } else if (lognormal_sd > 0) {
      const double r_mg_l =
          draw_lognormal_random(s.basin_parameters.sedfil_lognormal_mean, lognormal_sd);
      sed_out = std::max(r_mg_l * 1e-6 * out, 0.0);
    } else {
      sed_out =
          filtered_outflow_sediment_t({.outflow_m3 = out,
                                       .held_conc_t_m3 = cf,
                                       .effective_area_m2 = ae,
                                       .step_minutes = dt,
                                       .water_temp_c = s.subbasin_substep.water_temp_c(subbasin, i),
                                       .particle_mm = dpart,
                                       .grain_mm = dc,
                                       .particle_density = b.sedfil_particle_density(subbasin, k),
                                       .depth_mm = depth_mm,
                                       .interception = interception,
                                       .removal = removal});
    }
    // The outflow carries at most the sediment held.
    r.sed_outflow[i] = std::min(sed_out, m);
    m = std::max(m - r.sed_outflow[i], 0.0);
    p = p_new;
    f = f_new;
    g = g_new;
  }
  b.sedfil_filter_ponded_m3(subbasin, k) = p;
  b.sedfil_filter_water_m3(subbasin, k) = f;
  b.sedfil_filter_infiltration_mm(subbasin, k) = static_cast<std::int32_t>(std::trunc(g));
  b.sedfil_filter_last_outflow_m3(subbasin, k) = q_prev;
  b.sedfil_filter_sediment_kg(subbasin, k) = m * 1000;
  return losses;
}

}  // namespace velk
