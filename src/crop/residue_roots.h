// Root distribution over the soil layers and the split of a residue addition
// into the metabolic and structural litter pools of the litter carbon model.
#pragma once

#include <cstdint>

namespace velk {

struct ModelState;

// Fills hru_work.root_fraction_by_layer of HRU j from its root depth: the
// fractions sum to 1 from the surface down to the layer that holds the root
// depth (or the last layer).
void distribute_root_mass(ModelState& s, std::int32_t j);

// Relative root density of a layer between relative depths x1 and x2.
double root_share(double x1, double x2);

// How one residue addition is split.
struct LitterSplit {
  std::int32_t layer;
  double mass_kg_ha;
  double nitrogen_kg_ha;
  double mineral_n_share;           // share of the layer's nitrate and ammonium added
  bool lignin_of_structural_share;  // lignin counted on the structural share, else the whole
  bool lignin_fraction_per_tonne;   // G x 0.001 / (m x 0.001 + 1e-5), else G / (m + 1e-5)
  bool single_precision;            // r, K and LF rounded to single precision
  double lignin_curve_a;
  double lignin_curve_b;
  // The grazing variant: G and the available nitrogen A rounded to single
  // precision as well, the lignin limit 0.8 and the multiplier 1 - q single.
  bool all_single = false;
};

// Lignin curve constants of the harvest-and-kill residue, and of kill,
// harvest only and dormancy.
inline constexpr double harvest_kill_lignin_a = -12.19839655289218;
inline constexpr double harvest_kill_lignin_b = 7.603275739449749;
inline constexpr double kill_lignin_a = -12.198396495964452;
inline constexpr double kill_lignin_b = 7.603275682522021;

// Adds a residue to the litter pools of a layer of HRU j and moves the share of
// its mineral nitrogen into the litter nitrogen.
void split_residue_into_litter(ModelState& s, std::int32_t j, const LitterSplit& split);

// The mineral-nitrogen share of a root split: 0.05 in layer 1, 0.1 below.
double root_split_mineral_share(std::int32_t layer);

}  // namespace velk
