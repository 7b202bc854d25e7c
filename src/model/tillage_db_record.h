// The rows of the tillage database.
#pragma once

#include "model/extents.h"

namespace velk {

struct tillage_db_record {
  FieldList fields{"tillage_db_record"};
};

}  // namespace velk
