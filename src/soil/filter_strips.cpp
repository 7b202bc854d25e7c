/*
 * Reduces one HRU's daily surface loads as they pass a filter strip or a grassed waterway, and its
 * lateral-flow and groundwater nitrate below a strip. The calculation functions work on plain
 * input structs and return fractions or masses; the ModelState routines fill those structs, call
 * them and scale the HRU's loads in place. Because the scaling is in place, each call acts on what
 * earlier calls left. Bacteria and the peak runoff rate live in s.hru_day, which has no HRU index,
 * so it must hold the values of HRU j during the call. The strip routines that change bacteria
 * also correct the watershed totals.
 */
#include "soil/filter_strips.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// The round trip through float drops digits beyond single precision, so later comparisons and sums
// see the rounded value. Removing a call changes results slightly.
double to_single(double x) {
  return static_cast<double>(static_cast<float>(x));
}

// Bounds the fitted equations below, which can run under 0 or over 100 for very small or very
// large loadings.
double percent(double x) {
  return std::clamp(x, 0.0, 100.0);
}

// Elements (1-based) of hru_state.waterway_table used by the waterway routing.
namespace waterway_table_element {
constexpr int full_depth_area_m2 = 1;
constexpr int full_depth_discharge_cms = 5;
constexpr int bottom_width_m = 6;
constexpr int limiting_velocity_ms = 9;
}  // namespace waterway_table_element

// The HRU's bacteria of the day in runoff and with sediment.
struct Bacteria {
  double p_runoff = 0;
  double lp_runoff = 0;
  double p_sediment = 0;
  double lp_sediment = 0;
};

// The snapshot has to be taken before the loads are scaled, since count_strip_bacteria needs the
// difference.
Bacteria day_bacteria(const hru_day& day) {
  return {.p_runoff = day.bactp_runoff,
          .lp_runoff = day.bactlp_runoff,
          .p_sediment = day.bactp_sediment,
          .lp_sediment = day.bactlp_sediment};
}

// The bacteria routine counted the HRU's bacteria in the watershed totals
// before the strip acted; the totals take the strip's change so that they hold
// the bacteria that leave the strip, counted once.
void count_strip_bacteria(ModelState& s, std::int32_t j, const Bacteria& before) {
  // Years up to skip_years add nothing to the totals, so there is nothing to correct in them.
  if (s.simulation_clock.year_index <= s.run_control.skip_years) return;
  const hru_day& day = s.hru_day;
  watershed_sums& w = s.watershed_sums;
  const double f = s.hru_state.watershed_fraction(j);
  // The change is zero or negative when the strip holds bacteria back: 10 before, 4 after and an
  // HRU share of 0.25 add -1.5 to the total.
  add_to_shared_sum(s, w.bact_p_runoff, (day.bactp_runoff - before.p_runoff) * f);
  add_to_shared_sum(s, w.bact_lp_runoff, (day.bactlp_runoff - before.lp_runoff) * f);
  add_to_shared_sum(s, w.bact_p_sediment, (day.bactp_sediment - before.p_sediment) * f);
  add_to_shared_sum(s, w.bact_lp_sediment, (day.bactlp_sediment - before.lp_sediment) * f);
}

// The two arguments are fractions that pass, not fractions trapped. Pesticides are numbered from
// 1.
void scale_pesticide_losses(ModelState& s, std::int32_t j, double dissolved, double sorbed) {
  if (s.hru_state.pesticide_flag(j) != 1) return;
  hru_pesticide_state& p = s.hru_pesticide_state;
  for (std::int32_t k = 1; k <= s.model_dimensions.pesticides_in_use; ++k) {
    p.dissolved_runoff_loss(k, j) *= dissolved;
    p.sorbed_runoff_loss(k, j) *= sorbed;
  }
}

}  // namespace

void take_trapped_sediment_from_classes(SedimentClasses& classes, double trapped_t,
                                        bool round_to_single) {
  // The pointers refer to the caller's struct, so the loop empties the classes in place. With 3 t
  // trapped, 2 t of large aggregates and 5 t of sand, the aggregates fall to 0 and the sand to 4
  // t. Any trapped mass beyond the sum of the classes is dropped, and no class goes below zero.
  double* order[] = {&classes.large_aggregate_t, &classes.sand_t, &classes.small_aggregate_t,
                     &classes.silt_t, &classes.clay_t};
  double remaining = trapped_t;
  for (double* cls : order) {
    if (remaining <= 0) break;
    const double taken = std::min(*cls, remaining);
    *cls -= taken;
    remaining -= taken;
    if (round_to_single) remaining = to_single(remaining);
  }
}

double subsurface_nitrate_factor(double width_m) {
  // For a 20 m strip the line gives 43.32 - 5.13 = 38.2 percent removed, so the factor is about
  // 0.62. A width of 0 gives a negative percentage, which the lower bound turns into a factor of
  // 1.
  const double removed_pct =
      std::min(std::max(0.0, to_single(width_m * single(2.1661f) - single(5.1302f))), 100.0);
  return static_cast<double>(1.0f - 0.01f * static_cast<float>(removed_pct));
}

VegetativeStripReductions vegetative_strip_reductions(const VegetativeStripInputs& in) {
  VegetativeStripReductions out;
  const double a = in.area_ha;
  // These checks also protect the divisions by area and area ratio and the logarithm of the runoff
  // below.
  if (in.runoff_mm <= single(1e-4f) || a <= 0 || in.area_ratio <= 0) return out;
  const double au = to_single((1 - in.concentrated_fraction) * a);
  // The channelized share belongs to neither section, yet the weighting still divides by the whole
  // area, so that share counts as untreated.
  const double ac = in.concentrated_fraction * a * (1 - in.channelized_fraction);
  // The uniform section gets 0.9 of the strip area and the concentrated one 0.1. For 10 ha, a
  // ratio of 40 and a concentrated fraction of 0.5 without channelizing, 5 ha drain to 0.225 ha
  // and 5 ha to 0.025 ha, so the concentrated section is loaded nine times as heavily.
  const double vu = a * single(0.9f) * (1 / in.area_ratio);
  const double vc = a * single(0.1f) * (1 / in.area_ratio);
  const double loading = in.sediment_t * 1039.9999618530273 * (1 / a);

  // Percent reductions of a section draining field area as to strip area vs;
  // a section without field area carries no weight and keeps 0. A soil
  // without conductivity infiltrates nothing in the strip.
  struct Section {
    double rr = 0, sr = 0;
  };
  const auto section = [&](double as, double vs) {
    Section sec;
    if (as <= 0) return sec;
    const double x = to_single(as / vs);
    if (in.ksat_mm_h > 0) {
      sec.rr = percent(single(75.8f) - single(10.8f) * std::log(x * in.runoff_mm) +
                       single(25.9f) * std::log(in.ksat_mm_h));
    }
    // Runoff reduction must be known first because infiltration adds to sediment trapping. The
    // factor 10000 turns the strip area from ha to m2. Without infiltration the trapping cannot
    // exceed 79 percent.
    sec.sr = percent(79 - loading * as / (vs * 10000) + single(0.213f) * sec.rr);
    return sec;
  };
  const Section u = section(au, vu);
  const Section c = section(ac, vc);
  // The 0.01 turns percent into a fraction. The weights also cancel the constant terms of the
  // nitrate and soluble phosphorus equations for a section without field area.
  const auto weighted = [&](double xu, double xc) { return (xc * ac + xu * au) * 0.01 * (1 / a); };
  const auto organic_n = [](double sr) {
    return percent(single(0.036f) * std::pow(sr, single(1.69f)));
  };
  // The constant term means that a section with no runoff reduction still traps 39.4 percent of
  // the nitrate; soluble phosphorus behaves the same way with 29.3 percent.
  const auto nitrate = [](double rr) { return percent(single(0.584f) * rr + single(39.4f)); };
  const auto particulate_p = [](double sr) { return percent(single(0.903f) * sr); };
  const auto soluble_p = [](double rr) { return percent(single(0.51f) * rr + single(29.3f)); };

  out.applies = true;
  out.sediment = weighted(u.sr, c.sr);
  out.runoff = weighted(u.rr, c.rr);
  out.organic_n = weighted(organic_n(u.sr), organic_n(c.sr));
  out.nitrate = weighted(nitrate(u.rr), nitrate(c.rr));
  out.particulate_p = weighted(particulate_p(u.sr), particulate_p(c.sr));
  out.soluble_p = weighted(soluble_p(u.rr), soluble_p(c.rr));
  return out;
}

void apply_vegetative_filter_strip(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const VegetativeStripReductions t = vegetative_strip_reductions({
      .runoff_mm = h.SURQ_GEN(j),
      .area_ha = h.area_ha(j),
      .concentrated_fraction = h.filter_strip_concentrated_fraction(j),
      .channelized_fraction = h.filter_strip_channelized_fraction(j),
      .area_ratio = h.filter_strip_area_ratio(j),
      .ksat_mm_h = s.hru_layer_state.ksat_mm_h(1, j),
      .sediment_t = h.sediment_yield_t(j),
  });
  if (!t.applies) return;

  // Keeps the incoming sediment, because the mass to take from the classes is a share of it and
  // the next line overwrites the total.
  const double sediment = h.sediment_yield_t(j);
  h.sediment_yield_t(j) = std::max(0.0, sediment * (1 - t.sediment));
  SedimentClasses classes{.sand_t = h.sediment_yield_sand_t(j),
                          .silt_t = h.sediment_yield_silt_t(j),
                          .clay_t = h.sediment_yield_clay_t(j),
                          .small_aggregate_t = h.sediment_yield_small_aggregate_t(j),
                          .large_aggregate_t = h.sediment_yield_large_aggregate_t(j)};
  take_trapped_sediment_from_classes(classes, sediment * t.sediment, false);
  h.sediment_yield_sand_t(j) = classes.sand_t;
  h.sediment_yield_silt_t(j) = classes.silt_t;
  h.sediment_yield_clay_t(j) = classes.clay_t;
  h.sediment_yield_small_aggregate_t(j) = classes.small_aggregate_t;
  h.sediment_yield_large_aggregate_t(j) = classes.large_aggregate_t;

  h.ORGN(j) *= 1 - t.organic_n;
  h.NSURQ(j) *= 1 - t.nitrate;
  h.sediment_active_mineral_p_kg_ha(j) *= 1 - t.particulate_p;
  h.sediment_stable_mineral_p_kg_ha(j) *= 1 - t.particulate_p;
  h.ORGP(j) *= 1 - t.particulate_p;
  h.SOLP(j) *= 1 - t.soluble_p;

  // Dissolved pesticide and runoff bacteria follow the runoff reduction, while sorbed pesticide
  // and sediment bacteria follow the sediment trapping. SURQ_GEN itself is only read here.
  const double water_passed = 1 - t.runoff;
  const double sediment_passed = 1 - t.sediment;
  scale_pesticide_losses(s, j, water_passed, sediment_passed);
  hru_day& day = s.hru_day;
  const Bacteria before = day_bacteria(day);
  day.bactp_runoff *= water_passed;
  day.bactlp_runoff *= water_passed;
  day.bactp_sediment *= sediment_passed;
  day.bactlp_sediment *= sediment_passed;
  count_strip_bacteria(s, j, before);
}

void reduce_subsurface_loads_by_filter_strip(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const double f = subsurface_nitrate_factor(h.filter_strip_width_m(j));
  h.NLATQ(j) *= f;
  h.NO3GW(j) *= f;
}

void apply_filter_strip_trapping(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  // The bacteria factor is applied directly as the share that passes, whereas the trap fraction is
  // subtracted from 1: a trap fraction of 0.7 leaves k = 0.3.
  const double b = h.filter_strip_bacteria_factor(j);
  const double k = 1 - h.filter_strip_trap_fraction(j);

  hru_day& day = s.hru_day;
  const Bacteria before = day_bacteria(day);
  day.bactp_runoff *= b;
  day.bactlp_runoff *= b;
  day.bactp_sediment *= b;
  day.bactlp_sediment *= b;
  count_strip_bacteria(s, j, before);

  h.ORGN(j) *= k;
  h.NSURQ(j) *= k;
  h.ORGP(j) *= k;
  h.sediment_active_mineral_p_kg_ha(j) *= k;
  h.sediment_stable_mineral_p_kg_ha(j) *= k;
  h.SOLP(j) *= k;
  // The total and its five classes take the same factor, so the particle mix is unchanged and no
  // class order is needed.
  h.sediment_yield_t(j) *= k;
  h.sediment_yield_sand_t(j) *= k;
  h.sediment_yield_silt_t(j) *= k;
  h.sediment_yield_clay_t(j) *= k;
  h.sediment_yield_small_aggregate_t(j) *= k;
  h.sediment_yield_large_aggregate_t(j) *= k;
  scale_pesticide_losses(s, j, k, k);
}

WaterwayDay grassed_waterway_day(const WaterwayInputs& in) {
  WaterwayDay out;
  const double q_mm = in.runoff_mm;
  if (q_mm <= single(0.001f) || in.concentration_time_h <= 0) return out;
  out.applies = true;

  const double volume_m3 = q_mm * 1000 * in.area_km2;
  // For 10 mm on 0.5 km2 the volume is 5000 m3, and a concentration time of 1 h gives a peak of
  // about 0.62 m3/s.
  const double q = volume_m3 * 0.00018518518518518518 / (in.concentration_time_h * 1.5);
  out.peak_runoff_cms = q;

  double d = 0;
  double a = 0;
  // Above the full-depth discharge, area and depth stay at the full channel while q keeps its
  // value; the velocity limit further down then bounds q / a.
  if (q > in.full_depth_discharge_cms) {
    a = in.full_depth_area_m2;
    d = in.depth_m;
  } else if (q > 0) {
    const double bw = in.bottom_width_m;
    double discharge = 0;
    // The search stops at the channel depth, where the table's full-depth
    // discharge (at least q) is reached; this also ends it on a flat channel.
    do {
      // Depth grows in steps of 1 cm, so the result is the first step that carries q and may lie
      // slightly above the exact depth. At least one step runs, which keeps area and depth above
      // zero.
      d += single(0.01f);
      // The section is a trapezoid with sides of 8 horizontal to 1 vertical; the perimeter factor
      // is 2 * sqrt(65). A depth of 0.1 m on a 2 m bottom gives 0.28 m2 and a perimeter of about
      // 3.61 m.
      a = (8 * d + bw) * d;
      const double wetted_perimeter = to_single(d * 16.124515533447266 + bw);
      discharge = compute_manning_discharge(a, a / wetted_perimeter, in.manning_n, in.slope);
    } while (discharge < q && d < in.depth_m);
  }
  out.flow_depth_m = d;

  const float sediment_f = static_cast<float>(in.sediment_t);
  double tr = 0;
  double rr = 0;
  // Only the bank above the water traps. A flow that fills the channel, or a last step just past
  // its depth, leaves zero or less here, and the test below then keeps both reductions at 0.
  const double vegetated = (in.depth_m - d) * single(8.06f) * in.length_km;
  if (1000 * vegetated > single(1e-6f)) {
    const double g = vegetated * 200.00000298023224;
    const float runoff_loading = static_cast<float>(q_mm * 1000000 * in.area_km2 * (1 / g));
    const double sediment_loading =
        static_cast<double>(sediment_f * 1000.0f) * single(1.04f) * (1 / g);
    // The logarithm is taken in float, so a change to double would alter the result. A runoff
    // loading of 1000 gives about 21 percent.
    const double runoff_reduction =
        percent(static_cast<double>(std::log(runoff_loading) * -10.79f + 95.6f));
    const double sediment_reduction =
        percent(single(0.213f) * runoff_reduction + (79 - sediment_loading));
    tr = 0.01 * sediment_reduction;
    rr = 0.01 * runoff_reduction;
  }
  out.vegetation_trap_fraction = tr;
  out.runoff_reduction_fraction = rr;

  // The channel receives only what passed the vegetation, so deposition is worked out after the
  // trapping.
  const double s1 = to_single(sediment_f * (1 - tr));
  const double v = a > single(1e-4f) ? std::min(q / a, in.limiting_velocity_ms) : single(0.001f);
  double dep = 0;
  // Days with about 1.08 m3 of runoff or less skip channel deposition.
  if (volume_m3 * 9.259259259259259e-05 > single(1e-4f)) {
    const float concentration = static_cast<float>(s1 / volume_m3);
    const float capacity = static_cast<float>(std::sqrt(v) * v * in.sediment_coef);
    // Sediment above the transport capacity settles: 10 t in 5000 m3 is 0.002 t/m3, and a capacity
    // of 0.0015 deposits 2.5 t. The clamp rules out channel erosion when capacity exceeds
    // concentration, and deposition of more than arrived.
    dep = to_single(static_cast<double>(concentration - capacity) * volume_m3);
    dep = std::clamp(dep, 0.0, s1);
  }
  out.deposited_t = dep;
  // The floor avoids a division by zero. With no incoming sediment the ratio is 0, and so are the
  // sediment leaving and the loads the caller scales by it.
  const double s0 = std::max(single(1e-4f), in.sediment_t);
  out.sediment_ratio = to_single((s1 - dep) / s0);
  out.sediment_out_t = s0 * out.sediment_ratio;
  out.sediment_removed_t = to_single((1 - out.sediment_ratio) * s0);
  return out;
}

void route_runoff_through_grassed_waterway(ModelState& s, std::int32_t j) {
  namespace el = waterway_table_element;
  hru_state& h = s.hru_state;
  const WaterwayDay w = grassed_waterway_day({
      .runoff_mm = h.SURQ_GEN(j),
      .area_km2 = h.area_km2(j),
      .concentration_time_h = h.waterway_concentration_time_h(j),
      .depth_m = h.waterway_depth_m(j),
      .length_km = h.waterway_length_km(j),
      .manning_n = h.waterway_manning_n(j),
      .slope = h.waterway_slope(j),
      .sediment_coef = h.waterway_sediment_coef(j),
      .full_depth_area_m2 = h.waterway_table(el::full_depth_area_m2, j),
      .full_depth_discharge_cms = h.waterway_table(el::full_depth_discharge_cms, j),
      .bottom_width_m = h.waterway_table(el::bottom_width_m, j),
      .limiting_velocity_ms = h.waterway_table(el::limiting_velocity_ms, j),
      .sediment_t = h.sediment_yield_t(j),
  });
  if (!w.applies) return;
  hru_day& day = s.hru_day;
  // Replaces the day's peak rate only when the waterway applies; otherwise the earlier value
  // stays.
  day.peak_runoff_rate = w.peak_runoff_cms;

  h.sediment_yield_t(j) = w.sediment_out_t;
  SedimentClasses classes{.sand_t = h.sediment_yield_sand_t(j),
                          .silt_t = h.sediment_yield_silt_t(j),
                          .clay_t = h.sediment_yield_clay_t(j),
                          .small_aggregate_t = h.sediment_yield_small_aggregate_t(j),
                          .large_aggregate_t = h.sediment_yield_large_aggregate_t(j)};
  // The removed mass covers both vegetation trapping and channel deposition, so the classes follow
  // the same loss as the total.
  take_trapped_sediment_from_classes(classes, w.sediment_removed_t, true);
  h.sediment_yield_sand_t(j) = classes.sand_t;
  h.sediment_yield_silt_t(j) = classes.silt_t;
  h.sediment_yield_clay_t(j) = classes.clay_t;
  h.sediment_yield_small_aggregate_t(j) = classes.small_aggregate_t;
  h.sediment_yield_large_aggregate_t(j) = classes.large_aggregate_t;

  // Sediment-bound nutrients and bacteria use the overall ratio, which includes channel
  // deposition.
  const double g = w.sediment_ratio;
  h.ORGN(j) *= g;
  h.ORGP(j) *= g;
  h.sediment_active_mineral_p_kg_ha(j) *= g;
  h.sediment_stable_mineral_p_kg_ha(j) *= g;
  day.bactp_sediment *= g;
  day.bactlp_sediment *= g;
  const double f = to_single(1 - w.runoff_reduction_fraction);
  h.NSURQ(j) *= f;
  h.SOLP(j) *= f;
  day.bactp_runoff *= f;
  day.bactlp_runoff *= f;
  // Sorbed pesticide is reduced by the vegetation trapping alone, not by g.
  scale_pesticide_losses(s, j, f, 1 - w.vegetation_trap_fraction);
}

}  // namespace velk
