/*
 * Builds the fixed soil-temperature grid, weighs its nodes against the soil layers of an HRU and
 * packs the nonzero weights into lists; two small functions give pesticide sorption and amounts.
 * The grid must be set first, because the weights read node depths and widths from it. For one HRU
 * the dense weights are cleared, filled pair by pair and then packed, so the lists match the dense
 * tables only until those change again. Tables count from 1, spans and arrays from 0.
 */
#include "model/rules/hru_table_rules.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace velk {

// Node j lies between boundaries j and j + 1, so there is one boundary more than nodes. Node 5
// runs from 4 to 6 cm and is 2 cm wide.
void set_soil_heat_grid(soil_heat_grid& grid) {
  grid.node_boundary(1) = 0;
  for (int j = 1; j <= soil_temperature_node_count; ++j) {
    const double depth = soil_temperature_node_depths_cm[j - 1];
    const double above = j == 1 ? 0 : soil_temperature_node_depths_cm[j - 2];
    grid.node_depth(j) = depth;
    grid.node_width(j) = depth - above;
    grid.node_boundary(j + 1) = depth;
  }
}

// Both shares come from the overlap of node and layer, divided by T for the layer and by W for the
// node. A node from 40 to 60 mm and a layer from 50 to 150 mm overlap by 10 mm, giving 0.1 and
// 0.5. The order of the tests matters, as later ones rely on earlier cases being gone.
std::pair<double, double> soil_temperature_weight_pair(int i, int n, double v, double d, double W,
                                                       double e, double t, double T) {
  // Nodes wholly below the profile draw on the last layer but give nothing back to it. This must
  // precede the no-overlap test, which would return zeros for them.
  if (i == n && t <= v) return {0, 1};
  if (t <= v || d <= e) return {0, 0};
  if (v >= e && t >= d) return {W / T, 1};
  if (v >= e && t >= v) return {(t - v) / T, (t - v) / W};
  // The last layer also stands in for the part of the node below the profile, hence d - e and not
  // T.
  if (i == n && v <= e && t <= d) return {1, (d - e) / W};
  if (v <= e && t <= d) return {1, T / W};
  if (v <= e && d >= e) return {(d - e) / T, (d - e) / W};
  return {0, 0};
}

void pack_soil_temperature_weights(hru_soil_temperature_node& nodes, int hru, int layer_count) {
  constexpr int node_count = soil_temperature_node_count;
  const std::int64_t layers = nodes.layer_share.extent(1);
  const std::int64_t hrus = nodes.layer_share.extent(2);
  // A profile of layers of positive thickness weighs at most layers + 20
  // pairs of either kind; the lists hold one more.
  const std::int64_t capacity = layers + node_count + 1;
  const auto ensure = [](auto& table,
                         typename std::remove_reference_t<decltype(table)>::Extents e) {
    // A table that already has the right shape is left alone, which keeps the lists packed for
    // other HRUs.
    if (table.extents() != e) table.allocate(e);
  };
  ensure(nodes.node_list_start, {node_count + 1, hrus});
  ensure(nodes.node_list_layer, {capacity, hrus});
  ensure(nodes.node_list_share, {capacity, hrus});
  ensure(nodes.node_list_repeats, {node_count, hrus});
  ensure(nodes.layer_list_start, {layers + 1, hrus});
  ensure(nodes.layer_list_node, {capacity, hrus});
  ensure(nodes.layer_list_share, {capacity, hrus});
  ensure(nodes.packed_layer_count, {hrus});
  const int n = static_cast<int>(std::clamp<std::int64_t>(layer_count, 0, layers));
  std::int32_t entries = 0;
  bool fits = true;
  for (int m = 1; m <= node_count; ++m) {
    // Starts are offsets from 0: the entries of node m are start(m) + 1 to start(m + 1), and equal
    // starts mean an empty list.
    nodes.node_list_start(m, hru) = entries;
    for (int l = 1; l <= n; ++l) {
      const double share = nodes.node_share(m, l, hru);
      if (share == 0) continue;
      if (entries == capacity) {
        fits = false;
        break;
      }
      nodes.node_list_layer(entries + 1, hru) = l;
      nodes.node_list_share(entries + 1, hru) = share;
      ++entries;
    }
  }
  nodes.node_list_start(node_count + 1, hru) = entries;
  nodes.node_list_repeats(1, hru) = 0;
  // Flags a node whose list equals that of the node above, compared exactly. If layer 2 spans 10
  // to 300 mm, nodes 2 to 11 each hold layer 2 with share 1, so nodes 3 to 11 are flagged.
  for (int m = 2; m <= node_count; ++m) {
    const std::int32_t above = nodes.node_list_start(m - 1, hru);
    const std::int32_t start = nodes.node_list_start(m, hru);
    const std::int32_t count = nodes.node_list_start(m + 1, hru) - start;
    bool same = fits && count == start - above;
    for (std::int32_t e = 1; same && e <= count; ++e) {
      same = nodes.node_list_layer(start + e, hru) == nodes.node_list_layer(above + e, hru) &&
             nodes.node_list_share(start + e, hru) == nodes.node_list_share(above + e, hru);
    }
    nodes.node_list_repeats(m, hru) = same ? 1 : 0;
  }
  entries = 0;
  for (int l = 1; l <= n; ++l) {
    nodes.layer_list_start(l, hru) = entries;
    for (int m = 1; m <= node_count; ++m) {
      const double share = nodes.layer_share(m, l, hru);
      if (share == 0) continue;
      if (entries == capacity) {
        fits = false;
        break;
      }
      nodes.layer_list_node(entries + 1, hru) = m;
      nodes.layer_list_share(entries + 1, hru) = share;
      ++entries;
    }
  }
  nodes.layer_list_start(n + 1, hru) = entries;
  // -1 marks lists cut short at capacity, as distinct from 0 for a profile without layers.
  nodes.packed_layer_count(hru) = fits ? n : -1;
}

void set_soil_temperature_node_weights(hru_soil_temperature_node& nodes, const soil_heat_grid& grid,
                                       int hru, std::span<const double> depth_mm,
                                       std::span<const double> thickness_mm) {
  const auto n = static_cast<int>(depth_mm.size());
  // Clears the whole HRU, since the loops below skip node 1 and any layers beyond n, where weights
  // of an earlier, deeper profile would remain.
  for (std::int64_t i = 1; i <= nodes.layer_share.extent(1); ++i) {
    for (std::int64_t j = 1; j <= nodes.layer_share.extent(0); ++j) {
      nodes.layer_share(j, i, hru) = 0;
      nodes.node_share(j, i, hru) = 0;
    }
  }
  if (n < 1) {
    pack_soil_temperature_weights(nodes, hru, n);
    return;
  }
  // Layer 1 is paired with node 1 alone, whatever its depth; the overlap rules start at layer 2
  // and node 2.
  nodes.layer_share(1, 1, hru) = 1;
  nodes.node_share(1, 1, hru) = 1;
  for (int i = 2; i <= n; ++i) {
    const double e = depth_mm[i - 2];
    const double t = depth_mm[i - 1];
    const double T = thickness_mm[i - 1];
    for (int j = 2; j <= soil_temperature_node_count; ++j) {
      // The grid is in cm, the layers in mm.
      const double v = grid.node_depth(j - 1) * 10;
      const double d = grid.node_depth(j) * 10;
      const double W = grid.node_width(j) * 10;
      const auto [layer_share, node_share] = soil_temperature_weight_pair(i, n, v, d, W, e, t, T);
      nodes.layer_share(j, i, hru) = layer_share;
      nodes.node_share(j, i, hru) = node_share;
    }
  }
  pack_soil_temperature_weights(nodes, hru, n);
}

double pesticide_layer_kd(double organic_carbon_pct, double koc) {
  return organic_carbon_pct * koc * 0.01;
}

double pesticide_layer_amount_kg_ha(double thickness_mm, double concentration_mg_kg,
                                    double bulk_density) {
  return thickness_mm * concentration_mg_kg * 0.01 * bulk_density;
}

}  // namespace velk
