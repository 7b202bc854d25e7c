// The per-HRU phenology-reset records.
#pragma once

#include "model/extents.h"
#include "model/phenology_reset_record.h"

namespace velk {

struct hru_state_phenology {
  FieldList fields{"hru_state"};

  // One record per HRU. Each record owns rings whose length is its own
  // window_days, so the allocation builds these records itself rather than
  // through a field declaration.
  Table<phenology_reset_record, 1> phenology_reset;
  // The records as the first run started, put back before each later run.
  Table<phenology_reset_record, 1> phenology_reset_run_start;
};

}  // namespace velk
