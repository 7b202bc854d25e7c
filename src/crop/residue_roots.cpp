/*
 * Spreads root mass over the soil layers of an HRU and splits added residue between the litter
 * pools of one layer. distribute_root_mass takes shares from root_share down to the root depth and
 * scales them to sum to 1. split_residue_into_litter adds to the pools, so repeated calls
 * accumulate. The casts to single precision shape the results: moving or dropping one changes the
 * numbers.
 */
#include "crop/residue_roots.h"

#include <algorithm>
#include <cmath>

#include "core/single.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

double to_single(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// exp(min(20, -11.7 x)), the product rounded to single precision and the
// exponential taken in single precision.
double root_decay(double x) {
  const float product = static_cast<float>(-single(11.7f) * x);
  return static_cast<double>(std::exp(std::min(20.0f, product)));
}

}  // namespace

// Shares of adjoining intervals add up, apart from rounding, because both terms are differences of
// end values. The leading factor brings the range 0 to 1 to about 1; the top tenth alone gets
// about 0.58.
double root_share(double x1, double x2) {
  const double e1 = root_decay(x1);
  const double e2 = root_decay(x2);
  const double decay_term = to_single(single(0.0982906f) * (e1 - e2));
  return 8.313242739214637 * (single(0.022f) * (x2 - x1) + decay_term);
}

void distribute_root_mass(ModelState& s, std::int32_t j) {
  Table<double, 1>& fraction = s.hru_work.root_fraction_by_layer;
  const double depth = s.hru_state.root_depth_mm(j);
  if (depth < single(0.000001f)) {
    fraction(1) = 1;
    return;
  }
  fraction.fill(0);
  const std::int32_t n = s.hru_state.layer_count(j);
  double reached = 0;
  double given = 0;
  std::int32_t last = 0;
  for (std::int32_t l = 1; l <= n; ++l) {
    const double bottom = s.hru_layer_state.depth_mm(l, j);
    const double thickness = l == 1 ? bottom : bottom - s.hru_layer_state.depth_mm(l - 1, j);
    reached += thickness;
    const double d = reached < depth ? reached : depth;
    const double g = root_share((d - thickness) / depth, d / depth);
    // The deepest rooted layer counts with its full thickness, so its share can overlap those
    // above and is cut to what is left. With root depth 100 and layers 10 and 300 mm thick, layer
    // 1 gets 0.58 and layer 2 (x1 = -2) the remaining 0.42.
    if (g + given > 1) {
      fraction(l) = static_cast<double>(1.0f - static_cast<float>(given));
      given = 1;
    } else {
      fraction(l) = g;
      given += g;
    }
    last = l;
    if (d >= depth) break;
  }
  // With no layers the sum is 0 and the division must not run. Otherwise it lifts the sum to 1
  // when the soil ends above the root depth.
  if (given <= 0) return;
  for (std::int32_t l = 1; l <= last; ++l) fraction(l) /= given;
}

double root_split_mineral_share(std::int32_t layer) {
  return layer == 1 ? 0.05 : 0.1;
}

void split_residue_into_litter(ModelState& s, std::int32_t j, const LitterSplit& split) {
  hru_layer_state& L = s.hru_layer_state;
  const std::int32_t l = split.layer;
  const double m = split.mass_kg_ha;
  const double n = split.nitrogen_kg_ha;
  const double p = s.hru_state.phuacc(j);
  const double eps = single(0.00001f);
  const double curve = p + std::exp(split.lignin_curve_a * p + split.lignin_curve_b);
  double lignin = curve > 0 ? single(0.1f) * m * p / curve : 0;
  if (split.all_single) lignin = to_single(lignin);
  double ratio = lignin / (n + eps);
  double metabolic;
  const double lignin_limit = split.all_single ? single(0.8f) : 0.8;
  double lignin_fraction = split.lignin_fraction_per_tonne
                               ? std::min(lignin_limit, lignin * 0.001 / (m * 0.001 + eps))
                               : std::min(lignin_limit, lignin / (m + eps));
  if (split.single_precision) {
    ratio = to_single(ratio);
    metabolic = static_cast<double>(0.85f - 0.018f * static_cast<float>(ratio));
    lignin_fraction = to_single(lignin_fraction);
  } else {
    metabolic = single(0.85f) - single(0.018f) * ratio;
  }
  // For mass 1000, nitrogen 10 and p = 1 with the constants of the header, lignin is 99, the ratio
  // 9.9 and the metabolic share 0.67.
  if (metabolic < single(0.01f)) {
    metabolic = single(0.01f);
  } else {
    metabolic = std::min(metabolic, single(0.7f));
  }
  if (split.single_precision) metabolic = to_single(metabolic);

  const double c = single(0.42f);
  const double lignin_base = split.lignin_of_structural_share ? (1 - metabolic) * m : m;
  L.sol_LM(l, j) += metabolic * m;
  L.sol_LS(l, j) += (1 - metabolic) * m;
  L.structural_lignin(l, j) += lignin_fraction * lignin_base;
  L.sol_LSC(l, j) += c * (1 - metabolic) * m;
  L.structural_lignin_c(l, j) += c * lignin_fraction * lignin_base;
  L.structural_nonlignin_c(l, j) = L.sol_LSC(l, j) - L.structural_lignin_c(l, j);

  const double q = to_single(split.mineral_n_share);
  // Reads the mineral nitrogen before the last lines reduce it, so the litter gains what the soil
  // loses.
  double available = n + q * (L.sol_no3(l, j) + L.nh4_kg_ha(l, j));
  if (split.all_single) available = to_single(available);
  // One part nitrogen to 150 parts carbon: 328 kg of structural litter hold 138 kg carbon and need
  // 0.92 kg nitrogen.
  const double structural_need = c * (1 - metabolic) * m * 0.006666666666666667;
  const double tiny = static_cast<double>(1e-25f);
  if (available >= structural_need) {
    L.sol_LSN(l, j) += structural_need;
    L.sol_LMN(l, j) += available + tiny - structural_need;
  } else {
    L.sol_LSN(l, j) += available;
    L.sol_LMN(l, j) += tiny;
  }
  L.sol_LMC(l, j) += c * metabolic * m;
  const double kept = split.all_single ? static_cast<double>(1.0f - static_cast<float>(q)) : 1 - q;
  L.sol_no3(l, j) *= kept;
  L.nh4_kg_ha(l, j) *= kept;
}

}  // namespace velk
