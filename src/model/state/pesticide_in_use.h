// The pesticides used in the run, by slot.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct pesticide_in_use {
  FieldList fields{"pesticide_in_use"};

  // Pesticide of the current HRU-day entering the lateral-flow lag store, kg/ha.
  Real<1> lateral_load_today{fields, "lateral_load_today", {ext::pesticide_slot_dim}};
  // Pesticide database number of the slot, in order of first appearance.
  Integer<1> db_id{fields, "db_id", {ext::pesticide_slot_dim}};
  // Pesticide of the current HRU-day leached below the profile, kg/ha.
  Real<1> second_load_today{fields, "second_load_today", {ext::pesticide_slot_dim}};
  // Run totals applied and decayed in the soil, kg/ha.
  Real<1> applied_total{
      fields, "applied_total", {ext::pesticide_slot_dim}, {.run_start = RunStart::clear}};
  Real<1> decayed_total{
      fields, "decayed_total", {ext::pesticide_slot_dim}, {.run_start = RunStart::clear}};
};

}  // namespace velk
