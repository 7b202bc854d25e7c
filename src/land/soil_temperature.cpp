#include "land/soil_temperature.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/double_memo.h"
#include "core/single.h"
#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/hru_table_rules.h"
#include "model/model_state.h"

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
constexpr double per_latent_heat = 1.0 / latent_heat;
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

// (1 - reduction)^width of frozen interval m. The reduction and the grid are
// fixed for the run, so each interval keeps its last value and the
// arguments it came from.
double frozen_interval_factor(int m, double reduction, double width) {
  struct Entry {
    double reduction = 0;
    double width = 0;
    double value = 0;
    bool known = false;
  };
  thread_local std::array<Entry, nodes + 1> kept{};
  Entry& e = kept[static_cast<std::size_t>(m)];
  if (!e.known ||
      std::bit_cast<std::uint64_t>(e.reduction) != std::bit_cast<std::uint64_t>(reduction) ||
      std::bit_cast<std::uint64_t>(e.width) != std::bit_cast<std::uint64_t>(width)) {
    e = {reduction, width, std::pow(1 - reduction, width), true};
  }
  return e.value;
}

}  // namespace

SoilThermalProperties soil_thermal_properties(const SoilLayerThermalInputs& in) {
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
    // A dry or pore-less layer takes the dry conductivity.
    const double filled = p > 0 ? (water + ice) / p : 0;
    kersten = filled > 0 ? 1 + std::log10(filled) : 0;
  } else {
    saturated = std::pow(single(2505.6f), 1 - p) * std::pow(single(1900.8f), ice) *
                std::pow(single(492.48f), p - ice);
    kersten = p > 0 ? (water + ice) / p : 0;
  }
  out.conductivity = (dry + (saturated - dry) * std::max(0.0, kersten)) * in.conductivity_factor;
  return out;
}

void solve_tridiagonal(std::span<const double> sub, std::span<double> diag,
                       std::span<const double> super, std::span<double> rhs,
                       std::span<double> solution) {
  const std::size_t n = diag.size();
  for (std::size_t r = 1; r < n; ++r) {
    if (diag[r - 1] == 0) continue;
    const double f = sub[r] / diag[r - 1];
    diag[r] -= f * super[r - 1];
    rhs[r] -= f * rhs[r - 1];
  }
  for (std::size_t k = n; k-- > 0;) {
    const double above = k + 1 < n ? super[k] * solution[k + 1] : 0;
    // A row without heat capacity or conductance keeps its value.
    if (diag[k] != 0) solution[k] = (rhs[k] - above) / diag[k];
  }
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
  const soil_heat_grid& grid = s.soil_heat_grid;
  hru_work& work = s.hru_work;
  const std::int32_t n = h.layer_count(j);
  const double air = h.TMP_AV(j);
  // This HRU's rows, from layer 1 and node 1 (layer l at l - 1, node m at m - 1).
  const bool layered = n >= 1;
  double* layer_water = layered ? &ly.sol_st(1, j) : nullptr;
  double* layer_ice = layered ? &ly.ice_mm(1, j) : nullptr;
  double* node_temperature = &nd.vsol_tmp(1, j);
  double* node_ice = &nd.ice_mm(1, j);
  const double* width = &grid.node_width(1);
  const double* boundary = &grid.node_boundary(1);

  // 1. Snow pack.
  const SnowLayer snow = snow_layer(h.SNO(j), ft.snow_conductivity_factor);

  // 2. Layer properties, in work tables of which layers 1 .. n are written
  // before they are read.
  Table<double, 1>& k = work.soil_temperature_layer_conductivity;
  Table<double, 1>& c = work.soil_temperature_layer_heat_capacity;
  Table<double, 1>& total = work.soil_temperature_layer_water_mm;
  double* layer_k = layered ? &k(1) : nullptr;
  double* layer_c = layered ? &c(1) : nullptr;
  double* total_water = layered ? &total(1) : nullptr;
  for (std::int32_t l = 1; l <= n; ++l) {
    const SoilThermalProperties p = soil_thermal_properties({
        .thickness_mm = ly.thickness_mm(l, j),
        .water_mm = layer_water[l - 1],
        .ice_mm = layer_ice[l - 1],
        .bulk_density = ly.bulk_density(l, j),
        .organic_carbon_pct = ly.organic_carbon_pct(l, j),
        .porosity = ly.porosity(l, j),
        .conductivity_factor = ft.soil_conductivity_factor,
    });
    layer_k[l - 1] = p.conductivity;
    layer_c[l - 1] = p.heat_capacity;
  }
  if (ft.csv_output == 1) {
    const bool two_layers = n >= 2;
    s.hru_day.sol_ram1 = two_layers ? k(2) : 0;
    s.hru_day.sno_ram = snow.conductivity;
    s.hru_day.vch1 = two_layers ? c(2) : 0;
  }

  // 3. Interval properties. Each interval sums its layers from the top down,
  // walking the packed list of the node weights that carry weight (or, when
  // the weights are not packed, every layer's weight).
  const bool packed = !nd.packed_layer_count.empty() && nd.packed_layer_count(j) == n;
  NodeValues conductance, cn, cm, water;
  {
    const std::int32_t* starts = packed ? &nd.node_list_start(1, j) : nullptr;
    const std::int32_t* list_layers = packed ? &nd.node_list_layer(1, j) : nullptr;
    const double* list_shares = packed ? &nd.node_list_share(1, j) : nullptr;
    for (int m = 1; m <= nodes; ++m) {
      double shares = 0, resistance = 0, heat = 0, liquid = 0, frozen = 0;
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
        heat += share * layer_c[l - 1];
        liquid += share * layer_water[l - 1];
        frozen += share * layer_ice[l - 1];
      };
      if (packed) {
        for (std::int32_t e = starts[m - 1]; e < starts[m]; ++e)
          add(list_layers[e], list_shares[e]);
      } else {
        for (std::int32_t l = 1; l <= n; ++l) {
          const double share = nd.node_share(m, l, j);
          if (share != 0) add(l, share);  // most layers lie outside the interval
        }
      }
      const double kn = insulating || !(resistance > 0) ? 0 : shares / resistance;
      conductance[m] = kn / width[m - 1];
      cn[m] = heat;
      water[m] = liquid;
      node_ice[m - 1] = frozen;
    }
  }
  for (int m = 1; m < nodes; ++m) {
    const double dz = width[m - 1];
    const double dz_next = width[m];
    cm[m] = (cn[m] * dz + cn[m + 1] * dz_next) / (dz + dz_next);
  }
  for (std::int32_t l = 1; l <= n; ++l)
    total_water[l - 1] = layer_water[l - 1] + ice_density * layer_ice[l - 1];

  // 4. One implicit conduction step. Rows of the system are nodes first .. 20.
  auto z = [&](int m) { return boundary[m - 1]; };
  NodeValues old;
  for (int m = 1; m <= nodes; ++m) old[m] = node_temperature[m - 1];
  old[nodes + 1] = tb;
  const bool snowy = h.SNO(j) > 0;
  const int first = snowy ? 1 : 2;
  if (!snowy) old[1] = air;
  // Rows 0 .. rows - 1 of the system are written before the solve reads them.
  std::array<double, nodes> sub, diag, super, rhs, solution;
  sub[0] = 0;
  for (int m = first; m <= nodes; ++m) {
    const std::size_t r = static_cast<std::size_t>(m - first);
    solution[r] = old[m];
    if (m == 1) {
      const double a = (snow.depth_cm + z(2)) *
                       (width[0] * cn[1] + snow.depth_cm * snow.heat_capacity) /
                       ((width[0] + snow.depth_cm) * 2 * dt);
      const double ks = snow.conductance;
      diag[r] = w1 * (ks + conductance[1]) + a;
      super[r] = -w1 * conductance[1];
      rhs[r] = w1 * ks * air + w0 * (conductance[1] * old[2] + ks * air) +
               (a - w0 * (ks + conductance[1])) * old[1];
      continue;
    }
    const double a = cm[m - 1] * (z(m + 1) - z(m - 1)) / (2 * dt);
    const double k_above = conductance[m - 1];
    const double k_below = conductance[m];
    sub[r] = -w1 * k_above;
    diag[r] = w1 * (k_above + k_below) + a;
    super[r] = m < nodes ? -w1 * k_below : 0;
    const double below_old = m < nodes ? k_below * old[m + 1] : 0;
    rhs[r] = w0 * (k_above * old[m - 1] + below_old) + (a - w0 * (k_above + k_below)) * old[m];
    if (m == nodes) rhs[r] += (w0 + w1) * k_below * tb;
    // Node 1 of a snow-free day holds the air temperature.
    if (m == 2 && !snowy) rhs[r] += w1 * k_above * air;
  }
  const std::size_t rows = static_cast<std::size_t>(nodes - first + 1);
  solve_tridiagonal(std::span(sub).first(rows), std::span(diag).first(rows),
                    std::span(super).first(rows), std::span(rhs).first(rows),
                    std::span(solution).first(rows));
  NodeValues now;
  now[1] = air;
  for (int m = first; m <= nodes; ++m) now[m] = solution[static_cast<std::size_t>(m - first)];
  now[nodes + 1] = tb;
  for (int m = 1; m <= nodes; ++m) node_temperature[m - 1] = now[m];
  h.sno_tmp(j) = snowy ? (now[1] + air) * 0.5 : air;

  // 5, 6. Interval temperatures, then freezing and thawing.
  NodeValues tm;
  for (int m = 1; m <= nodes; ++m) {
    tm[m] = (now[m] + now[m + 1]) * 0.5;
    const double heat = width[m - 1] * cn[m];
    const double ice = node_ice[m - 1];
    double d_water = 0, d_ice = 0, d_temp = 0;
    if (water[m] > 0 && !(tm[m] > 0)) {
      const double deficit = heat * -tm[m];
      const double latent = latent_heat * water[m];
      if (deficit >= latent) {
        d_ice = water[m] * per_ice_density;
        d_water = -water[m];
        d_temp = latent / heat;
      } else {
        d_ice = deficit * per_ice_latent_heat;
        d_water = -deficit * per_latent_heat;
        d_temp = -tm[m];
      }
    } else if (ice > 0 && tm[m] > 0) {
      const double surplus = heat * tm[m];
      const double latent = ice * ice_latent_heat;
      if (surplus >= latent) {
        d_ice = -ice;
        d_water = ice_density * ice;
        d_temp = -latent / heat;
      } else {
        d_ice = -surplus * per_ice_latent_heat;
        d_water = surplus * per_latent_heat;
        d_temp = -tm[m];
      }
    }
    water[m] += d_water;
    node_ice[m - 1] += d_ice;
    tm[m] += d_temp;
  }

  // 7. Back to the layers, each keeping its total water; the layers below
  // the profile are emptied.
  for (std::int64_t l = std::max<std::int64_t>(1, n + 1); l <= ly.sol_st.extent(0); ++l) {
    ly.sol_st(l, j) = 0;
    ly.ice_mm(l, j) = 0;
    ly.temperature_c(l, j) = 0;
  }
  const std::int32_t* layer_starts = packed ? &nd.layer_list_start(1, j) : nullptr;
  const std::int32_t* list_nodes = packed ? &nd.layer_list_node(1, j) : nullptr;
  const double* list_shares = packed ? &nd.layer_list_share(1, j) : nullptr;
  for (std::int32_t l = 1; l <= n; ++l) {
    double temperature = 0, ice = 0;
    if (packed) {
      for (std::int32_t e = layer_starts[l - 1]; e < layer_starts[l]; ++e) {
        const double share = list_shares[e];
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
    ly.temperature_c(l, j) = temperature;
    layer_ice[l - 1] = ice;
    layer_water[l - 1] = total_water[l - 1] - ice_density * ice;
    if (layer_water[l - 1] < 0) {
      layer_water[l - 1] = 0;
      layer_ice[l - 1] = total_water[l - 1] * per_ice_density;
    }
    if (layer_ice[l - 1] < 0) {
      layer_ice[l - 1] = 0;
      layer_water[l - 1] = total_water[l - 1];
    }
  }

  // 8. The snow pack is never warmer than 0.
  if (h.sno_tmp(j) > 0) h.sno_tmp(j) = 0;

  // 9. Frozen-soil factor on the conductivity from the ice of the top metre.
  // The fifth value of the parameter file is held as node_spacing_base.
  const double reduction = ft.node_spacing_base;
  double factor = 1;
  for (int m = 1; m <= frozen_factor_intervals; ++m) {
    double f = node_ice[m - 1] > 0 ? frozen_interval_factor(m, reduction, width[m - 1]) : 1.0;
    factor *= std::min(f, 1.0);
  }
  h.IR(j) = std::min(1.0, factor);

  // 10. Profile totals.
  double liquid = 0, ice_water = 0;
  for (std::int32_t l = 1; l <= n; ++l) {
    liquid += layer_water[l - 1];
    ice_water += ice_density * layer_ice[l - 1];
  }
  h.sol_sw(j) = liquid;
  h.sol_ice(j) = ice_water;
  h.profile_water_with_ice_mm(j) = liquid + ice_water;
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
