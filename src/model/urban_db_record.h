// The rows of the urban land-type database.
#pragma once

#include "model/extents.h"

namespace velk {

struct urban_db_record {
  FieldList fields{"urban_db_record"};
};

}  // namespace velk
