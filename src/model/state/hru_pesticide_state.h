// Every pesticide in use in every HRU: pesticide slot first, HRU second,
// soil layer (or a small form index before the HRU) third.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct hru_pesticide_state {
  FieldList fields{"hru_pesticide_state"};

  Real<3> saved_layer_amount{fields,
                             "saved_layer_amount",
                             {ext::pesticide_slot_dim, ext::hru_dim, ext::soil_layer_dim},
                             {.copy_of = "hru_pesticide_state.layer_amount_kg_ha"}};
  // Sorption coefficient.
  Real<3> layer_kd{
      fields, "layer_kd", {ext::pesticide_slot_dim, ext::hru_dim, ext::soil_layer_dim}};
  Real<3> layer_amount_kg_ha{
      fields, "layer_amount_kg_ha", {ext::pesticide_slot_dim, ext::hru_dim, ext::soil_layer_dim}};
  Real<2> saved_foliar_amount{fields,
                              "saved_foliar_amount",
                              {ext::pesticide_slot_dim, ext::hru_dim},
                              {.copy_of = "hru_pesticide_state.foliar_amount_kg_ha"}};
  Real<2> foliar_amount_kg_ha{
      fields, "foliar_amount_kg_ha", {ext::pesticide_slot_dim, ext::hru_dim}};
  // <= 0: use the day's sediment ratio.
  Real<2> enrichment_ratio{fields, "enrichment_ratio", {ext::pesticide_slot_dim, ext::hru_dim}};
  // Kg/ha.
  Real<2> sorbed_runoff_loss{fields,
                             "sorbed_runoff_loss",
                             {ext::pesticide_slot_dim, ext::hru_dim},
                             {.lifecycle = Lifecycle::daily}};
  // Kg/ha.
  Real<2> dissolved_runoff_loss{fields,
                                "dissolved_runoff_loss",
                                {ext::pesticide_slot_dim, ext::hru_dim},
                                {.lifecycle = Lifecycle::daily}};
  // Storage term of the top layer, mm.
  Real<2> surface_partition_term{fields,
                                 "surface_partition_term",
                                 {ext::pesticide_slot_dim, ext::hru_dim},
                                 {.run_start = RunStart::clear}};
  // Form 1 dissolved, 2 sorbed, 3 lateral flow; kg/ha.
  Real<3> lag_store{fields,
                    "lag_store",
                    {ext::pesticide_slot_dim, ext::fixed<3>, ext::hru_dim},
                    {.run_start = RunStart::clear}};
  // 1 dissolved mg, 2 sorbed mg, 3 both mg/ha, 4 lateral flow mg.
  Real<3> daily_output{fields,
                       "daily_output",
                       {ext::pesticide_slot_dim, ext::fixed<4>, ext::hru_dim},
                       {.lifecycle = Lifecycle::daily}};
};

}  // namespace velk
