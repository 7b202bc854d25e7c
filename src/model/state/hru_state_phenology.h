// The per-HRU phenology-reset records and the rings of their windows.
#pragma once

#include <algorithm>

#include "model/state/phenology_reset_record.h"
#include "model/table/extents.h"

namespace velk {

namespace ext {
// Slots of each phenology-reset ring: the template's window length (0 when
// below 1); no process changes a record's window length.
inline constexpr Extent phenology_window_days{[](const model_dimensions&) -> std::int64_t {
  return std::max(phenology_reset_template().window_days, 0);
}};
}  // namespace ext

struct hru_state_phenology {
  FieldList fields{"hru_state"};

  // One record per HRU; its two rings are views of its column of the ring
  // tables below, set by the allocation.
  Table<phenology_reset_record, 1> phenology_reset;
  // The records as the first run started, put back before each later run.
  Table<phenology_reset_record, 1> phenology_reset_run_start;
  // Slot, HRU: the values of every record's precip_ring and pet_ring, one
  // HRU's window after the other.
  Single<2> phenology_precip_ring{
      fields, "phenology_precip_ring", {ext::phenology_window_days, ext::hru_dim}};
  Single<2> phenology_pet_ring{
      fields, "phenology_pet_ring", {ext::phenology_window_days, ext::hru_dim}};
};

}  // namespace velk
