// The monthly atmospheric-deposition records of every subbasin.
#pragma once

#include "model/extents.h"

namespace velk {

struct subbasin_deposition_record {
  FieldList fields{"subbasin_deposition_record"};
};

}  // namespace velk
