/*
 * Works out how much nitrogen, carbon and phosphorus leaves an HRU's top soil layer with the day's
 * sediment and takes it out of the stored pools. The day's enrichment ratio has to be set first,
 * since the erosion steps fall back on it when the HRU has no ratio of its own. Each erosion step
 * turns ratio, sediment and pool content into a loss, splits it over the pools and stores the load
 * on the HRU. The subsurface flow step changes the sediment yield and those loads, so it belongs
 * after them. Carbon model 2 also follows microbial carbon down through the layers.
 */
#include "soil/sediment_nutrients.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Retention weight of the organic carbon in the microbial-carbon mobilisation.
constexpr double organic_c_retention = 0.09999999747378752;
// Largest fraction of the top layer that one day's sediment removes.
constexpr double max_eroded_fraction = 0.9;
// The cap takes over at concentrations below about 0.0023, where 0.78 c^-0.2468 passes 3.5.
constexpr double max_enrichment_ratio = 3.5;

// Drops the digits a float cannot hold while the value stays a double for the arithmetic that
// follows.
double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

ErodedTopLayer top_layer(const ModelState& s, std::int32_t j) {
  return {.sediment_t = s.hru_state.sediment_yield_t(j),
          .bulk_density = s.hru_layer_state.bulk_density(1, j),
          .depth_mm = s.hru_layer_state.depth_mm(1, j),
          .area_ha = s.hru_state.area_ha(j)};
}

}  // namespace

// Two tonnes in 10 mm over 1 ha give c = 0.2 / 10 = 0.02 and a ratio of about 2.05. The 1e-6 in
// the divisor keeps a day without runoff finite: its concentration becomes very large and its
// ratio small.
double sediment_enrichment_ratio(double sediment_t, double runoff_mm, double area_ha) {
  const double concentration = (sediment_t * single(0.1f)) / (runoff_mm * area_ha + single(1e-6f));
  // The negated test also sends NaN to 0, and it keeps a zero concentration away from the negative
  // power, which would be infinite.
  if (!(concentration > single(1e-6f))) return 0;
  return std::min(max_enrichment_ratio, single(0.78f) * std::pow(concentration, -single(0.2468f)));
}

double sediment_bound_loss(const ErodedTopLayer& layer, double amount_kg_ha, double ratio) {
  const double layer_mass = (layer.bulk_density * 0.01) * layer.depth_mm * layer.area_ha;
  if (!(layer_mass > 0)) return 0;
  return ((ratio * single(0.001f)) * amount_kg_ha * layer.sediment_t) / layer_mass;
}

double effective_enrichment_ratio(double hru_ratio, double day_ratio) {
  return hru_ratio > single(0.001f) ? hru_ratio : day_ratio;
}

// Pools of 6, 3 and 1 with a loss of 12 become -1.2, -0.6 and -0.2; setting them to 0 lowers the
// loss to 10, which is what they held. The span is changed in place, so the caller has to write
// the pools back to the state.
double take_proportionally_clipped(std::span<double> pools, double loss_kg_ha) {
  double total = 0;
  for (const double p : pools) total += p;
  if (!(total > single(1e-6f))) return loss_kg_ha;
  const double share = 1 / total;
  for (double& p : pools) p -= p * share * loss_kg_ha;
  for (double& p : pools) {
    if (p < 0) {
      loss_kg_ha += p;
      p = 0;
    }
  }
  return loss_kg_ha;
}

// A loss of 10 from 40 gives factor 0.75; a loss of 50 gives -0.25 and becomes a loss of 40 with
// factor 0. Callers must multiply each pool counted in the total by the factor, or the stored loss
// no longer matches what left the pools.
ScaledLoss proportional_loss_factor(double total_kg_ha, double loss_kg_ha) {
  if (!(total_kg_ha > single(1e-6f))) return {.loss_kg_ha = loss_kg_ha, .factor = 1};
  const double factor = to_single(1 - loss_kg_ha / total_kg_ha);
  // More sediment-bound N than the pools hold empties them rather than
  // leaving them negative.
  if (factor < 0) return {.loss_kg_ha = total_kg_ha, .factor = 0};
  return {.loss_kg_ha = loss_kg_ha, .factor = factor};
}

// Ten mm at 1.5 Mg/m3 without rock weigh 150000 kg/ha, so 0.1 percent nitrogen is 150 kg/ha; with
// 20 percent rock it is 120.
double carbon_model1_humus_n_kg_ha(double organic_n_pct, double thickness_mm, double bulk_density,
                                   double rock_pct) {
  const double soil_mass = thickness_mm * 10000 * bulk_density * (1 - 0.01 * rock_pct);
  return organic_n_pct * 0.01 * soil_mass;
}

// Water takes the share 1 - exp(-water / retention) of the pool: water equal to the retention
// takes about 63 percent. Sediment then draws on what is left, so the dissolved part has to be
// worked out first.
TopLayerMicrobialCarbon mobilise_top_layer_microbial_carbon(const TopLayerMicrobialInputs& in) {
  TopLayerMicrobialCarbon out;
  const double b = in.microbial_c;
  if (!(b > single(0.01f))) return out;
  // Set before the water test: the caller refreshes the stored total carbon for a pool of this
  // size even on a day without water.
  out.moved = true;
  const double surface_water = in.lateral_mm + in.runoff_mm;
  const double water = surface_water + in.percolation_mm;
  if (!(water > single(1e-10f))) return out;
  // Without this floor, wilting-point water above the pore volume could make the retention zero or
  // negative and upset the exponent.
  const double pore_water = in.pore_water_mm <= 0 ? single(0.01f) : in.pore_water_mm;
  const double retention = pore_water + organic_c_retention * in.total_organic_c;
  out.mobilised = (1 - std::exp(-water / retention)) * b;
  // Surface water counts at half its depth here and in the split below, so the two parts add up to
  // the mobilised carbon. With 10 mm of surface water and 5 mm of percolation each part gets half.
  const double concentration = out.mobilised / (0.5 * surface_water + in.percolation_mm);
  out.to_runoff_and_lateral = 0.5 * surface_water * concentration;
  out.to_percolation = in.percolation_mm * concentration;
  if (in.eroded_fraction > 0) {
    // Only the share of the retention due to organic carbon goes with the sediment. If that is 90
    // of 100 and a tenth of the layer erodes, 9 percent of the remaining pool leaves.
    out.with_sediment = (organic_c_retention * in.total_organic_c) * in.eroded_fraction *
                        (b - out.mobilised) / retention;
  }
  return out;
}

// Unlike in the top layer, lateral flow and percolation both count at full depth, and no carbon
// leaves with sediment.
DeeperMicrobialCarbon mobilise_deeper_microbial_carbon(const DeeperMicrobialInputs& in) {
  DeeperMicrobialCarbon out;
  const double water = in.lateral_mm + in.percolation_mm;
  if (!(in.microbial_c >= single(0.01f) && water > 0)) return out;
  double retention = organic_c_retention * in.total_organic_c + in.thickness_mm * in.porosity -
                     in.wilting_point_mm;
  // Soil data whose wilting-point water exceeds the pore volume take the top
  // layer's floor of the water term.
  if (!(retention > 0)) retention = single(0.01f) + organic_c_retention * in.total_organic_c;
  out.mobilised = (1 - std::exp(-water / retention)) * in.microbial_c;
  out.lateral = in.lateral_mm * out.mobilised / (in.lateral_mm + single(1e-6f) + in.percolation_mm);
  // Percolation is taken as the remainder, so the small term in the lateral divisor cannot make
  // the two parts differ from the mobilised total.
  out.percolating = out.mobilised - out.lateral;
  return out;
}

// With 30 organic, 5 active and 15 stable, a loss of 10 is split into 6, 1 and 3; the 6 is then
// split over the three organic pools by their own shares. The sums are copied before any pool
// changes, because the shares and the limits below need the starting contents.
SedimentPhosphorus take_sediment_phosphorus(TopLayerPhosphorus& pools, double loss_kg_ha) {
  SedimentPhosphorus y;
  const double organic = pools.fresh_organic + pools.humus_organic + pools.fertilizer_organic;
  const double active = pools.active_mineral;
  const double stable = pools.stable_mineral;
  const double total = active + stable + organic;
  if (total > single(0.001f)) {
    const double share = 1 / total;
    y.organic = organic * share * loss_kg_ha;
    y.active_mineral = active * share * loss_kg_ha;
    y.stable_mineral = stable * share * loss_kg_ha;
  }
  // Any organic P carried away comes out of the organic pools, however little
  // they hold.
  if (organic > 0) {
    const double w = 1 / organic;
    pools.humus_organic -= y.organic * pools.humus_organic * w;
    pools.fresh_organic -= y.organic * pools.fresh_organic * w;
    pools.fertilizer_organic -= y.organic * pools.fertilizer_organic * w;
  }
  pools.active_mineral -= y.active_mineral;
  pools.stable_mineral -= y.stable_mineral;
  for (double* p : {&pools.humus_organic, &pools.fresh_organic, &pools.fertilizer_organic}) {
    if (*p < 0) {
      // The pool is negative here, so adding it lowers the yield by the part the pool could not
      // supply.
      y.organic += *p;
      *p = 0;
    }
  }
  if (pools.active_mineral < 0) {
    // A single pool stands behind this yield, so the most it can give is its starting content.
    y.active_mineral = active;
    pools.active_mineral = 0;
  }
  if (pools.stable_mineral < 0) {
    y.stable_mineral = stable;
    pools.stable_mineral = 0;
  }
  return y;
}

void compute_sediment_enrichment_ratio(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  // A trace yield is cleared together with its particle classes, so that no class keeps sediment
  // the total no longer has. The concentration is then 0, and so is the day's ratio.
  if (h.sediment_yield_t(j) < single(1e-4f)) {
    h.sediment_yield_t(j) = 0;
    h.sediment_yield_sand_t(j) = 0;
    h.sediment_yield_silt_t(j) = 0;
    h.sediment_yield_clay_t(j) = 0;
    h.sediment_yield_small_aggregate_t(j) = 0;
    h.sediment_yield_large_aggregate_t(j) = 0;
  }
  s.hru_day.enrichment_ratio =
      sediment_enrichment_ratio(h.sediment_yield_t(j), h.SURQ_GEN(j), h.area_ha(j));
}

void erode_organic_nitrogen_static_carbon(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  const double ratio =
      effective_enrichment_ratio(h.enrichment_ratio_organic(j), s.hru_day.enrichment_ratio);
  std::array<double, 3> pools{l.active_organic_n(1, j), l.stable_organic_n(1, j),
                              l.fresh_organic_n(1, j)};
  const double total = pools[0] + pools[1] + pools[2];
  // The practice factor scales the loss before it is taken, so nitrogen held back by the practice
  // stays in the pools.
  const double loss = sediment_bound_loss(top_layer(s, j), total, ratio) *
                      static_cast<double>(h.practice_organic_n_factor(j));
  h.ORGN(j) = take_proportionally_clipped(pools, loss);
  l.active_organic_n(1, j) = pools[0];
  l.stable_organic_n(1, j) = pools[1];
  l.fresh_organic_n(1, j) = pools[2];
}

void erode_organic_nitrogen_carbon_model1(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  const double ratio =
      effective_enrichment_ratio(h.enrichment_ratio_organic(j), s.hru_day.enrichment_ratio);
  // The humus N is held as a percent of the soil mass; it joins the fresh and
  // fertilizer pools as kg/ha.
  const double humus_n = carbon_model1_humus_n_kg_ha(l.organic_n_pct(1, j), l.depth_mm(1, j),
                                                     l.bulk_density(1, j), l.rock_pct(1, j));
  const double total = humus_n + l.fresh_organic_n(1, j) + l.fertilizer_organic_n(1, j);
  const ScaledLoss taken =
      proportional_loss_factor(total, sediment_bound_loss(top_layer(s, j), total, ratio));
  h.ORGN(j) = taken.loss_kg_ha;
  // The soil mass behind the percent does not change here, so scaling the percent removes the same
  // share as scaling the kg/ha.
  l.organic_n_pct(1, j) *= taken.factor;
  l.fresh_organic_n(1, j) *= taken.factor;
  l.fertilizer_organic_n(1, j) *= taken.factor;
}

// Nitrogen leaves by the enrichment ratio, while litter and humus carbon leave by the plain mass
// share of the layer that eroded. Microbial carbon comes last, because its retention depends on
// the organic carbon still present after erosion.
void erode_organic_matter_carbon_model2(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  const ErodedTopLayer top = top_layer(s, j);
  const double ratio =
      effective_enrichment_ratio(h.enrichment_ratio_organic(j), s.hru_day.enrichment_ratio);

  const double n_total = l.sol_HPN(1, j) + l.sol_HSN(1, j) + l.sol_LMN(1, j) + l.sol_LSN(1, j);
  const ScaledLoss n_taken =
      proportional_loss_factor(n_total, sediment_bound_loss(top, n_total, ratio));
  h.ORGN(j) = n_taken.loss_kg_ha;
  l.sol_HPN(1, j) *= n_taken.factor;
  l.sol_HSN(1, j) *= n_taken.factor;
  l.sol_LMN(1, j) *= n_taken.factor;
  l.sol_LSN(1, j) *= n_taken.factor;

  // Share of the top layer's mass that left with the sediment.
  const double layer_mass_t =
      (10 * top.depth_mm * top.bulk_density) * ((1 - 0.01 * l.rock_pct(1, j)) * top.area_ha);
  // A layer of 10 mm, 1.5 Mg/m3 and 1 ha without rock weighs 150 t, so 1.5 t of sediment is a
  // share of 0.01. The limit of 0.9 leaves a tenth of the pools even under extreme erosion.
  const double eroded =
      layer_mass_t > 0 ? std::min(max_eroded_fraction, top.sediment_t / layer_mass_t) : 0;
  const double kept = 1 - eroded;
  // Summed before the pools are scaled below; afterwards the eroded carbon could no longer be read
  // from them.
  const double sediment_c =
      (l.sol_LMC(1, j) + l.sol_LSC(1, j) + l.sol_HSC(1, j) + l.sol_HPC(1, j)) * eroded;
  // Microbial carbon is not in this list because its sediment loss is worked out separately
  // further down.
  for (Table<double, 2>* pool : {&l.sol_HSC, &l.sol_HPC, &l.sol_LS, &l.sol_LM, &l.structural_lignin,
                                 &l.sol_LSC, &l.sol_LMC, &l.structural_lignin_c}) {
    (*pool)(1, j) *= kept;
  }
  // Derived again from the scaled pools, so that lignin and non-lignin carbon still add up to the
  // structural total.
  l.structural_nonlignin_c(1, j) = l.sol_LSC(1, j) - l.structural_lignin_c(1, j);

  const double runoff = h.SURQ_GEN(j);
  const double lateral = l.lateral_flow_mm(1, j);
  const double b = l.sol_BMC(1, j);
  const double total_c = l.sol_HPC(1, j) + l.sol_HSC(1, j) + l.sol_LSC(1, j) + l.sol_LMC(1, j) + b;
  const TopLayerMicrobialCarbon top_c = mobilise_top_layer_microbial_carbon({
      .microbial_c = b,
      .total_organic_c = total_c,
      .runoff_mm = runoff,
      .lateral_mm = lateral,
      .percolation_mm = l.percolation_mm(1, j),
      .pore_water_mm = top.depth_mm * l.porosity(1, j) - l.wilting_point_mm(1, j),
      .eroded_fraction = eroded,
  });
  if (top_c.moved) l.total_organic_c(1, j) = total_c;
  l.sol_BMC(1, j) = b - top_c.mobilised - top_c.with_sediment;
  // Splits the surface part between runoff and lateral flow by depth; the small term avoids 0 / 0
  // when both are 0.
  const double surface_share = single(1e-6f) + runoff + lateral;
  h.surfq_c(j) = runoff * top_c.to_runoff_and_lateral / surface_share;
  double lateral_c = lateral * top_c.to_runoff_and_lateral / surface_share;
  double percolating_c = top_c.to_percolation;
  h.sedc(j) = sediment_c + top_c.with_sediment;

  double from_above = top_c.to_percolation;
  // The order must run downwards: each layer receives what percolated out of the one above before
  // its own loss is worked out.
  for (std::int32_t k = 2; k <= h.layer_count(j); ++k) {
    const double organic_c = l.sol_LMC(k, j) + l.sol_LSC(k, j) + l.sol_HPC(k, j) + l.sol_HSC(k, j);
    l.total_organic_c(k, j) = organic_c;
    const double microbial = to_single(from_above + l.sol_BMC(k, j));
    // Stored depths reach down to the layer's lower boundary, so the thickness is the difference
    // from the layer above; only for layer 1 are the two the same.
    const DeeperMicrobialCarbon moved = mobilise_deeper_microbial_carbon({
        .microbial_c = microbial,
        .total_organic_c = organic_c,
        .lateral_mm = l.lateral_flow_mm(k, j),
        .percolation_mm = l.percolation_mm(k, j),
        .thickness_mm = to_single(l.depth_mm(k, j) - l.depth_mm(k - 1, j)),
        .porosity = l.porosity(k, j),
        .wilting_point_mm = l.wilting_point_mm(k, j),
    });
    l.sol_BMC(k, j) = microbial - moved.mobilised;
    lateral_c += moved.lateral;
    percolating_c += moved.percolating;
    from_above = moved.percolating;
  }
  h.latc(j) = lateral_c;
  h.percc(j) = percolating_c;
}

// Uses the HRU's phosphorus ratio, separate from the organic one. One loss is worked out for all
// five pools together, split on a local copy and written back, so the yields and the pools come
// from the same split.
void erode_sediment_phosphorus(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  hru_layer_state& l = s.hru_layer_state;
  const double ratio =
      effective_enrichment_ratio(h.enrichment_ratio_phosphorus(j), s.hru_day.enrichment_ratio);
  TopLayerPhosphorus pools{.humus_organic = l.sol_orgp(1, j),
                           .fresh_organic = l.sol_fop(1, j),
                           .fertilizer_organic = l.fertilizer_organic_p(1, j),
                           .active_mineral = l.active_mineral_p(1, j),
                           .stable_mineral = l.stable_mineral_p(1, j)};
  const double total = pools.active_mineral + pools.stable_mineral +
                       (pools.fresh_organic + pools.humus_organic + pools.fertilizer_organic);
  const SedimentPhosphorus y =
      take_sediment_phosphorus(pools, sediment_bound_loss(top_layer(s, j), total, ratio));
  h.ORGP(j) = y.organic;
  h.sediment_active_mineral_p_kg_ha(j) = y.active_mineral;
  h.sediment_stable_mineral_p_kg_ha(j) = y.stable_mineral;
  l.sol_orgp(1, j) = pools.humus_organic;
  l.sol_fop(1, j) = pools.fresh_organic;
  l.fertilizer_organic_p(1, j) = pools.fertilizer_organic;
  l.active_mineral_p(1, j) = pools.active_mineral;
  l.stable_mineral_p(1, j) = pools.stable_mineral;
}

void add_subsurface_flow_sediment_loads(ModelState& s, std::int32_t j) {
  hru_state& h = s.hru_state;
  const FromOne jj{j};
  // Each load is set once and read by no other, so it is cleared of a value
  // below 0 as soon as it is worked out.
  const auto cleared = [](double load) { return load < 0 ? 0.0 : load; };
  const double flow_mm = h.GW_Q(jj) + h.LATQGEN(jj);
  // One mm over 1 km2 is 1000 m3, so the product is in tonnes for a concentration in g/L: 2 km2, 5
  // mm and 0.1 g/L add 1 t.
  const double added_t = h.area_km2(jj) * flow_mm * h.flow_sediment_conc(jj);
  h.sediment_yield_sand_t(jj) =
      cleared(h.sediment_yield_sand_t(jj) + h.sed_frac_sand(jj) * added_t);
  h.sediment_yield_silt_t(jj) =
      cleared(h.sediment_yield_silt_t(jj) + h.sed_frac_silt(jj) * added_t);
  h.sediment_yield_clay_t(jj) =
      cleared(h.sediment_yield_clay_t(jj) + h.sed_frac_clay(jj) * added_t);
  h.sediment_yield_small_aggregate_t(jj) =
      cleared(h.sediment_yield_small_aggregate_t(jj) + h.sed_frac_small_agg(jj) * added_t);
  h.sediment_yield_large_aggregate_t(jj) =
      cleared(h.sediment_yield_large_aggregate_t(jj) + h.sed_frac_large_agg(jj) * added_t);
  // The factor acts on the surface yield and the added load together, so the load has to be added
  // first.
  h.sediment_yield_t(jj) =
      cleared((h.sediment_yield_t(jj) + added_t) * h.practice_subsurface_sediment_factor(jj));
  // A sub-daily run takes its sediment yield from the steps: the flows'
  // sediment is spread evenly over them and the factor acts on each.
  const std::int32_t n = s.model_dimensions.steps_per_day;
  if (s.basin_parameters.rainfall_runoff_routing_option != 0 && n > 0) {
    const double factor = h.practice_subsurface_sediment_factor(jj);
    Table<double, 2>& step_sediment = s.hru_substep.sediment_t;
    Table<double, 1>& washed_off = s.hru_work.washoff_solids_by_step;
    for (std::int32_t k = 1; k <= n; ++k) {
      // With 1.2 t over 24 steps each step gains 0.05 t before the factor.
      step_sediment(j, k) = cleared((step_sediment(j, k) + added_t / n) * factor);
      washed_off(k) = cleared(washed_off(k) * factor);
    }
  }
  // One mm at 1 mg/L carries 0.01 kg/ha, so 20 mm at 0.5 mg/L add 0.1 kg/ha.
  const double g = flow_mm * 0.01;
  h.ORGP(jj) = cleared((g * h.groundwater_organic_p_mg_l(jj) + h.ORGP(jj)) *
                       h.practice_subsurface_organic_p_factor(jj));
  h.ORGN(jj) = cleared((h.groundwater_organic_n_mg_l(jj) * g + h.ORGN(jj)) *
                       h.practice_subsurface_organic_n_factor(jj));
}

}  // namespace velk
