// The soil-temperature nodes of every HRU (node first, HRU second) and the
// weights between nodes and soil layers.
#pragma once

#include "model/table/extents.h"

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

  // Not declared fields: the weights that carry weight, packed per HRU by
  // pack_soil_temperature_weights (which creates the tables), so that the
  // daily step walks only them, each list in one contiguous block per HRU.
  // Entries are numbered from 0 within an HRU's block.
  // - Node weights, node by node: node m's entries are
  //   node_list_start(m) .. node_list_start(m + 1) - 1 (m = 1 .. 20), each a
  //   layer (node_list_layer) and its node_share (node_list_share), the
  //   layers in increasing order. node_list_repeats(m) is 1 when node m's
  //   entries are node m - 1's (the same layers with the same weights, as
  //   for the nodes that lie inside one layer), else 0.
  // - Layer weights, layer by layer: layer l's entries are
  //   layer_list_start(l) .. layer_list_start(l + 1) - 1, each a node
  //   (layer_list_node) and its layer_share (layer_list_share), the nodes in
  //   increasing order.
  // packed_layer_count(HRU) is the number of layers packed, or -1 when the
  // weights did not fit; the step then walks every weight, as it does while
  // the tables are empty (weights set by hand).
  Table<std::int32_t, 2> node_list_start;    // (node 1 .. 21, HRU)
  Table<std::int32_t, 2> node_list_layer;    // (entry, HRU)
  Table<double, 2> node_list_share;          // (entry, HRU)
  Table<std::int32_t, 2> node_list_repeats;  // (node 1 .. 20, HRU)
  Table<std::int32_t, 2> layer_list_start;   // (layer 1 .. layers + 1, HRU)
  Table<std::int32_t, 2> layer_list_node;    // (entry, HRU)
  Table<double, 2> layer_list_share;         // (entry, HRU)
  Table<std::int32_t, 1> packed_layer_count;
};

}  // namespace velk
