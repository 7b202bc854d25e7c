/*
 * Decomposes soil organic matter day by day in five pools per layer: structural and metabolic
 * litter, biomass, slow humus and passive humus. For each warm, moist layer the day routine forms
 * one combined rate factor, removes denitrified nitrate, copies the state into a pool struct,
 * decomposes it, writes it back and rebuilds the residue, organic N and carbon percentage that
 * derive from the pools. Within a layer the carbon flows are set first, slowed where N is short,
 * and then applied to the mineral N, P, carbon and organic N pools. Carbon model 1 borrows the
 * temperature factor and the layer denitrification.
 */
#include "soil/carbon_model2.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// A tillage stays in effect on the days before its 31st.
constexpr std::int32_t tillage_effect_day_limit = 31;

bool tillage_in_effect(const ModelState& s, std::int32_t j) {
  return s.hru_state.tillage_effect_flag(j) == 1 &&
         s.hru_state.days_since_tillage(j) < tillage_effect_day_limit;
}

// One of the five decomposition flows: carbon decomposed, N released, N
// needed by the pools that receive its carbon.
struct Flow {
  double c = 0;
  double n_released = 0;
  double n_needed = 0;
  double demand() const { return std::max(0.0, n_needed - n_released); }
  double surplus() const { return std::max(0.0, n_released - n_needed); }
};

// Ratios of the pools that receive decomposed carbon, and the base rates.
struct LayerParameters {
  double rb = 0;  // N:C of new biomass
  double rs = 0;  // N:C of new slow humus
  double rp = 0;  // N:C of new passive humus
  double qb = 0;  // respired share of biomass decomposition
  double mb = 0;  // biomass turnover modifier
  double structural_rate = 0;
  double metabolic_rate = 0;
  double biomass_rate = 0;
};

// The surface layer takes its N:C ratios from the N content of its litter, deeper layers from
// their mineral N. In both, more N gives new biomass and slow humus richer in N, up to a ceiling.
LayerParameters layer_parameters(const Carbon2Layer& layer, const Carbon2Pools& p, double nmin) {
  LayerParameters q;
  if (layer.surface_layer) {
    // Litter N as a percentage of residue: 20 kg in 2000 kg gives 0.1 * 20 / 2 = 1 %, and a
    // biomass C:N of about 15. The middle branch meets the fixed values at its ends, C:N 10 at 2 %
    // and about 20 at 0.01 %. The small added term prevents division by zero without residue.
    const double n_pct = single(0.1f) * (p.metabolic_n + p.structural_n) /
                         (0.001 * layer.residue_kg_ha + single(1e-5f));
    if (n_pct > 2) {
      q.rb = single(0.1f);
    } else if (n_pct > single(0.01f)) {
      q.rb = 1 / (single(20.05f) - single(5.0251f) * n_pct);
    } else {
      q.rb = single(0.05f);
    }
    q.rs = q.rb / (5 * q.rb + 1);
    q.rp = single(0.1f);
    q.qb = single(0.55f);
    q.mb = 1;
    q.structural_rate = single(0.0107f);
    q.metabolic_rate = single(0.0405f);
    q.biomass_rate = single(0.0164f);
    return q;
  }
  // Mineral N concentration of the layer, mg/kg (the soil mass is positive here).
  const double n_mg_kg = nmin * 1000 / (layer.soil_mass_kg_ha * 0.001);
  if (n_mg_kg > single(7.15f)) {
    q.rb = single(0.33f);
    q.rs = single(0.083f);
    q.rp = single(0.143f);
  } else {
    // At 5 mg/kg the biomass C:N is 15 - 8.39 = 6.61. At 7.15 mg/kg the three denominators reach
    // about 3, 12 and 7, where the fixed ratios above take over almost without a step and keep the
    // denominators from reaching zero.
    q.rb = 1 / (15 - single(1.678f) * n_mg_kg);
    q.rs = 1 / (20 - single(1.119f) * n_mg_kg);
    q.rp = 1 / (10 - single(0.42f) * n_mg_kg);
  }
  q.qb = single(0.17f) + single(0.0068f) * layer.sand_pct;
  q.mb = to_single(0.25 + single(0.0075f) * layer.sand_pct);
  q.structural_rate = single(0.0132f);
  q.metabolic_rate = single(0.0507f);
  q.biomass_rate = single(0.02f);
  return q;
}

}  // namespace

// Peaks at about 1 near 35 deg C and falls to 0 at about 50, where the linear term changes sign;
// hotter soil is held at 0.
double compute_carbon_model2_temperature_factor(double t) {
  // Below -5 deg C the power has no real value: no decomposition there.
  if (!(t + 5 > 0)) return 0;
  const double f =
      (0.0001781224447082883 - 3.562448894165766e-6 * t) * std::pow(t + 5, 2.6666667461395264);
  return std::max(0.0, f);
}

// Gives 1 without air, 0.5 at an air-filled porosity of 0.04 and about 0.01 at 0.1, the highest
// value at which the day routines denitrify.
double denitrification_oxygen_factor(double d) {
  const double ratio = d / single(0.04f);
  return to_single(1 / (std::pow(ratio, 5) + 1));
}

// A first-order loss: with an exponent product of 0.1, 20 kg of nitrate loses 20 * (1 - e^-0.1) =
// 1.9 kg. As long as the factors are not negative, the loss cannot exceed the nitrate.
double denitrified_nitrate(double nitrate, double rate_exp, double fo, double ft, double c_pct) {
  return nitrate * (1 - std::exp(-rate_exp * fo * ft * c_pct));
}

// Takes the loss out of the layer's nitrate at once and returns it; adding it to the day and
// watershed totals is left to the caller.
double denitrify_layer(ModelState& s, std::int32_t l, std::int32_t j, double ft, double d) {
  hru_layer_state& L = s.hru_layer_state;
  const double x =
      denitrified_nitrate(L.sol_no3(l, j), s.hru_state.denitrification_rate_exp(j),
                          denitrification_oxygen_factor(d), ft, L.organic_carbon_pct(l, j));
  L.sol_no3(l, j) -= x;
  return x;
}

// A layer that the tillage depth cuts through gets part of the 0.6 increase: tilled to 150 mm, a
// layer from 100 to 300 mm gets 1 + 0.6 * 50 / 200 = 1.15.
double carbon_model2_tillage_factor(bool surface_layer, double till_mm, double top_mm,
                                    double bottom_mm) {
  if (surface_layer || till_mm >= bottom_mm) return single(1.6f);
  // A layer of no thickness lies wholly above or below the depth.
  if (till_mm > top_mm && bottom_mm > top_mm) {
    return 1 + single(0.6f) * (till_mm - top_mm) / (bottom_mm - top_mm);
  }
  return 1;
}

// Below the first layer sd is the sum of top and bottom depth in mm, twice the mid-depth. Near the
// surface the exponential dominates and the factor is about 1; at sd = 1000 it is about 0.67, and
// deeper it falls towards 0.2.
double carbon_model2_depth_factor(double sd) {
  return 1 - single(0.4f) * sd /
                 (0.5 * sd +
                  std::exp(single(18.409610748291016f) - single(0.011841815896332264f) * sd));
}

// The order of steps matters: the P step divides by the carbon and N the pools held at entry, so
// it precedes their update, and the closing N step compares against the mineral N taken at entry.
Carbon2Flows decompose_carbon_model2_layer(const Carbon2Layer& layer, Carbon2Pools& p) {
  const double fc2 = layer.combined_factor;
  const double nmin = p.nitrate + p.ammonium;
  const LayerParameters q = layer_parameters(layer, p, nmin);

  // Shares of the decomposed carbon, from clay.
  const double clay = layer.clay_pct;
  const double eb = single(0.003f) + single(0.00032f) * clay;
  const double es = std::max(0.001, single(0.05f) - single(0.00009f) * clay);
  // Biomass carbon splits completely: eb to passive humus, sb to slow humus and qb respired add up
  // to 1. At the surface with 20 % clay that is 0.0094 + 0.4406 + 0.55. Changing one share means
  // adjusting another.
  const double sb = 0.996999999973923 - (single(0.00032f) * clay + q.qb);
  const double bs = 0.3999999761581421 - es;

  // Potential flows.
  const float lf_single =
      static_cast<float>(std::min(0.8, p.lignin / (p.structural + single(1e-5f))));
  const double lf = lf_single;
  // Lignin slows the structural litter: a lignin share of 0.2 leaves exp(-0.6) = 0.55 of the rate,
  // and the cap of 0.8 leaves 0.09.
  const double ks = static_cast<double>(std::exp(-3.0f * lf_single)) * q.structural_rate * fc2;
  Flow structural{.c = p.structural_c * ks, .n_released = ks * p.structural_n};
  double lignin_c = lf * structural.c;
  double nonlignin_c = (1 - lf) * structural.c;
  const double km = q.metabolic_rate * fc2;
  Flow metabolic{.c = p.metabolic_c * km, .n_released = km * p.metabolic_n};
  const double kb = q.biomass_rate * q.mb * fc2;
  Flow biomass{.c = p.biomass_c * kb, .n_released = to_single(kb * p.biomass_n)};
  const double ks2 = single(0.000548f) * fc2;
  Flow slow{.c = p.slow_c * ks2, .n_released = ks2 * p.slow_n};
  const double kp = single(0.000012f) * fc2;
  Flow passive{.c = p.passive_c * kp, .n_released = kp * p.passive_n};

  // The N needed is the carbon each receiving pool gets times the N:C ratio of its new matter. It
  // has to be worked out again whenever the carbon flows change.
  auto set_needs = [&] {
    structural.n_needed = single(0.7f) * q.rs * lignin_c + single(0.45f) * q.rb * nonlignin_c;
    metabolic.n_needed = single(0.45f) * q.rb * metabolic.c;
    biomass.n_needed = (sb * q.rs + eb * q.rp) * biomass.c;
    slow.n_needed = (es * q.rp + bs * q.rb) * slow.c;
    passive.n_needed = single(0.45f) * q.rb * passive.c;
  };
  set_needs();

  // N limitation: the flows that need N slow down by one common factor when
  // their demand exceeds the released surplus and the mineral N.
  Flow* flows[] = {&structural, &metabolic, &biomass, &slow, &passive};
  double demand = 0;
  double surplus = 0;
  for (const Flow* f : flows) {
    demand += f->demand();
    surplus += f->surplus();
  }
  const double available = std::max(1e-5, surplus + nmin);
  if (demand > available) {
    // With a demand of 4 kg, a surplus of 1 and mineral N of 1, the flows short of N run at half
    // speed. Flows with N to spare keep their full rate.
    const double fn = available / demand;
    // The two parts of the structural carbon have to shrink along with structural.c, since the N
    // needs and the litter losses below are computed from the parts.
    if (structural.demand() > 0) {
      lignin_c *= fn;
      nonlignin_c *= fn;
    }
    for (Flow* f : flows) {
      if (f->demand() > 0) {
        f->c *= fn;
        f->n_released *= fn;
      }
    }
    set_needs();
  }
  demand = 0;
  surplus = 0;
  for (const Flow* f : flows) {
    demand += f->demand();
    surplus += f->surplus();
  }

  Carbon2Flows out;
  const double u = surplus - demand;
  out.net_mineralized_n = u;
  out.n_surplus = u;
  if (u > 0) {
    p.ammonium += u;
  } else if (p.nitrate + u < 0) {
    // The nitrate is read here before the next line overwrites it. With 1 kg of nitrate and a need
    // of 2, the surplus is recorded as -1, and the unmet part enters the residual that is spread
    // over the organic pools below.
    out.n_surplus = -p.nitrate;
    p.nitrate = single(1e-10f);
  } else {
    p.nitrate += u;
  }

  // Phosphorus follows the humus N and the litter carbon decomposed.
  const double humus_share = to_single((slow.n_released + passive.n_released) * single(1.4f) /
                                       (p.slow_n + single(1e-6f) + p.passive_n));
  // Humus P is released at 1.4 times the relative rate of humus N: when 0.1 % of the slow and
  // passive N goes, 0.14 % of the P follows, capped at the whole pool.
  double ph = to_single(humus_share * p.humus_p);
  ph = to_single(std::min(ph, p.humus_p));
  const float fresh_share =
      std::min(static_cast<float>((structural.c + metabolic.c) /
                                  (p.structural_c + single(1e-6f) + p.metabolic_c)),
               1.0f);
  const double pf = to_single(fresh_share * p.fresh_p);
  p.fresh_p -= pf;
  const float pf_single = static_cast<float>(pf);
  // Litter P splits into 80 % labile P and 20 % humus P, so the three P pools together keep their
  // sum.
  p.labile_p += ph + static_cast<double>(0.8f * pf_single);
  p.humus_p = p.humus_p - ph + static_cast<double>(0.2f * pf_single);

  // Litter pools.
  // Lignin carbon decomposes only as far as the lignin pool holds it; the
  // structural carbon removed is what the flows below carry, so that no carbon
  // leaves the litter unaccounted when the lignin carbon runs out first.
  const double lignin_used = std::min(p.lignin_c, lignin_c);
  const double structural_used = std::min(p.structural_c, nonlignin_c + lignin_used);
  p.structural_c = std::max(1e-10, p.structural_c - structural_used);
  p.lignin_c = std::max(1e-10, p.lignin_c - lignin_used);
  p.nonlignin_c = std::max(1e-10, p.nonlignin_c - nonlignin_c);
  const double metabolic_used = std::min(p.metabolic_c, metabolic.c);
  if (p.metabolic > 0) {
    // Mass leaves at the pool's own carbon content, taken as 0.42 at least. From 100 kg holding 30
    // kg of carbon, a loss of 4.2 kg carbon removes 10 kg. Rounding aside, this cannot remove more
    // mass than there is.
    const double c_per_mass = std::max(to_single(p.metabolic_c / p.metabolic), 0.42);
    p.metabolic = p.metabolic - metabolic_used / c_per_mass;
  }
  // The carbon that decomposes leaves the metabolic litter even when its mass
  // is already gone, or it would be counted again the next day.
  p.metabolic_c = p.metabolic_c - metabolic_used;
  p.lignin = std::max(1e-10, p.lignin - lignin_used * 2.380952455289242);
  p.structural = std::max(1e-10, p.structural - structural_used * 2.380952455289242);

  // Carbon to the receiving pools, and the respired rest.
  const double to_biomass =
      single(0.45f) * (nonlignin_c + metabolic_used) + single(0.45f) * passive.c + bs * slow.c;
  p.biomass_c = p.biomass_c - biomass.c + to_biomass;
  const double to_slow = single(0.7f) * lignin_used + sb * biomass.c;
  p.slow_c = p.slow_c - slow.c + to_slow;
  const double to_passive = es * slow.c + eb * biomass.c;
  p.passive_c = p.passive_c - passive.c + to_passive;
  // The respired shares complement the transfers above: 0.55 with 0.45, 0.3 with 0.7 for lignin,
  // 0.6 with es + bs for slow humus, and qb with sb + eb for biomass.
  out.respired_c = single(0.55f) * (nonlignin_c + metabolic_used + passive.c) +
                   single(0.6f) * slow.c + q.qb * biomass.c + single(0.3f) * lignin_used;

  // Nitrogen pools, with the residual spread so that organic and mineral N
  // together keep their mass.
  const double ds = structural.n_released;
  const double dm = metabolic.n_released;
  const double db = biomass.n_released - to_biomass * q.rb;
  const double dh = slow.n_released - to_slow * q.rs;
  const double dp = passive.n_released - to_passive * q.rp;
  // The N missing from the balance, per unit of N moved. Adding |change| * e to each pool closes
  // the gap, so total N stays as at entry unless a floor lifts a litter pool. The 1e-10 prevents 0
  // / 0 when nothing moved.
  const double e =
      (nmin + ds + dm + dp + dh + db - (p.nitrate + p.ammonium)) /
      (std::abs(dm) + single(1e-10f) + std::abs(ds) + std::abs(dp) + std::abs(dh) + std::abs(db));
  p.structural_n = std::max(0.001, p.structural_n - ds + std::abs(ds) * e);
  p.metabolic_n = std::max(0.001, p.metabolic_n - dm + std::abs(dm) * e);
  p.biomass_n = p.biomass_n - db + std::abs(db) * e;
  p.slow_n = p.slow_n - dh + std::abs(dh) * e;
  p.passive_n = p.passive_n - dp + std::abs(dp) * e;

  out.slow_n_released = slow.n_released;
  out.humus_p_mineralized = ph;
  out.fresh_n_released = structural.n_released + metabolic.n_released;
  out.fresh_p_mineralized = pf;
  return out;
}

namespace {

Carbon2Pools read_pools(const hru_layer_state& L, std::int32_t l, std::int32_t j) {
  return {.structural = L.sol_LS(l, j),
          .structural_c = L.sol_LSC(l, j),
          .structural_n = L.sol_LSN(l, j),
          .lignin = L.structural_lignin(l, j),
          .lignin_c = L.structural_lignin_c(l, j),
          .nonlignin_c = L.structural_nonlignin_c(l, j),
          .metabolic = L.sol_LM(l, j),
          .metabolic_c = L.sol_LMC(l, j),
          .metabolic_n = L.sol_LMN(l, j),
          .biomass_c = L.sol_BMC(l, j),
          .biomass_n = L.sol_BMN(l, j),
          .slow_c = L.sol_HSC(l, j),
          .slow_n = L.sol_HSN(l, j),
          .passive_c = L.sol_HPC(l, j),
          .passive_n = L.sol_HPN(l, j),
          .nitrate = L.sol_no3(l, j),
          .ammonium = L.nh4_kg_ha(l, j),
          .labile_p = L.solution_p(l, j),
          .humus_p = L.sol_orgp(l, j),
          .fresh_p = L.sol_fop(l, j)};
}

// Mirrors read_pools field by field. A pool read there but not written here would lose its day's
// change.
void write_pools(hru_layer_state& L, std::int32_t l, std::int32_t j, const Carbon2Pools& p) {
  L.sol_LS(l, j) = p.structural;
  L.sol_LSC(l, j) = p.structural_c;
  L.sol_LSN(l, j) = p.structural_n;
  L.structural_lignin(l, j) = p.lignin;
  L.structural_lignin_c(l, j) = p.lignin_c;
  L.structural_nonlignin_c(l, j) = p.nonlignin_c;
  L.sol_LM(l, j) = p.metabolic;
  L.sol_LMC(l, j) = p.metabolic_c;
  L.sol_LMN(l, j) = p.metabolic_n;
  L.sol_BMC(l, j) = p.biomass_c;
  L.sol_BMN(l, j) = p.biomass_n;
  L.sol_HSC(l, j) = p.slow_c;
  L.sol_HSN(l, j) = p.slow_n;
  L.sol_HPC(l, j) = p.passive_c;
  L.sol_HPN(l, j) = p.passive_n;
  L.sol_no3(l, j) = p.nitrate;
  L.nh4_kg_ha(l, j) = p.ammonium;
  L.solution_p(l, j) = p.labile_p;
  L.sol_orgp(l, j) = p.humus_p;
  L.sol_fop(l, j) = p.fresh_p;
}

}  // namespace

void cycle_soil_carbon_model2(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& L = s.hru_layer_state;
  watershed_sums& ws = s.watershed_sums;
  const bool tilled = tillage_in_effect(s, j);
  h.CMUP(j) = 0;
  h.CMTOT(j) = 0;
  h.Tillfactor(j) = tilled ? single(1.6f) : 1;
  const std::int32_t n = h.layer_count(j);
  if (n < 1) return;
  const double w = h.watershed_fraction(j);
  // With skip_years at 2, the mineralisation totals start at year index 3.
  const bool summed = s.simulation_clock.year_index > s.run_control.skip_years;

  for (std::int32_t k = 1; k <= n; ++k) {
    const double top_mm = k == 1 ? 0.0 : L.depth_mm(k - 1, j);
    const double bottom_mm = L.depth_mm(k, j);
    const double rock = 1 - 0.01 * L.rock_pct(k, j);
    // The surface layer counts as 10 mm thick.
    const double soil_mass = k == 1 ? L.bulk_density(k, j) * 100000 * rock
                                    : (bottom_mm - top_mm) * 10000 * L.bulk_density(k, j) * rock;
    const double t = L.temperature_c(k, j);
    const double sw = L.sol_st(k, j);
    // A layer without soil mass has no concentrations to work with.
    if (t <= 0 || sw <= 0 || soil_mass <= 0) continue;

    const double wp = L.wilting_point_mm(k, j);
    const double ul = L.sol_ul(k, j);
    const double fc = L.sol_fc(k, j);
    const double pore_water = ul + wp;
    const double air_filled = pore_water > 0 ? (1 - (wp + sw) / pore_water) * L.porosity(k, j) : 0;
    // A quarter of field capacity gives 0.9 * 0.5 + 0.1 = 0.55; from field capacity upwards the
    // factor is 1. A layer with a field capacity of 0 counts as unlimited by water.
    const double fw =
        fc > 0 ? std::clamp(single(0.9f) * std::sqrt(sw / fc) + single(0.1f), 0.05, 1.0) : 1.0;
    const double fti =
        tilled ? carbon_model2_tillage_factor(k == 1, h.tillage_depth_mm(j), top_mm, bottom_mm)
               : 1.0;
    const double ft = compute_carbon_model2_temperature_factor(t);
    // A one-layer profile pairs its layer with itself.
    const double sd =
        k == 1 ? L.depth_mm(1, j) + L.depth_mm(std::min(2, n), j) : top_mm + bottom_mm;
    const double fd = carbon_model2_depth_factor(sd);
    // An untilled layer near the surface at its best moisture and temperature gets about 0.9, a
    // tilled one 1.44.
    const double fc2 = std::min(10.0, single(0.9f) * fti * fd * std::sqrt(fw * ft));

    if (ft > 0 && air_filled <= single(0.1f)) {
      const double x = denitrify_layer(s, k, j, ft, air_filled);
      s.hru_day.dnit_kg_ha += x;
      add_to_shared_sum(s, ws.denitrification, w * x);
    }

    // The copy has to be taken after denitrification, or write_pools would bring back the nitrate
    // just removed.
    Carbon2Pools p = read_pools(L, k, j);
    const Carbon2Flows f = decompose_carbon_model2_layer({.surface_layer = k == 1,
                                                          .soil_mass_kg_ha = soil_mass,
                                                          .combined_factor = fc2,
                                                          .residue_kg_ha = L.sol_rsd(k, j),
                                                          .sand_pct = L.sand_pct(k, j),
                                                          .clay_pct = L.clay_pct(k, j)},
                                                         p);
    write_pools(L, k, j, p);
    L.n_surplus(k, j) = f.n_surplus;
    L.co2_respired(k, j) = f.respired_c;
    h.rspc(j) += f.respired_c;

    // These state fields restate the pools, so they are rebuilt from them after the write-back;
    // otherwise residue, organic N and carbon would lag a day behind.
    L.sol_rsd(k, j) = p.structural + p.metabolic;
    L.stable_organic_n(k, j) = p.passive_n;
    L.active_organic_n(k, j) = p.slow_n;
    L.fresh_organic_n(k, j) = p.structural_n + p.metabolic_n;
    L.organic_carbon_pct(k, j) =
        (p.passive_c + p.structural_c + p.slow_c + p.biomass_c + p.metabolic_c) * 100 / soil_mass;
    const double carbon = L.organic_carbon_pct(k, j) * soil_mass * 0.01;
    if (k == 1) h.CMUP(j) = carbon;
    h.CMTOT(j) += carbon;

    if (summed) {
      const double u = to_single(f.net_mineralized_n);
      const double ln = to_single(f.slow_n_released);
      const double fresh_n = to_single(f.fresh_n_released);
      s.hru_day.a_mn_kg_ha += u;
      add_to_shared_sum(s, ws.humus_min_on_active_org_n, w * u);
      s.hru_day.a_sn_kg_ha += ln;
      add_to_shared_sum(s, ws.active_to_stable_org_n, w * ln);
      s.hru_day.ao_lp_kg_ha += f.humus_p_mineralized;
      add_to_shared_sum(s, ws.humus_min_on_active_org_p, w * f.humus_p_mineralized);
      s.hru_day.f_mn_kg_ha += fresh_n;
      add_to_shared_sum(s, ws.min_from_fresh_org_n, w * fresh_n);
      s.hru_day.f_mp_kg_ha += f.fresh_p_mineralized;
      add_to_shared_sum(s, ws.min_from_fresh_org_p, w * f.fresh_p_mineralized);
    }
  }
}

}  // namespace velk
