// The scheduled management operations of every HRU (slot first, HRU second;
// the heat-unit fractions HRU first, as a day reads one of them per HRU).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct hru_operation {
  FieldList fields{"hru_operation"};

  Integer<2> op_code{fields, "op_code", {ext::mgt_record_dim, ext::hru_dim}};
  Integer<2> day_of_year{fields, "day_of_year", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> heat_unit_fraction{fields, "heat_unit_fraction", {ext::hru_dim, ext::mgt_record_dim}};
  Integer<2> int_1{fields, "int_1", {ext::mgt_record_dim, ext::hru_dim}};
  Integer<2> int_2{fields, "int_2", {ext::mgt_record_dim, ext::hru_dim}};
  Integer<2> int_3{fields, "int_3", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> real_1{fields, "real_1", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> real_2{fields, "real_2", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> real_3{fields, "real_3", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> real_4{fields, "real_4", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> real_5{fields, "real_5", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> real_6{fields, "real_6", {ext::mgt_record_dim, ext::hru_dim}};
  Real<2> int_4{fields, "int_4", {ext::mgt_record_dim, ext::hru_dim}};
};

}  // namespace velk
