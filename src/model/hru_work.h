// Scratch values reused HRU by HRU (per step, per layer).
#pragma once

#include "model/extents.h"

namespace velk {

struct hru_work {
  FieldList fields{"hru_work"};
};

}  // namespace velk
