// The fertilizer database: one row per fertilizer or manure number.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Groups the fertilizer database into parallel one-dimensional tables, so one fertilizer number
// picks the same row in each of them. The numeric tables take their length from fertilizer_db_dim,
// while the names have a fixed 200 entries. A new column has to be declared below the field list,
// which its initializer uses.
struct fertilizer_db_record {
  FieldList fields{"fertilizer_db_record"};

  Real<1> bacteria_partition{fields, "bacteria_partition", {ext::fertilizer_db_dim}};
  Real<1> less_persistent_bacteria{fields, "less_persistent_bacteria", {ext::fertilizer_db_dim}};
  Real<1> persistent_bacteria{fields, "persistent_bacteria", {ext::fertilizer_db_dim}};
  Real<1> mineral_n_fraction{fields, "mineral_n_fraction", {ext::fertilizer_db_dim}};
  Real<1> mineral_p_fraction{fields, "mineral_p_fraction", {ext::fertilizer_db_dim}};
  Real<1> ammonium_fraction{fields, "ammonium_fraction", {ext::fertilizer_db_dim}};
  Real<1> organic_n_fraction{fields, "organic_n_fraction", {ext::fertilizer_db_dim}};
  Real<1> organic_p_fraction{fields, "organic_p_fraction", {ext::fertilizer_db_dim}};
  // Fertilizer names by fertilizer number.
  Text<8, 1> name{fields, "name", {ext::fixed<200>}};
};

}  // namespace velk
