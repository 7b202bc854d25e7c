// The soil-temperature nodes of every HRU (node first, HRU second) and the
// weights between nodes and soil layers.
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_soil_temperature_node {
  FieldList fields{"hru_soil_temperature_node"};

  // Degrees C at node j.
  Real<2> vsol_tmp{fields, "vsol_tmp", {ext::fixed<20>, ext::hru_dim}, {.start = single(8.05f)}};
  Real<2> ice_mm{fields, "ice_mm", {ext::fixed<25>, ext::hru_dim}};  // nodes 1..20 used
  // Node, layer, HRU: weight from layer to node.
  Real<3> layer_share{fields, "layer_share", {ext::fixed<25>, ext::soil_layer_dim, ext::hru_dim}};
  // Node, layer, HRU: weight from node to layer.
  Real<3> node_share{fields, "node_share", {ext::fixed<25>, ext::soil_layer_dim, ext::hru_dim}};

  // Not a declared field: derived from the weights by
  // set_soil_temperature_node_weights (created there), so that the daily step
  // walks only the weighted nodes of a layer. (1, layer, HRU) is the first
  // node with a nonzero weight of either kind, (2, layer, HRU) the last
  // (first > last when none). Empty until the weights are set.
  Table<std::int32_t, 3> weighted_nodes;
};

}  // namespace velk
