// The command lines of the routing configuration, by command-line number.
#pragma once

#include "model/table/extents.h"

namespace velk {

// Codes of the routing commands (routing_command.icode).
namespace command_code {
inline constexpr int end = 0;
inline constexpr int subbasin = 1;
inline constexpr int route = 2;
inline constexpr int reservoir = 3;
inline constexpr int transfer = 4;
inline constexpr int add = 5;
inline constexpr int subdaily_record = 6;
inline constexpr int monthly_record = 7;
inline constexpr int annual_record = 8;
inline constexpr int save = 9;
inline constexpr int daily_record = 10;
inline constexpr int constant_record = 11;
inline constexpr int aeration_structure = 12;  // re-aeration over a weir or dam
inline constexpr int dated_record = 13;
inline constexpr int save_concentrations = 14;
inline constexpr int landscape_unit = 17;
inline constexpr int landscape_unit_routing = 18;
}  // namespace command_code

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
