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
};

}  // namespace velk
