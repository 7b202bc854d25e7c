// The loads of the inlet record files.
#pragma once

#include "model/extents.h"

namespace velk {

struct point_source_record {
  FieldList fields{"point_source_record"};
};

}  // namespace velk
