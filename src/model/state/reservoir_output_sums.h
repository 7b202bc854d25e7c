// Reservoir output accumulators per month, year and run.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Vectors indexed (element, reservoir); element layout reservoir_output_vars
// (model/state/output_vars.h). There is no daily vector: each day goes straight
// into the month.
struct reservoir_output_sums {
  FieldList fields{"reservoir_output_sums"};

  Real<2> monthly{fields, "monthly", {ext::fixed<41>, ext::reservoir_dim}};
  Real<2> run{fields, "run", {ext::fixed<41>, ext::reservoir_dim}, {.run_start = RunStart::clear}};
  Real<2> annual{
      fields, "annual", {ext::fixed<41>, ext::reservoir_dim}, {.run_start = RunStart::clear}};
};

}  // namespace velk
