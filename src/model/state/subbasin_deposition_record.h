// The monthly atmospheric-deposition records of every subbasin (record first,
// subbasin second).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct subbasin_deposition_record {
  FieldList fields{"subbasin_deposition_record"};

  Real<2> rain_no3_mg_l{fields, "rain_no3_mg_l", {ext::deposition_month_dim, ext::subbasin_dim}};
  Real<2> rain_nh4_mg_l{fields, "rain_nh4_mg_l", {ext::deposition_month_dim, ext::subbasin_dim}};
  Real<2> dry_no3_kg_ha_month{
      fields, "dry_no3_kg_ha_month", {ext::deposition_month_dim, ext::subbasin_dim}};
  Real<2> dry_nh4_kg_ha_month{
      fields, "dry_nh4_kg_ha_month", {ext::deposition_month_dim, ext::subbasin_dim}};
};

}  // namespace velk
