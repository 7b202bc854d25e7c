/*
 * Moves the carbon, nitrogen and phosphorus of one HRU's soil layers forward by a day, with humus
 * held as percentages of soil mass. For each layer the day routine builds a rate factor from
 * moisture, aeration and temperature, lets a poorly aerated layer lose nitrate, copies the pools
 * into a struct, decomposes them and writes them back. Residue and manure are first limited
 * separately by mineral N and labile P, then scaled down together if their joint need is too
 * large. The temperature factor and the denitrification step are shared with carbon model 2.
 */
#include "soil/carbon_model1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "soil/carbon_model2.h"

namespace velk {

namespace {

// Rounds to single precision and back, so the steps that use it carry float rounding. Dropping a
// call shifts the low digits of the results.
double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// amount / ratio for a ratio of two pools; a ratio that is 0 or not finite
// (one of its pools is empty) moves nothing.
double per_ratio(double amount, double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) return 0;
  return amount / ratio;
}

// Fresh-matter carbon per unit of residue mass.
constexpr double residue_carbon_share = single(0.43f);

// The limits of one fresh pool's decomposition by the mineral N and P there
// is to immobilise.
struct FreshDecay {
  double decomposed = 0;  // residue mass or manure carbon
  double n = 0;           // net N released (negative: immobilised)
  double p = 0;           // net P released
  double fraction = 0;    // share of the pool decomposed, single precision
};

}  // namespace

// The factor is c^4 * (5 - 4c), with c rising from 0.4 in a dry layer to 1 at field capacity and
// staying there. At half of field capacity c is 0.7 and the factor 0.2401 * 2.2 = 0.53.
double carbon_model1_moisture_factor(double sw, double wp, double fc) {
  const float c =
      sw + wp <= fc + wp ? static_cast<float>(single(0.4f) + single(0.6f) * sw / fc) : 1.0f;
  const float c2 = c * c;
  return static_cast<double>(c2 * c2 * (5.0f - 4.0f * c));
}

// Both branches give a = 0.2 at an air-filled porosity of 0.1. With 0.3 in a porosity of 0.5, a is
// 0.2 + 0.8 * 0.2 / 0.4 = 0.6 and the factor almost 1. Without air it is 0.5, so decomposition is
// halved and not stopped.
double carbon_model1_aeration_factor(double d, double porosity) {
  double a;
  if (d >= single(0.1f)) {
    // Porosity at the threshold leaves no range to scale over: full aeration share.
    const double range = porosity - single(0.1f);
    a = range > 0 ? single(0.2f) + single(0.8f) * (d - single(0.1f)) / range : single(0.2f);
  } else {
    a = 2 * d;
  }
  const float af = static_cast<float>(a);
  return static_cast<double>(0.5f + 0.5f * af / (std::exp(-20.0f * af) + af));
}

// Runs from 8.5 for N-rich matter to 14 for N-poor matter without nitrate. With 8e-6 kg nitrate
// per kg of soil and a scaled ratio of 1, the terms are 0.75 and 2.75, giving 10.56. An infinite
// ratio still gives a finite result.
double carbon_model1_new_humus_cn(double nitrate_per_soil, double cn_over_scale) {
  const float q = static_cast<float>(nitrate_per_soil);
  const float r = 125000.0f * q;
  const float nitrate_term = 0.5f + 0.5f / (1.0f + r * r * r);
  const double c3 = cn_over_scale * cn_over_scale * cn_over_scale;
  const float matter_term = static_cast<float>(5.5 - 5.5 / (1 + c3));
  return static_cast<double>(nitrate_term * matter_term + 8.5f);
}

// Changes the pools in place and returns the flows. Ratios and limits come from the pools as they
// were at entry, so the pools are written only after both fresh pools have been limited.
Carbon1Flows decompose_carbon_model1_layer(const Carbon1Layer& layer, Carbon1Pools& p) {
  const double a = layer.soil_mass_kg_ha;
  const double f = layer.decomposition_factor;
  const double soc = p.carbon_pct * 0.01 * a;

  // Humus.
  const double saturation_pct = single(0.0375f) * layer.clay_pct + single(2.11f);
  const double l = std::max(0.0, p.carbon_pct / saturation_pct);
  const double h = soc * (1.0 / 365) * (layer.tillage_factor + 1) * f * layer.turnover_rate *
                   to_single(std::sqrt(l));
  // A humus with no carbon or no nitrogen has no ratio: its decomposition
  // releases no N or P, and the humus formed takes up no P.
  const double cn_humus =
      p.carbon_pct > 0 && p.nitrogen_pct > 0 ? p.carbon_pct / p.nitrogen_pct : 0;
  double cp_humus = 0;
  if (cn_humus > 0) {
    // The product is the humus C:P ratio, since the N cancels out. With less than 0.01 kg/ha of
    // humus P the quotient would run away, so an N:P ratio of 25 stands in.
    cp_humus = p.humus_p < single(0.01f) ? 25 * cn_humus
                                         : (p.nitrogen_pct * 0.01 * a / p.humus_p) * cn_humus;
  }
  // Above the saturation percentage no fresh carbon becomes humus. With 20 % clay that is 2.86 %;
  // at 1.43 % carbon the base is 1 - 0.5^6 = 0.984, so the brake is felt only near saturation.
  const double humification_base = p.carbon_pct > saturation_pct ? 0 : 1 - std::pow(l, 6);
  const double k_clay = std::exp(-0.055 * layer.clay_pct);
  const double mineral_n = p.nitrate + p.ammonium;

  // Residue.
  FreshDecay r;
  double d = 0;
  double cn_new_residue = 0;
  if (p.residue > single(1e-5f)) {
    r.decomposed = f * single(0.05f) * p.residue;
    // The residue's own C:N and C:P ratios, so that what it releases or
    // humifies is the N and P it loses (a residue without N or P has an
    // infinite ratio and only immobilises).
    const double infinite = std::numeric_limits<double>::infinity();
    const double cn = p.residue_n > 0 ? residue_carbon_share * p.residue / p.residue_n : infinite;
    const double cp = p.residue_p > 0 ? residue_carbon_share * p.residue / p.residue_p : infinite;
    d = humification_base * (single(0.18f) - single(0.09f) * k_clay) * layer.humification_factor;
    cn_new_residue = carbon_model1_new_humus_cn(p.nitrate / a, cn / 110);
    const double net_n = 0.43 * (1 / cn - d / cn_new_residue);
    r.n = to_single(net_n * r.decomposed);
    // Immobilisation is cut to the mineral N at hand and the decomposed mass is worked back from
    // it. A net of -0.01 kg N per kg on 50 kg asks for 0.5 kg; with 0.2 kg present, 20 kg
    // decomposes.
    if (r.n <= 0 && net_n < 0 && mineral_n <= std::abs(r.n)) {
      r.n = to_single(-mineral_n);
      r.decomposed = r.n / net_n;
    }
    const double fraction_n = r.decomposed / p.residue;
    const double net_p = 0.43 * (1 / cp - per_ratio(d, cp_humus));
    r.p = to_single(net_p * r.decomposed);
    double fraction_p = fraction_n;
    if (r.p <= 0 && net_p < 0 && p.labile_p <= std::abs(r.p)) {
      r.p = to_single(-p.labile_p);
      r.decomposed = r.p / net_p;
      fraction_p = r.decomposed / p.residue;
    }
    // A tighter P limit lowers the decomposed mass after r.n was set, so the N flow is worked out
    // again for the smaller mass.
    if (fraction_p < fraction_n) {
      r.n = residue_carbon_share * (1 / cn - d / cn_new_residue) * r.decomposed;
    }
    r.fraction = to_single(std::min(fraction_n, fraction_p));
  }

  // Manure and fertilizer organic matter.
  FreshDecay m;
  double dm = 0;
  double cn_new_manure = 0;
  // Manure is counted in carbon, so the 0.43 share of the residue formulas does not appear. If
  // either its carbon or its P is at or below the threshold, the pool rests and its flows stay 0.
  if (p.manure_c > single(1e-5f) && p.manure_p > single(1e-5f)) {
    m.decomposed = f * single(0.025f) * p.manure_c;
    dm = humification_base * (single(1.6f) * single(0.18f) - single(1.6f) * single(0.09f) * k_clay);
    // Manure without N counts as infinitely poor in N.
    const double cn =
        p.manure_n > 0 ? p.manure_c / p.manure_n : std::numeric_limits<double>::infinity();
    cn_new_manure = carbon_model1_new_humus_cn(p.nitrate / a, cn / 55);
    const double net_n = 1 / cn - dm / cn_new_manure;
    m.n = to_single(net_n * m.decomposed);
    if (m.n <= 0 && net_n < 0 && mineral_n <= std::abs(m.n)) {
      m.n = to_single(-mineral_n);
      m.decomposed = m.n / net_n;
    }
    const double fraction_n = m.decomposed / p.manure_c;
    const double net_p = p.manure_p / p.manure_c - per_ratio(dm, cp_humus);
    m.p = to_single(m.decomposed * net_p);
    double fraction_p = fraction_n;
    if (m.p <= 0 && net_p < 0 && p.labile_p <= std::abs(m.p)) {
      m.p = to_single(-p.labile_p);
      m.decomposed = m.p / net_p;
      fraction_p = m.decomposed / p.manure_c;
    }
    if (fraction_p < fraction_n) m.n = net_n * m.decomposed;
    m.fraction = to_single(std::min(fraction_n, fraction_p));
  }

  // Both fresh pools together never immobilise more than the layer holds.
  auto scale = [&](double g) {
    for (FreshDecay* x : {&r, &m}) {
      x->decomposed *= g;
      x->n *= g;
      x->p *= g;
      x->fraction = to_single(x->fraction * g);
    }
  };
  // Each pool was limited as if it had the mineral N to itself. With 2 kg present and needs of 2
  // and 1 kg, both pools shrink by 2/3. The fractions shrink with the flows, which keeps the pool
  // losses in step.
  if (mineral_n > 0 && r.n + m.n < -mineral_n) scale(mineral_n / std::abs(r.n + m.n));
  if (p.labile_p > 0 && r.p + m.p < -p.labile_p) scale(p.labile_p / std::abs(r.p + m.p));

  // New humus.
  Carbon1Flows out;
  const double hr = d * residue_carbon_share * r.decomposed;
  const double hm = dm * m.decomposed;
  const double soc_after = soc + hr + hm - h;
  const double humus_n_released = per_ratio(h, cn_humus);
  // The N entering new humus is what the net release formulas held back from the fresh pools. The
  // tests for zero matter: a pool that was passed over has a C:N of 0 here, and 0 / 0 would make
  // the humus N NaN.
  const double humus_n = p.nitrogen_pct * 0.01 * a - humus_n_released +
                         (hr != 0 ? hr / cn_new_residue : 0) + (hm != 0 ? hm / cn_new_manure : 0);
  p.carbon_pct = soc_after * 100 / a;
  p.nitrogen_pct = humus_n * 100 / a;
  // The humus P released is bounded by the humus P there is.
  const double humus_p_released = std::min(per_ratio(h, cp_humus), std::max(0.0, p.humus_p));
  p.humus_p = p.humus_p - humus_p_released + per_ratio(hr + hm, cp_humus);

  // Fresh pools and mineral nutrients.
  const double residue_left =
      static_cast<double>(1.0f - std::min(1.0f, static_cast<float>(r.fraction)));
  const double manure_left =
      static_cast<double>(1.0f - std::min(1.0f, static_cast<float>(m.fraction)));
  // One fraction shrinks mass, N and P alike, so a pool keeps its own ratios until the floors
  // below take hold.
  p.residue *= residue_left;
  p.residue_n *= residue_left;
  p.residue_p *= residue_left;
  p.manure_c *= manure_left;
  p.manure_n *= manure_left;
  p.manure_p *= manure_left;

  if (r.n > 0) p.ammonium += r.n;
  // Releases of both pools join the ammonium before uptake is charged, and uptake empties ammonium
  // before it touches nitrate. With 2 kg ammonium, 5 kg nitrate and an uptake of 3, ammonium ends
  // at 0 and nitrate at 4.
  double u = p.ammonium + std::max(m.n, 0.0);
  for (const double taken : {r.n, m.n}) {
    if (taken >= 0) continue;
    if (u > std::abs(taken)) {
      u += taken;
    } else {
      p.nitrate += taken + u;
      u = 0;
    }
  }
  // N from humus is added after the uptake loop, so the fresh pools cannot draw on it the same
  // day.
  p.ammonium = u + humus_n_released;
  // Immobilisation is bounded by the labile P; rounding leaves no debt.
  p.labile_p = std::max(0.0, p.labile_p + humus_p_released + r.p + m.p);

  // These floors keep the pools above zero yet far below the 1e-5 thresholds, so residue or manure
  // at its floor does not decompose.
  p.residue = std::max(p.residue, 1.000000013351432e-10);
  p.manure_c = std::max(p.manure_c, 1.000000013351432e-10);
  p.residue_n = std::max(p.residue_n, single(1e-11f));
  p.manure_n = std::max(p.manure_n, single(1e-11f));
  p.residue_p = std::max(p.residue_p, single(1e-12f));
  p.manure_p = std::max(p.manure_p, single(1e-12f));
  p.nitrate = std::max(p.nitrate, single(1e-12f));

  out.humus_c_decomposed = h;
  out.humus_n_released = humus_n_released;
  out.humus_p_released = humus_p_released;
  out.residue_decomposed = r.decomposed;
  out.manure_c_decomposed = m.decomposed;
  out.residue_c_humified = hr;
  out.manure_c_humified = hm;
  out.humus_c_after = soc_after;
  out.humus_n_after = humus_n;
  out.fresh_n_mineralized = r.n + m.n;
  out.fresh_p_mineralized = r.p + m.p;
  out.respired_c = h + (residue_carbon_share * r.decomposed - hr) + (m.decomposed - hm);
  return out;
}

void append_carbon_model1_profile_row(std::string& out, const Carbon1ProfileRow& row) {
  static const Form form("(I4,';',I3,';',I4,';',F11.3,';',F11.3,';',F11.3)");
  const std::array<FormValue, 6> values{
      FormValue(row.year),          FormValue(row.day),           FormValue(row.hru),
      FormValue(row.humus_c_kg_ha), FormValue(row.residue_kg_ha), FormValue(row.manure_c_kg_ha)};
  form.write(out, values);
}

void cycle_soil_carbon_model1(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& L = s.hru_layer_state;
  watershed_sums& ws = s.watershed_sums;
  // Zeroed before the early return, so an HRU whose surface layer has no carbon is left with 0 and
  // not with old totals.
  h.CMUP(j) = 0;
  h.CMTOT(j) = 0;
  const std::int32_t n = h.layer_count(j);
  if (n >= 1 && L.organic_carbon_pct(1, j) == 0) return;
  const double w = h.watershed_fraction(j);
  double profile_humus_c = 0;
  double profile_residue = 0;
  double profile_manure_c = 0;

  for (std::int32_t i = 1; i <= n; ++i) {
    const double thickness = i == 1 ? L.depth_mm(1, j) : L.depth_mm(i, j) - L.depth_mm(i - 1, j);
    // One mm over a hectare at density 1 weighs 10000 kg. A layer of 100 mm at density 1.5 with 10
    // % rock holds 1,350,000 kg of soil.
    const double a = thickness * 10000 * L.bulk_density(i, j) * (1 - 0.01 * L.rock_pct(i, j));
    double humus_c = L.organic_carbon_pct(i, j) * 0.01 * a;
    // The surface layer takes its temperature and water from the layer below;
    // a one-layer profile from itself.
    const std::int32_t kk = i == 1 ? std::min(2, n) : i;
    const double t = L.temperature_c(kk, j);
    const double sw = L.sol_st(kk, j);
    // A layer without soil mass has no percentages to work with.
    if (t > 0 && sw > 0 && a > 0) {
      // The water limits and porosity belong to layer kk as well, while the pools, clay and
      // tillage factor used further down are those of layer i itself.
      const double wp = L.wilting_point_mm(kk, j);
      const double ul = L.sol_ul(kk, j);
      const double porosity = L.porosity(kk, j);
      const double water = sw + wp;
      const double fm = carbon_model1_moisture_factor(sw, wp, L.sol_fc(kk, j));
      const double pore_water = wp + ul;
      const double air_filled = pore_water > 0 ? (1 - water / pore_water) * porosity : 0;
      const double fa = carbon_model1_aeration_factor(air_filled, porosity);
      const double ft = compute_carbon_model2_temperature_factor(t);
      double f = std::pow(fm * ft * fa, h.carbon_model_rate_exponent(j));
      // The comparison is false for NaN, so a power without a real value ends as 0 instead of
      // spreading into the pools.
      f = f >= 0 ? std::min(f, 1.0) : 0;

      if (ft > 0 && air_filled <= single(0.1f)) {
        // Takes its nitrate straight from the state, so it has to run before the pools are copied
        // below; otherwise the write-back would restore the nitrate lost.
        const double x = denitrify_layer(s, i, j, ft, air_filled);
        s.hru_day.dnit_kg_ha += x;
        add_to_shared_sum(s, ws.denitrification, w * x);
      }
      const double wet_share = pore_water > 0 ? water / pore_water : 0;
      // The tillage effect fades with wetness, by 2 % a day when the pores are full and 1 % when
      // half full. The decomposition below already uses the lowered value.
      L.tillage_factor(i, j) =
          std::max(0.0, L.tillage_factor(i, j) * (1 - single(0.02f) * wet_share));

      Carbon1Pools p{.carbon_pct = L.organic_carbon_pct(i, j),
                     .nitrogen_pct = L.organic_n_pct(i, j),
                     .humus_p = L.sol_orgp(i, j),
                     .residue = L.sol_rsd(i, j),
                     .residue_n = L.fresh_organic_n(i, j),
                     .residue_p = L.sol_fop(i, j),
                     .manure_c = L.fertilizer_organic_c(i, j),
                     .manure_n = L.fertilizer_organic_n(i, j),
                     .manure_p = L.fertilizer_organic_p(i, j),
                     .nitrate = L.sol_no3(i, j),
                     .ammonium = L.nh4_kg_ha(i, j),
                     .labile_p = L.solution_p(i, j)};
      const Carbon1Flows fl = decompose_carbon_model1_layer(
          {.soil_mass_kg_ha = a,
           .decomposition_factor = f,
           .tillage_factor = L.tillage_factor(i, j),
           .clay_pct = L.clay_pct(i, j),
           .turnover_rate = h.carbon_model_turnover_rate(j),
           .humification_factor = h.carbon_model_humification_factor(j)},
          p);
      L.organic_carbon_pct(i, j) = p.carbon_pct;
      L.organic_n_pct(i, j) = p.nitrogen_pct;
      L.stable_organic_n(i, j) = fl.humus_n_after;
      L.sol_orgp(i, j) = p.humus_p;
      L.sol_rsd(i, j) = p.residue;
      L.fresh_organic_n(i, j) = p.residue_n;
      L.sol_fop(i, j) = p.residue_p;
      L.fertilizer_organic_c(i, j) = p.manure_c;
      L.fertilizer_organic_n(i, j) = p.manure_n;
      L.fertilizer_organic_p(i, j) = p.manure_p;
      L.sol_no3(i, j) = p.nitrate;
      L.nh4_kg_ha(i, j) = p.ammonium;
      L.solution_p(i, j) = p.labile_p;
      add_to_shared_sum(s, ws.min_from_fresh_org_n, w * fl.fresh_n_mineralized);
      add_to_shared_sum(s, ws.min_from_fresh_org_p, w * fl.fresh_p_mineralized);
      humus_c = fl.humus_c_after;
    }
    // A layer too cold, too dry or without soil mass still counts here, with the carbon it had at
    // entry.
    if (i == 1) h.CMUP(j) = humus_c;
    h.CMTOT(j) += humus_c;
    profile_humus_c += humus_c;
    profile_residue += L.sol_rsd(i, j);
    profile_manure_c += L.fertilizer_organic_c(i, j);
  }

  if (s.units.is_open(carbon_model1_profile_unit)) {
    thread_local std::string row;
    row.clear();
    append_carbon_model1_profile_row(row, {.year = s.simulation_clock.calendar_year,
                                           .day = s.simulation_clock.day,
                                           .hru = j,
                                           .humus_c_kg_ha = profile_humus_c,
                                           .residue_kg_ha = profile_residue,
                                           .manure_c_kg_ha = profile_manure_c});
    s.units.output(carbon_model1_profile_unit).write(row);
  }
}

}  // namespace velk
