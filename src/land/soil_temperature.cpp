#include "land/soil_temperature.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/double_memo.h"
#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/rules/hru_table_rules.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

constexpr int nodes = soil_temperature_node_count;
// Intervals of the frozen-soil factor: 0 to 100 cm.
constexpr int frozen_factor_intervals = 17;

// Density ratio of ice to water and the latent heat of freezing 1 mm of water, J/cm2.
constexpr double ice_density = single(0.917f);
constexpr double latent_heat = 33.4;
constexpr double per_ice_density = 1.0 / ice_density;
constexpr double ice_latent_heat = latent_heat * ice_density;
constexpr double per_ice_latent_heat = 1.0 / ice_latent_heat;
// Conductivity of W/(m K) in J/(cm day K).
constexpr double conductivity_units = 864;

// Per interval (index 1 .. 20; index 0 unused) or per node (1 .. 21).
using NodeValues = std::array<double, nodes + 2>;

struct SnowLayer {
  double depth_cm = 0;
  double heat_capacity = 0;  // J/(cm3 K)
  double conductivity = 0;   // J/(cm day K)
  double conductance = 0;    // J/(cm2 day K)
};

SnowLayer snow_layer(double snow_mm, double conductivity_factor) {
  SnowLayer snow;
  if (!(snow_mm > 0)) return snow;
  snow.depth_cm = single(0.3982f) * snow_mm;
  const double density = 0.1 * snow_mm / snow.depth_cm;
  snow.conductivity = ((single(3.233f) * density - single(1.01f)) * density * conductivity_units +
                       single(0.138f) * conductivity_units) *
                      conductivity_factor;
  snow.conductance = snow.depth_cm > 0 ? snow.conductivity / snow.depth_cm : 0;
  snow.heat_capacity = single(2.085f) * density;
  return snow;
}

// The saturated conductivity of unfrozen soil of porosity p. A layer keeps
// its porosity from day to day, so the value is kept for the porosities
// last seen (keyed by their bits: a hit returns exactly what the powers
// give).
double unfrozen_saturated_conductivity(double p) {
  thread_local DoubleMemo kept;
  return kept(
      p, [](double x) { return std::pow(single(2505.6f), 1 - x) * std::pow(single(492.48f), x); });
}

// The solids' factor of the saturated conductivity of frozen soil of
// porosity p, kept like the unfrozen one.
double frozen_solids_conductivity(double p) {
  thread_local DoubleMemo kept;
  return kept(p, [](double x) { return std::pow(single(2505.6f), 1 - x); });
}

// The grid, per interval m (index m = 1 .. 20): its width and the depth of
// its bottom node (index 0: the surface), cm.
constexpr NodeValues interval_width = [] {
  NodeValues w{};
  for (int m = 1; m <= nodes; ++m) {
    const double above = m == 1 ? 0 : soil_temperature_node_depths_cm[m - 2];
    w[m] = soil_temperature_node_depths_cm[m - 1] - above;
  }
  return w;
}();
constexpr NodeValues node_bottom = [] {
  NodeValues d{};
  for (int m = 1; m <= nodes; ++m) d[m] = soil_temperature_node_depths_cm[m - 1];
  return d;
}();
// Per row m (2 .. 20): the widths of its two intervals, which is also the
// distance between the nodes above and below it.
constexpr NodeValues node_span = [] {
  NodeValues d{};
  for (int m = 2; m <= nodes; ++m) d[m] = interval_width[m - 1] + interval_width[m];
  return d;
}();
static_assert([] {
  for (int m = 2; m <= nodes; ++m) {
    if (node_span[m] != node_bottom[m] - node_bottom[m - 2]) return false;
  }
  return true;
}());

// Intervals 1 .. 17 (the top metre), by bit.
constexpr std::uint32_t top_metre_intervals = ((1U << (frozen_factor_intervals + 1)) - 1) & ~1U;

// min(1, (1 - reduction)^width) of each interval m of the top metre (index
// m). The reduction is fixed for the run, so the values are kept for the
// reduction last seen.
const std::array<double, frozen_factor_intervals + 1>& frozen_interval_factors(double reduction) {
  struct Kept {
    std::uint64_t reduction = 0;
    bool known = false;
    std::array<double, frozen_factor_intervals + 1> factor{};
  };
  thread_local Kept kept;
  const auto bits = std::bit_cast<std::uint64_t>(reduction);
  if (!kept.known || kept.reduction != bits) {
    for (int m = 1; m <= frozen_factor_intervals; ++m) {
      kept.factor[static_cast<std::size_t>(m)] =
          std::min(std::pow(1 - reduction, interval_width[m]), 1.0);
    }
    kept.reduction = bits;
    kept.known = true;
  }
  return kept.factor;
}

// Two doubles handled at once, lane by lane (each lane rounds as the lone
// operation would), and the lanes' comparison masks.
using Pair = double __attribute__((vector_size(16)));
using PairMask = std::int64_t __attribute__((vector_size(16)));

inline Pair load_pair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store_pair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }
inline Pair both(double x) { return Pair{x, x}; }
// Bit 0 set when lane 0's mask is, bit 1 for lane 1.
inline std::uint32_t lane_bits(PairMask mask) {
#ifdef __SSE2__
  return static_cast<std::uint32_t>(_mm_movemask_pd(reinterpret_cast<__m128d>(mask)));
#else
  return (mask[0] != 0 ? 1U : 0U) | (mask[1] != 0 ? 2U : 0U);
#endif
}

// The layer properties, inlined into the daily step's layer loop.
[[gnu::always_inline]] inline SoilThermalProperties thermal_properties(
    const SoilLayerThermalInputs& in) {
  const double thickness = in.thickness_mm;
  const double ice = thickness > 0 ? in.ice_mm / thickness : 0;
  const double water = thickness > 0 ? in.water_mm / thickness : 0;
  const double solids = in.bulk_density * (1.0 / single(2.65f));
  const double organic = 0.01 * in.organic_carbon_pct * solids;
  const double mineral = solids - organic;
  SoilThermalProperties out;
  out.heat_capacity = single(1.9f) * ice + 0.025 * in.organic_carbon_pct * solids + 2.0 * mineral +
                      single(4.2f) * water;
  const double dry_denominator = 2700 - 947 * in.bulk_density;
  const double dry =
      dry_denominator > 0
          ? (116640 * in.bulk_density + single(64.7f) * conductivity_units) / dry_denominator
          : 0;
  const double p = in.porosity;
  double saturated = 0;
  double kersten = 0;
  if (!(in.ice_mm > 0)) {
    saturated = unfrozen_saturated_conductivity(p);
    // A dry or pore-less layer takes the dry conductivity, and so does one
    // whose pores are filled to less than a tenth: its Kersten number,
    // 1 + log10 of at most 0.0999, lies below -0.0004 and is clipped to 0.
    const double filled = p > 0 ? (water + ice) / p : 0;
    kersten = filled >= 0.0999 ? 1 + std::log10(filled) : 0;
  } else {
    saturated = frozen_solids_conductivity(p) * std::pow(single(1900.8f), ice) *
                std::pow(single(492.48f), p - ice);
    kersten = p > 0 ? (water + ice) / p : 0;
  }
  out.conductivity = (dry + (saturated - dry) * std::max(0.0, kersten)) * in.conductivity_factor;
  return out;
}

}  // namespace

SoilThermalProperties soil_thermal_properties(const SoilLayerThermalInputs& in) {
  return thermal_properties(in);
}

void simulate_soil_temperature_freeze_thaw(ModelState& s, std::int32_t j) {
  freeze_thaw_parameters& ft = s.freeze_thaw_parameters;
  ft.bottom_boundary_temp = single(8.05f);
  const double tb = ft.bottom_boundary_temp;
  const double w1 = ft.new_step_weight;
  const double w0 = ft.old_step_weight;
  const double dt = ft.solver_step_scale;
  hru_state& h = s.hru_state;
  hru_layer_state& ly = s.hru_layer_state;
  hru_soil_temperature_node& nd = s.hru_soil_temperature_node;
  hru_work& work = s.hru_work;
  // The HRU and the first element of a table indexed from 1, reached without
  // the tables' lower bounds.
  const FromOne hru{j};
  constexpr FromOne first{1};
  const std::int32_t n = h.layer_count(hru);
  const double air = h.TMP_AV(hru);
  const double snow_mm = h.SNO(hru);
  // This HRU's rows, from layer 1 and node 1 (layer l at l - 1, node m at m - 1).
  const bool layered = n >= 1;
  double* layer_water = layered ? &ly.sol_st(first, hru) : nullptr;
  double* layer_ice = layered ? &ly.ice_mm(first, hru) : nullptr;
  double* layer_temperature = layered ? &ly.temperature_c(first, hru) : nullptr;
  const double* layer_thickness = layered ? &ly.thickness_mm(first, hru) : nullptr;
  const double* layer_density = layered ? &ly.bulk_density(first, hru) : nullptr;
  const double* layer_carbon = layered ? &ly.organic_carbon_pct(first, hru) : nullptr;
  const double* layer_porosity = layered ? &ly.porosity(first, hru) : nullptr;
  double* node_temperature = &nd.vsol_tmp(first, hru);
  double* node_ice = &nd.ice_mm(first, hru);

  // 1. Snow pack.
  const SnowLayer snow = snow_layer(snow_mm, ft.snow_conductivity_factor);

  // 2. Layer properties, in work tables of which layers 1 .. n are written
  // before they are read, and each layer's liquid water plus ice water.
  double* layer_k = layered ? &work.soil_temperature_layer_conductivity(first) : nullptr;
  double* layer_c = layered ? &work.soil_temperature_layer_heat_capacity(first) : nullptr;
  double* total_water = layered ? &work.soil_temperature_layer_water_mm(first) : nullptr;
  const double conductivity_factor = ft.soil_conductivity_factor;
  for (std::int32_t l = 0; l < n; ++l) {
    const SoilThermalProperties p = thermal_properties({
        .thickness_mm = layer_thickness[l],
        .water_mm = layer_water[l],
        .ice_mm = layer_ice[l],
        .bulk_density = layer_density[l],
        .organic_carbon_pct = layer_carbon[l],
        .porosity = layer_porosity[l],
        .conductivity_factor = conductivity_factor,
    });
    layer_k[l] = p.conductivity;
    layer_c[l] = p.heat_capacity;
    total_water[l] = layer_water[l] + ice_density * layer_ice[l];
  }
  if (ft.csv_output == 1) {
    const bool two_layers = n >= 2;
    s.hru_day.sol_ram1 = two_layers ? layer_k[1] : 0;
    s.hru_day.sno_ram = snow.conductivity;
    s.hru_day.vch1 = two_layers ? layer_c[1] : 0;
  }

  // 3, 4. Interval properties and one implicit conduction step. Each
  // interval sums its layers from the top down, walking the packed list of
  // the node weights that carry weight (or, when the weights are not packed,
  // every layer's weight); a node whose packed weights repeat those of the
  // node above takes its sums. The rows of the system are nodes first .. 20
  // (node 1 holds the air temperature on a snow-free day): the parts of a
  // row that need no other row are formed two rows at once, then each row is
  // eliminated against the row above and the back substitution solves the
  // system from the bottom.
  const bool packed = !nd.packed_layer_count.empty() && nd.packed_layer_count(hru) == n;
  const std::int32_t* starts = packed ? &nd.node_list_start(first, hru) : nullptr;
  const std::int32_t* list_layers = packed ? &nd.node_list_layer(first, hru) : nullptr;
  const double* node_list_shares = packed ? &nd.node_list_share(first, hru) : nullptr;
  // Unpacked weights repeat nothing.
  static constexpr std::array<std::int32_t, nodes> no_repeats{};
  const std::int32_t* repeats = packed ? &nd.node_list_repeats(first, hru) : no_repeats.data();
  const bool snowy = snow_mm > 0;
  // Per interval m (index m): the sums of its layers' conductivity, heat
  // capacity and liquid water (its ice goes to node_ice); its conductance
  // and heat, which is its width times its heat capacity. Per row m: the
  // coefficients diag, super and rhs. t holds the node temperatures, node m
  // at m, and the bottom boundary at 21.
  alignas(16) NodeValues kn_of, cn_of, liquid_of, conductance, heat, diag, super, rhs, t;
  for (int m = 1; m <= nodes; ++m) t[m] = node_temperature[m - 1];
  t[nodes + 1] = tb;
  if (!snowy) t[1] = air;
  const double two_dt = 2 * dt;
  double kn = 0, cn = 0, liquid = 0, frozen = 0;
#pragma GCC unroll 20
  for (int m = 1; m <= nodes; ++m) {
    if (repeats[m - 1] == 0) {
      double shares = 0, resistance = 0;
      cn = 0, liquid = 0, frozen = 0;
      bool insulating = false;
      const auto add = [&](std::int32_t l, double share) {
        const double kl = layer_k[l - 1];
        if (share > 0) {
          shares += share;
          if (kl > 0) {
            resistance += share / kl;
          } else {
            insulating = true;
          }
        }
        cn += share * layer_c[l - 1];
        liquid += share * layer_water[l - 1];
        frozen += share * layer_ice[l - 1];
      };
      if (packed) {
        for (std::int32_t e = starts[m - 1]; e < starts[m]; ++e)
          add(list_layers[e], node_list_shares[e]);
      } else {
        for (std::int32_t l = 1; l <= n; ++l) {
          const double share = nd.node_share(m, l, j);
          if (share != 0) add(l, share);  // most layers lie outside the interval
        }
      }
      kn = insulating || !(resistance > 0) ? 0 : shares / resistance;
    }
    kn_of[m] = kn;
    cn_of[m] = cn;
    liquid_of[m] = liquid;
    node_ice[m - 1] = frozen;
  }
#pragma GCC unroll 10
  for (int m = 1; m <= nodes; m += 2) {
    const Pair dz = load_pair(&interval_width[m]);
    store_pair(&conductance[m], load_pair(&kn_of[m]) / dz);
    store_pair(&heat[m], load_pair(&cn_of[m]) * dz);
  }
  if (snowy) {
    const double dz = interval_width[1];
    const double a = (snow.depth_cm + node_bottom[1]) *
                     (dz * cn_of[1] + snow.depth_cm * snow.heat_capacity) /
                     ((dz + snow.depth_cm) * 2 * dt);
    const double ks = snow.conductance;
    const double k_below = conductance[1];
    diag[1] = w1 * (ks + k_below) + a;
    super[1] = -w1 * k_below;
    rhs[1] = w1 * ks * air + w0 * (k_below * t[2] + ks * air) + (a - w0 * (ks + k_below)) * t[1];
  } else {
    // Snow-free, row 1 holds the air and is not solved: it couples to nothing.
    super[1] = 0;
  }
  // Rows 2 .. 19, two at once: node m lies between intervals m - 1 (above)
  // and m; its heat capacity is theirs over the two widths.
  const Pair w0s = both(w0), w1s = both(w1);
#pragma GCC unroll 9
  for (int m = 2; m < nodes; m += 2) {
    const Pair span = load_pair(&node_span[m]);
    const Pair cm = (load_pair(&heat[m - 1]) + load_pair(&heat[m])) / span;
    const Pair a = cm * span / both(two_dt);
    const Pair k_above = load_pair(&conductance[m - 1]);
    const Pair k_below = load_pair(&conductance[m]);
    const Pair k_sum = k_above + k_below;
    store_pair(&diag[m], w1s * k_sum + a);
    store_pair(&rhs[m], w0s * (k_above * load_pair(&t[m - 1]) + k_below * load_pair(&t[m + 1])) +
                            (a - w0s * k_sum) * load_pair(&t[m]));
    store_pair(&super[m], both(-w1) * k_below);
  }
  {
    // Row 20 meets the bottom boundary.
    const double cm = (heat[nodes - 1] + heat[nodes]) / node_span[nodes];
    const double a = cm * node_span[nodes] / two_dt;
    const double k_above = conductance[nodes - 1];
    const double k_below = conductance[nodes];
    diag[nodes] = w1 * (k_above + k_below) + a;
    rhs[nodes] = w0 * (k_above * t[nodes - 1] + 0.0) + (a - w0 * (k_above + k_below)) * t[nodes];
    rhs[nodes] += (w0 + w1) * k_below * tb;
    super[nodes] = 0;
  }
  // Row 2 takes the air on a snow-free day, and row 1 under snow. A row m
  // is eliminated against row m - 1 by the factor -w1 k_above / diag of
  // m - 1, and -w1 k_above is the super of row m - 1.
  if (!snowy) {
    rhs[2] += w1 * conductance[1] * air;
  } else if (diag[1] != 0) {
    const double f = super[1] / diag[1];
    diag[2] -= f * super[1];
    rhs[2] -= f * rhs[1];
  }
  // Rows 3 .. 20 are eliminated as if no row above had a diag of 0, into
  // the copies solved_diag and solved_rhs: when none has, each row took the
  // values the rule gives it, and the back substitution solves every row.
  // Else the rule runs again from the rows as assembled: a row below one
  // whose diag is 0 is not eliminated, and a row whose diag is 0 keeps its
  // node's value.
  alignas(16) NodeValues solved_diag, solved_rhs;
  solved_diag[2] = diag[2];
  solved_rhs[2] = rhs[2];
#pragma GCC unroll 18
  for (int m = 3; m <= nodes; ++m) {
    const double f = super[m - 1] / solved_diag[m - 1];
    solved_diag[m] = diag[m] - f * super[m - 1];
    solved_rhs[m] = rhs[m] - f * solved_rhs[m - 1];
  }
  solved_diag[nodes + 1] = 1;
  std::uint32_t zero_rows = 0;
#pragma GCC unroll 10
  for (int m = 2; m <= nodes; m += 2) {
    zero_rows |= lane_bits(load_pair(&solved_diag[m]) == both(0.0));
  }
  if (zero_rows == 0) [[likely]] {
    t[nodes] = solved_rhs[nodes] / solved_diag[nodes];
#pragma GCC unroll 18
    for (int m = nodes - 1; m >= 2; --m) {
      t[m] = (solved_rhs[m] - super[m] * t[m + 1]) / solved_diag[m];
    }
  } else {
    for (int m = 3; m <= nodes; ++m) {
      if (diag[m - 1] != 0) {
        const double f = super[m - 1] / diag[m - 1];
        diag[m] -= f * super[m - 1];
        rhs[m] -= f * rhs[m - 1];
      }
    }
    if (diag[nodes] != 0) t[nodes] = rhs[nodes] / diag[nodes];
    for (int m = nodes - 1; m >= 2; --m) {
      if (diag[m] != 0) t[m] = (rhs[m] - super[m] * t[m + 1]) / diag[m];
    }
  }
  if (snowy && diag[1] != 0) t[1] = (rhs[1] - super[1] * t[2]) / diag[1];
#pragma GCC unroll 10
  for (int m = 1; m <= nodes; m += 2) store_pair(&node_temperature[m - 1], load_pair(&t[m]));

  // 5, 6. Each interval takes the mean temperature of its two nodes and
  // freezes or thaws. (9) The frozen-soil factor on the conductivity comes
  // from the ice of the top metre, interval by interval from the top: an
  // interval without ice leaves it as it is. The fifth value of the
  // parameter file is held as node_spacing_base. The intervals go two at
  // once: a pair in which neither freezes nor thaws keeps its ice.
  const double reduction = ft.node_spacing_base;
  alignas(16) NodeValues tm;
  // Intervals left with ice, by bit (interval m at bit m).
  std::uint32_t iced = 0;
  // Interval m of the given temperature. Its liquid water is not read after
  // the step, so only its ice and temperature are kept.
  const auto freeze_or_thaw = [&](int m, double temperature) {
    double ice = node_ice[m - 1];
    const double h_m = heat[m];
    const double w_m = liquid_of[m];
    if (w_m > 0 && !(temperature > 0)) {
      const double deficit = h_m * -temperature;
      const double latent = latent_heat * w_m;
      double d_ice = 0, d_temp = 0;
      if (deficit >= latent) {
        d_ice = w_m * per_ice_density;
        d_temp = latent / h_m;
      } else {
        d_ice = deficit * per_ice_latent_heat;
        d_temp = -temperature;
      }
      ice += d_ice;
      node_ice[m - 1] = ice;
      temperature += d_temp;
    } else if (ice > 0 && temperature > 0) {
      const double surplus = h_m * temperature;
      const double latent = ice * ice_latent_heat;
      double d_ice = 0, d_temp = 0;
      if (surplus >= latent) {
        d_ice = -ice;
        d_temp = -latent / h_m;
      } else {
        d_ice = -surplus * per_ice_latent_heat;
        d_temp = -temperature;
      }
      ice += d_ice;
      node_ice[m - 1] = ice;
      temperature += d_temp;
    }
    tm[m] = temperature;
    if (ice > 0) iced |= 1U << m;
  };
  const Pair zero = both(0.0);
  for (int m = 1; m <= nodes; m += 2) {
    const Pair temperature = (load_pair(&t[m]) + load_pair(&t[m + 1])) * both(0.5);
    const std::uint32_t warm = lane_bits(temperature > zero);
    const std::uint32_t with_ice = lane_bits(load_pair(&node_ice[m - 1]) > zero);
    const std::uint32_t wet = lane_bits(load_pair(&liquid_of[m]) > zero);
    if (((wet & ~warm) | (with_ice & warm)) != 0) {
      freeze_or_thaw(m, temperature[0]);
      freeze_or_thaw(m + 1, temperature[1]);
    } else {
      store_pair(&tm[m], temperature);
      iced |= with_ice << m;
    }
  }
  double snow_temperature = snowy ? (t[1] + air) * 0.5 : air;
  double factor = 1;
  iced &= top_metre_intervals;
  if (iced != 0) {
    const std::array<double, frozen_factor_intervals + 1>& interval_factor =
        frozen_interval_factors(reduction);
    for (std::uint32_t left = iced; left != 0; left &= left - 1) {
      factor *= interval_factor[static_cast<std::size_t>(std::countr_zero(left))];
    }
  }

  // 7. Back to the layers, each keeping its total water; the layers below
  // the profile are emptied. (10) The profile totals.
  // The few layers below the profile are stored one by one: a zero the
  // compiler cannot see keeps it from calling memset for each table.
  double none = 0;
  asm("" : "+m"(none));
  for (std::int64_t l = std::max<std::int64_t>(1, n + 1); l <= ly.sol_st.extent(0); ++l) {
    ly.sol_st(FromOne{l}, hru) = none;
    ly.ice_mm(FromOne{l}, hru) = none;
    ly.temperature_c(FromOne{l}, hru) = none;
  }
  const std::int32_t* layer_starts = packed ? &nd.layer_list_start(first, hru) : nullptr;
  const std::int32_t* list_nodes = packed ? &nd.layer_list_node(first, hru) : nullptr;
  const double* layer_list_shares = packed ? &nd.layer_list_share(first, hru) : nullptr;
  double profile_liquid = 0, profile_ice = 0;
  for (std::int32_t l = 1; l <= n; ++l) {
    double temperature = 0, ice = 0;
    if (packed) {
      for (std::int32_t e = layer_starts[l - 1]; e < layer_starts[l]; ++e) {
        const double share = layer_list_shares[e];
        const int m = list_nodes[e];
        temperature += share * tm[m];
        ice += share * node_ice[m - 1];
      }
    } else {
      for (int m = 1; m <= nodes; ++m) {
        const double share = nd.layer_share(m, l, j);
        if (share == 0) continue;
        temperature += share * tm[m];
        ice += share * node_ice[m - 1];
      }
    }
    layer_temperature[l - 1] = temperature;
    const double total = total_water[l - 1];
    double w = total - ice_density * ice;
    if (w < 0) {
      w = 0;
      ice = total * per_ice_density;
    }
    if (ice < 0) {
      ice = 0;
      w = total;
    }
    layer_water[l - 1] = w;
    layer_ice[l - 1] = ice;
    profile_liquid += w;
    profile_ice += ice_density * ice;
  }

  // 8. The snow pack is never warmer than 0.
  if (snow_temperature > 0) snow_temperature = 0;
  h.sno_tmp(hru) = snow_temperature;
  h.IR(hru) = std::min(1.0, factor);
  h.sol_sw(hru) = profile_liquid;
  h.sol_ice(hru) = profile_ice;
  h.profile_water_with_ice_mm(hru) = profile_liquid + profile_ice;
}

void write_soil_temperature_csv(ModelState& s, std::int32_t j) {
  static const Form temperature_form("(I4,A1,I4,A1,I4,A1,F6.1,20(A1,F6.1))");
  static const Form intermediate_form(
      "(I4,A1,I4,A1,I4,A1,E10.3,A1,E10.3,A1,F12.7,A1,E10.3,A1,F10.5)");
  const int year = s.simulation_clock.calendar_year;
  const int day = s.simulation_clock.day_of_year;
  auto v = [&](int m) { return s.hru_soil_temperature_node.vsol_tmp(m, j); };
  s.units.output(temperature_csv_unit)
      .write(temperature_form, {year,  ",",   day,   ",",   j,     ",",   s.hru_state.sno_tmp(j),
                                ",",   v(1),  ",",   v(2),  ",",   v(3),  ",",
                                v(4),  ",",   v(5),  ",",   v(6),  ",",   v(7),
                                ",",   v(8),  ",",   v(9),  ",",   v(10), ",",
                                v(11), ",",   v(12), ",",   v(13), ",",   v(14),
                                ",",   v(15), ",",   v(16), ",",   v(17), ",",
                                v(18), ",",   v(19), ",",   v(20)});
  s.units.output(intermediate_csv_unit)
      .write(intermediate_form,
             {year, ",", day, ",", j, ",", s.hru_day.sol_ram1, ",", s.hru_day.sno_ram, ",",
              s.hru_state.IR(j), ",", s.hru_day.vch1, ",", s.hru_state.sol_ice(j)});
}

}  // namespace velk
