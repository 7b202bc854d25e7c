// The urban land-type database: one row per urban type number.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct urban_db_record {
  FieldList fields{"urban_db_record"};

  Real<1> curb_length_density{fields, "curb_length_density", {ext::urban_db_dim}};
  Real<1> max_solids_kg_curb_km{fields, "max_solids_kg_curb_km", {ext::urban_db_dim}};
  Real<1> connected_impervious_fraction{
      fields, "connected_impervious_fraction", {ext::urban_db_dim}};
  Real<1> impervious_fraction{fields, "impervious_fraction", {ext::urban_db_dim}};
  Real<1> half_buildup_days{fields, "half_buildup_days", {ext::urban_db_dim}};
  Real<1> total_n_mg_kg{fields, "total_n_mg_kg", {ext::urban_db_dim}};
  Real<1> no3_mg_kg{fields, "no3_mg_kg", {ext::urban_db_dim}};
  Real<1> total_p_mg_kg{fields, "total_p_mg_kg", {ext::urban_db_dim}};
  Real<1> washoff_coefficient{fields, "washoff_coefficient", {ext::urban_db_dim}};
  Real<1> impervious_cn{fields, "impervious_cn", {ext::urban_db_dim}};
  // Urban land-type codes by type number, matched against an HRU's urban code.
  Text<4, 1> name{fields, "name", {ext::fixed<1000>}};
};

}  // namespace velk
