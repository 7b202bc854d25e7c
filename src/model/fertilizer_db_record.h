// The rows of the fertilizer database.
#pragma once

#include "model/extents.h"

namespace velk {

struct fertilizer_db_record {
  FieldList fields{"fertilizer_db_record"};
};

}  // namespace velk
