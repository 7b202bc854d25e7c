// The septic database: one row per septic system type, plus one last row
// that stays 0 (one row in all when no septic database is named).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct septic_db_record {
  FieldList fields{"septic_db_record"};

  Real<1> effluent_flow_per_capita{fields, "effluent_flow_per_capita", {ext::septic_db_rows}};
  Real<1> bod_mg_l{fields, "bod_mg_l", {ext::septic_db_rows}};
  Real<1> tss_mg_l{fields, "tss_mg_l", {ext::septic_db_rows}};
  Real<1> nh4_n_mg_l{fields, "nh4_n_mg_l", {ext::septic_db_rows}};
  Real<1> no3_n_mg_l{fields, "no3_n_mg_l", {ext::septic_db_rows}};
  Real<1> no2_n_mg_l{fields, "no2_n_mg_l", {ext::septic_db_rows}};
  Real<1> organic_n_mg_l{fields, "organic_n_mg_l", {ext::septic_db_rows}};
  Real<1> mineral_p_mg_l{fields, "mineral_p_mg_l", {ext::septic_db_rows}};
  Real<1> organic_p_mg_l{fields, "organic_p_mg_l", {ext::septic_db_rows}};
  Real<1> fecal_coliform{fields, "fecal_coliform", {ext::septic_db_rows}};
};

}  // namespace velk
