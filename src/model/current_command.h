// The fields of the routing command being executed.
#pragma once

#include "model/extents.h"

namespace velk {

struct current_command {
  FieldList fields{"current_command"};

  std::int32_t icode = 0;
  std::int32_t ic = 0;
  std::int32_t inum1 = 0;
  std::int32_t inum2 = 0;
  std::int32_t inum3 = 0;
  double real_value = 0;
  std::int32_t code_field = 0;
  std::int32_t window_slot = 0;
  std::int32_t flag_1 = 0;
  std::int32_t flag_2 = 0;
  std::int32_t flag_3 = 0;
};

}  // namespace velk
