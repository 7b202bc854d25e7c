// Subbasin output accumulators per month, year and run.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Vectors indexed (element, subbasin); element layout subbasin_output_vars
// (model/state/output_vars.h).
struct subbasin_output_sums {
  FieldList fields{"subbasin_output_sums"};

  Real<2> monthly{fields, "monthly", {ext::subbasin_output_variable_count, ext::subbasin_dim}};
  Real<2> run{fields,
              "run",
              {ext::subbasin_output_variable_count, ext::subbasin_dim},
              {.run_start = RunStart::clear}};
  Real<2> annual{fields,
                 "annual",
                 {ext::subbasin_output_variable_count, ext::subbasin_dim},
                 {.run_start = RunStart::clear}};
};

}  // namespace velk
