// The command lines of the routing configuration, by command-line number.
#pragma once

#include "model/extents.h"

namespace velk {

struct routing_command {
  FieldList fields{"routing_command"};

  Integer<1> icode{fields, "icode", {ext::hydrograph_slot_dim}};  // command code
  // Output location (transfer: source type).
  Integer<1> ic{fields, "ic", {ext::hydrograph_slot_dim}};
  Integer<1> inum1{fields, "inum1", {ext::hydrograph_slot_dim}};
  Integer<1> inum2{fields, "inum2", {ext::hydrograph_slot_dim}};
  Integer<1> inum3{fields, "inum3", {ext::hydrograph_slot_dim}};
  // Integer field after the real value.
  Integer<1> code_field{fields, "code_field", {ext::hydrograph_slot_dim}};
  // Transfer_window slot 1..100.
  Integer<1> window_slot{fields, "window_slot", {ext::hydrograph_slot_dim}};
  Integer<1> flag_1{fields, "flag_1", {ext::hydrograph_slot_dim}};
  Integer<1> flag_2{fields, "flag_2", {ext::hydrograph_slot_dim}};
  Integer<1> flag_3{fields, "flag_3", {ext::hydrograph_slot_dim}, {.start = 1}};
  // Real field of the command line.
  Real<1> real_value{fields, "real_value", {ext::hydrograph_slot_dim}};
};

}  // namespace velk
