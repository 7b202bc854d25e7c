// Placeholder until the unit layer lands.
#include "fileio/units.h"

namespace velk {

void Units::close_all() {
  inputs_.clear();
  outputs_.clear();
}

}  // namespace velk
