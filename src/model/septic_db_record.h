// The rows of the septic database.
#pragma once

#include "model/extents.h"

namespace velk {

struct septic_db_record {
  FieldList fields{"septic_db_record"};
};

}  // namespace velk
