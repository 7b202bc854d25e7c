// The month-window slots of the transfer commands.
#pragma once

#include "model/extents.h"

namespace velk {

struct transfer_window {
  FieldList fields{"transfer_window"};
};

}  // namespace velk
