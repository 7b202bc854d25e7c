// Watershed accumulators per day, month, year and run.
#pragma once

#include "model/extents.h"

namespace velk {

// The watershed vectors (layout watershed_vars), the forecast-period sums
// (forecast_vars), the pesticide loads indexed (pesticide in use, element of
// watershed_pesticide_vars) and the monthly climate table indexed (calendar
// month, monthly_climate_vars column); see model/output_vars.h.
struct watershed_sums {
  FieldList fields{"watershed_sums"};

  Real<1> run{fields, "run", {ext::watershed_summary_count}};
  Real<1> daily{fields, "daily", {ext::watershed_summary_count}, {.lifecycle = Lifecycle::daily}};
  Real<1> monthly{fields, "monthly", {ext::watershed_summary_count}};
  Real<1> annual{fields, "annual", {ext::watershed_summary_count}};
  Real<1> qst_values{fields, "qst_values", {ext::fixed<16>}};
  Real<2> pesticide_run{fields, "pesticide_run", {ext::pesticide_slot_dim, ext::fixed<5>}};
  Real<2> pesticide_monthly{fields, "pesticide_monthly", {ext::pesticide_slot_dim, ext::fixed<5>}};
  Real<2> pesticide_annual{fields, "pesticide_annual", {ext::pesticide_slot_dim, ext::fixed<5>}};
  Real<2> pesticide_daily{fields,
                          "pesticide_daily",
                          {ext::pesticide_slot_dim, ext::fixed<5>},
                          {.lifecycle = Lifecycle::daily}};
  Real<2> monthly_climate{fields, "monthly_climate", {ext::fixed<12>, ext::fixed<8>}};
};

}  // namespace velk
