// Reach output accumulators per day, month, year and run.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Vectors indexed (element, reach number). The daily vector has the layout
// reach_output_vars; the month, year and run vectors the period layout that
// reach_period_position maps it to (model/state/output_vars.h). The step vectors
// are indexed (element 1..7, reach, step).
struct reach_output_sums {
  FieldList fields{"reach_output_sums"};

  Real<2> run{fields,
              "run",
              {ext::reach_output_variable_count, ext::reach_or_subbasin_plus1},
              {.run_start = RunStart::clear}};
  Real<2> daily{fields,
                "daily",
                {ext::reach_output_variable_count, ext::reach_or_subbasin_plus1},
                {.lifecycle = Lifecycle::daily}};
  Real<2> monthly{
      fields, "monthly", {ext::reach_output_variable_count, ext::reach_or_subbasin_plus1}};
  Real<2> annual{fields,
                 "annual",
                 {ext::reach_output_variable_count, ext::reach_or_subbasin_plus1},
                 {.run_start = RunStart::clear}};
  Real<3> step_values{fields,
                      "step_values",
                      {ext::reach_output_variable_count, ext::reach_dim, ext::steps_per_day},
                      {.lifecycle = Lifecycle::daily}};
};

}  // namespace velk
