// The fields of the routing command being executed.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Keeps one set of scalars with no per-command dimension, so it has room for only one routing
// command at a time.
struct current_command {
  // Stays first: members are constructed in declaration order, so the list exists before the
  // fields below it.
  FieldList fields{"current_command"};

  VELK_SCALAR(std::int32_t, icode);
  VELK_SCALAR(std::int32_t, ic);
  VELK_SCALAR(std::int32_t, inum1);
  VELK_SCALAR(std::int32_t, inum2);
  VELK_SCALAR(std::int32_t, inum3);
  VELK_SCALAR(double, real_value);
  VELK_SCALAR(std::int32_t, code_field);
  VELK_SCALAR(std::int32_t, window_slot);
  VELK_SCALAR(std::int32_t, flag_1);
  VELK_SCALAR(std::int32_t, flag_2);
  VELK_SCALAR(std::int32_t, flag_3);
};

}  // namespace velk
