// reach_storage_structure: one record per entity, its fields split by what they hold.
#pragma once

#include "model/state/reach_storage_structure_inputs.h"
#include "model/state/reach_storage_structure_outlets.h"

namespace velk {

struct reach_storage_structure
    : SplitRecord<reach_storage_structure_inputs, reach_storage_structure_outlets> {};

}  // namespace velk
