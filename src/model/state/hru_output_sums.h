// HRU output accumulators per month, year and run.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Sums of the printed years only. Vectors are indexed (element, HRU); the
// element layouts are hru_output_vars and impoundment_output_vars
// (model/state/output_vars.h). Pesticide sums are indexed (pesticide in use,
// quantity 1..4, HRU).
struct hru_output_sums {
  FieldList fields{"hru_output_sums"};

  // Yearly plant and irrigation totals.
  Real<1> irrigation_run_mm{
      fields, "irrigation_run_mm", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> biomass_run_t_ha{fields, "biomass_run_t_ha", {ext::hru_dim}};
  Real<1> biomass_year_t_ha{fields, "biomass_year_t_ha", {ext::hru_dim}};
  Integer<1> irrigation_count_run{
      fields, "irrigation_count_run", {ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<1> lai_max_run{fields, "lai_max_run", {ext::hru_dim}};
  Real<1> lai_max_year{fields, "lai_max_year", {ext::hru_dim}};
  Real<1> yield_run_t_ha{fields, "yield_run_t_ha", {ext::hru_dim}};
  Real<1> yield_year_t_ha{fields, "yield_year_t_ha", {ext::hru_dim}};

  // Pesticide quantities of hru_pesticide_state.daily_output.
  Real<3> pesticide_run{fields,
                        "pesticide_run",
                        {ext::pesticide_slot_dim, ext::fixed<4>, ext::hru_dim},
                        {.run_start = RunStart::clear}};
  Real<3> pesticide_monthly{fields,
                            "pesticide_monthly",
                            {ext::pesticide_slot_dim, ext::fixed<4>, ext::hru_dim},
                            {.run_start = RunStart::clear}};
  Real<3> pesticide_annual{fields,
                           "pesticide_annual",
                           {ext::pesticide_slot_dim, ext::fixed<4>, ext::hru_dim},
                           {.run_start = RunStart::clear}};

  // Pond, wetland and pothole vector.
  Real<2> impoundment_monthly{fields, "impoundment_monthly", {ext::fixed<40>, ext::hru_dim}};
  Real<2> impoundment_annual{
      fields, "impoundment_annual", {ext::fixed<40>, ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<2> impoundment_run{
      fields, "impoundment_run", {ext::fixed<40>, ext::hru_dim}, {.run_start = RunStart::clear}};

  // HRU output vector.
  Real<2> monthly{fields, "monthly", {ext::hru_output_variable_count, ext::hru_dim}};
  Real<2> annual{fields,
                 "annual",
                 {ext::hru_output_variable_count, ext::hru_dim},
                 {.run_start = RunStart::clear}};
  Real<2> run{fields,
              "run",
              {ext::hru_output_variable_count, ext::hru_dim},
              {.run_start = RunStart::clear}};
};

}  // namespace velk
