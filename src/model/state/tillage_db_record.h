// The tillage database: one row per tillage implement number.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct tillage_db_record {
  FieldList fields{"tillage_db_record"};

  Real<1> mixing_depth_mm{fields, "mixing_depth_mm", {ext::tillage_db_dim}};
  Real<1> mixing_efficiency{fields, "mixing_efficiency", {ext::tillage_db_dim}};
  Real<1> random_roughness_mm{fields, "random_roughness_mm", {ext::tillage_db_dim}};
  // Implement names by tillage number.
  Text<8, 1> name{fields, "name", {ext::fixed<550>}};
};

}  // namespace velk
