// The month windows of the transfer commands (100 slots). A window whose first
// month is later than its last runs over the year end.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct transfer_window {
  FieldList fields{"transfer_window"};

  Integer<1> first_month{fields, "first_month", {ext::fixed<100>}};
  Integer<1> last_month{fields, "last_month", {ext::fixed<100>}};
  // Location read when the source is a reservoir.
  Integer<1> source_location{fields, "source_location", {ext::fixed<100>}};
};

}  // namespace velk
