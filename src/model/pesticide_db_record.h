// The rows of the pesticide database.
#pragma once

#include "model/extents.h"

namespace velk {

struct pesticide_db_record {
  FieldList fields{"pesticide_db_record"};
};

}  // namespace velk
