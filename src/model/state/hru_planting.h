// The plantings of every HRU rotation with their yield bookkeeping (entry first,
// HRU second).
#pragma once

#include "model/table/extents.h"

namespace velk {

// Keeps a plant number for each rotation entry of an HRU, next to the harvest count, sums and
// averages that are marked to clear at run start.
struct hru_planting {
  // Stays the first member: the tables below take it as a constructor argument, and members are
  // initialized in declaration order.
  FieldList fields{"hru_planting"};

  Real<2> average_biomass{
      fields, "average_biomass", {ext::planting_dim, ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<2> biomass_sum_kg_ha{fields,
                            "biomass_sum_kg_ha",
                            {ext::planting_dim, ext::hru_dim},
                            {.run_start = RunStart::clear}};
  // The one table here without the run-start clear; it is given a start value of 1 instead.
  Integer<2> plant_number{fields, "plant_number", {ext::planting_dim, ext::hru_dim}, {.start = 1}};
  Integer<2> harvest_count{
      fields, "harvest_count", {ext::planting_dim, ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<2> yield_sum_kg_ha{
      fields, "yield_sum_kg_ha", {ext::planting_dim, ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<2> average_yield{
      fields, "average_yield", {ext::planting_dim, ext::hru_dim}, {.run_start = RunStart::clear}};
};

}  // namespace velk
