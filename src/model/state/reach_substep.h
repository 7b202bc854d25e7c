// Sub-daily step values of the reach being routed (index = step number).
#pragma once

#include "model/table/extents.h"

namespace velk {

// Holds the steps of one day for the one reach being routed: its water, sediment, nutrients,
// oxygen, bacteria and pesticide. There is no reach index, so the next reach reuses the same
// places, and whatever must outlast the routing has to be copied out first, for example to a table
// indexed by reach and step.
struct reach_substep {
  FieldList fields{"reach_substep"};

  Real<1> algae_conc{fields, "algae_conc", {ext::steps_per_day}};
  Real<1> bact_lp{fields, "bact_lp", {ext::steps_per_day}};
  Real<1> bact_p{fields, "bact_p", {ext::steps_per_day}};
  Real<1> cbod_conc{fields, "cbod_conc", {ext::steps_per_day}};
  Real<1> chla_conc{fields, "chla_conc", {ext::steps_per_day}};
  Real<1> depth_m{fields, "depth_m", {ext::steps_per_day}};
  Real<1> do_conc{fields, "do_conc", {ext::steps_per_day}};
  Real<1> flow_area_m2{fields, "flow_area_m2", {ext::steps_per_day}};
  Real<1> storage_end_m3{fields, "storage_end_m3", {ext::steps_per_day}};
  Real<1> nh4_conc{fields, "nh4_conc", {ext::steps_per_day}};
  Real<1> no2_conc{fields, "no2_conc", {ext::steps_per_day}};
  Real<1> no3_conc{fields, "no3_conc", {ext::steps_per_day}};
  Real<1> orgn_conc{fields, "orgn_conc", {ext::steps_per_day}};
  Real<1> orgp_conc{fields, "orgp_conc", {ext::steps_per_day}};
  // Steps join end to end: if step 3 ends with 800 m3, step 4 starts with 800 m3.
  Real<1> storage_start_m3{fields, "storage_start_m3", {ext::steps_per_day}};
  Real<1> outflow_m3{fields, "outflow_m3", {ext::steps_per_day}};
  // A rate, next to outflow_m3, which is a volume: 0.5 m3/s through a step of 3600 s is 1800 m3.
  Real<1> flow_rate_cms{fields, "flow_rate_cms", {ext::steps_per_day}};
  Real<1> sediment_storage_t{fields, "sediment_storage_t", {ext::steps_per_day}};
  Real<1> sediment_out_t{fields, "sediment_out_t", {ext::steps_per_day}};
  Real<1> solp_conc{fields, "solp_conc", {ext::steps_per_day}};
  Real<1> solpst_conc{fields, "solpst_conc", {ext::steps_per_day}};
  Real<1> sorpst_conc{fields, "sorpst_conc", {ext::steps_per_day}};
  Real<1> hydraulic_radius_m{fields, "hydraulic_radius_m", {ext::steps_per_day}};
  Real<1> evaporation_m3{fields, "evaporation_m3", {ext::steps_per_day}};
  Real<1> transmission_loss_m3{fields, "transmission_loss_m3", {ext::steps_per_day}};
  Real<1> travel_time_h{fields, "travel_time_h", {ext::steps_per_day}};
};

}  // namespace velk
