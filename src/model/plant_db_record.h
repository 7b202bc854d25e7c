// The rows of the plant database.
#pragma once

#include "model/extents.h"

namespace velk {

struct plant_db_record {
  FieldList fields{"plant_db_record"};
};

}  // namespace velk
