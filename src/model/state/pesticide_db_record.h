// The pesticide database: one row per pesticide number.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct pesticide_db_record {
  FieldList fields{"pesticide_db_record"};

  Real<1> application_efficiency{fields, "application_efficiency", {ext::pesticide_db_dim}};
  Real<1> foliar_decay_factor{fields, "foliar_decay_factor", {ext::pesticide_db_dim}};
  Real<1> soil_decay_factor{fields, "soil_decay_factor", {ext::pesticide_db_dim}};
  // Position in the run's list of pesticides in use; 0 while none names it.
  Integer<1> pesticide_slot{fields, "pesticide_slot", {ext::pesticide_db_dim}};
  Real<1> washoff_fraction{fields, "washoff_fraction", {ext::pesticide_db_dim}};
  Real<1> solubility_mg_l{fields, "solubility_mg_l", {ext::pesticide_db_dim}};
  Real<1> koc{fields, "koc", {ext::pesticide_db_dim}};
  // Pesticide names by pesticide number.
  Text<17, 1> name{fields, "name", {ext::fixed<300>}};
};

}  // namespace velk
