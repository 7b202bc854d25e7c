/*
 * Checks where a scheduled operation lies in the table and turns its raw numbers into usable
 * values, replacing absent or too small entries by defaults. A slot object keeps only a pointer
 * and two indexes, so each accessor reads the table afresh. Most defaults are applied on reading
 * and leave the table as it was; the heat units of a planting are the exception and are written
 * back.
 */
#include "model/state/hru_operation_slots.h"

namespace velk {

namespace {

// The single-precision constant lies slightly below the double 1e-6, at about 0.99999999747e-6. A
// double 1e-6 is therefore not below it and is kept.
constexpr double small_threshold = single(0.000001f);

// Takes dim counted from 0 but reports it counted from 1, so an HRU error on dimension 1 is named
// as dimension 2.
template <class T, int Rank>
void require_index(const Table<T, Rank>& table, int dim, std::int64_t index) {
  if (index < table.lower(dim) || index > table.upper(dim)) {
    detail::throw_index_error(table.name(), dim + 1, index, table.lower(dim), table.extent(dim));
  }
}

}  // namespace

// The table is held by pointer and has to outlive the slot object.
OperationSlot::OperationSlot(hru_operation& ops, std::int64_t slot, std::int64_t hru)
    : ops_(&ops), slot_(slot), hru_(hru) {
  // Checking op_code is enough for the other tables, which are declared with the same two
  // dimensions; heat_unit_fraction only has them in the other order.
  require_index(ops.op_code, 0, slot);
  require_index(ops.op_code, 1, hru);
}

OperationCode OperationSlot::code() const {
  return to_operation_code(ops_->op_code(slot_, hru_));
}

double planting_heat_units(double given) {
  return given < 700 ? 1700 : given;
}

std::int32_t irrigation_source_number(std::int32_t given, std::int32_t default_source,
                                      std::int32_t subbasin) {
  // For example, given 0 with default 3 and subbasin 7 yields 3; with default 0 it yields 7. The
  // subbasin is returned unchecked.
  if (given >= 1) return given;
  if (default_source >= 1) return default_source;
  return subbasin;
}

double PlantingValues::take_heat_units_to_maturity() {
  // Works on a reference so the default reaches the table. An entry of 650 becomes 1700; a second
  // call finds 1700 and changes nothing.
  double& heat_units = real_1_ref();
  heat_units = planting_heat_units(heat_units);
  return heat_units;
}

std::int32_t IrrigateOperation::source_code(std::int32_t default_code) const {
  return int_2() < 1 ? default_code : int_2();
}

std::int32_t IrrigateOperation::source_number(std::int32_t default_number,
                                              std::int32_t subbasin) const {
  return irrigation_source_number(int_4(), default_number, subbasin);
}

double IrrigateOperation::efficiency() const {
  return real_3() < small_threshold ? 1.0 : real_3();
}

double FertilizeOperation::surface_fraction() const {
  return real_2() <= small_threshold ? single(0.2f) : real_2();
}

double HarvestOnlyOperation::harvest_efficiency() const {
  return real_1() <= 0 ? 1.0 : real_1();
}

double GrazeOperation::manure_kg_ha() const {
  // Only the biomass eaten counts, not the trampled part: 20 kg/ha eaten with no manure given
  // yields about 19.
  return real_3() <= 0 ? real_1() * single(0.95f) : real_3();
}

std::int32_t AutoIrrigationOperation::trigger() const {
  return int_1() < 1 ? 1 : int_1();
}

std::int32_t AutoIrrigationOperation::source_code(std::int32_t default_code) const {
  return int_2() < 1 ? default_code : int_2();
}

std::int32_t AutoIrrigationOperation::interval_days() const {
  return int_3() < 1 ? 1 : int_3();
}

std::int32_t AutoIrrigationOperation::source_number(std::int32_t default_number,
                                                    std::int32_t subbasin) const {
  return irrigation_source_number(int_4(), default_number, subbasin);
}

double AutoIrrigationOperation::efficiency() const {
  // Tests for exactly 0, not for the small threshold, so 1e-7 is kept here while a scheduled
  // irrigation would turn it into 1.
  return (real_2() > 1 || real_2() == 0) ? 1.0 : real_2();
}

double AutoIrrigationOperation::max_depth_mm() const {
  return real_3() < small_threshold ? single(25.4f) : real_3();
}

double AutoFertilizationOperation::max_application_kg_ha() const {
  return real_2() < small_threshold ? 250.0 : real_2();
}

double AutoFertilizationOperation::max_annual_kg_ha() const {
  return real_3() < small_threshold ? 350.0 : real_3();
}

double AutoFertilizationOperation::n_target_ratio() const {
  // Compares with 0, so a tiny positive ratio stands; the layer-1 share below uses the threshold
  // instead.
  return real_4() <= 0 ? single(1.3f) : real_4();
}

double AutoFertilizationOperation::layer1_fraction() const {
  return real_5() <= small_threshold ? single(0.8f) : real_5();
}

OperationCode operation_code_at(const hru_operation& ops, std::int64_t slot, std::int64_t hru) {
  // The slot is tested first, so one outside the table gives none even when the HRU is also out of
  // range. With a valid slot, a bad HRU still raises the index error.
  if (slot < ops.op_code.lower(0) || slot > ops.op_code.upper(0)) return OperationCode::none;
  require_index(ops.op_code, 1, hru);
  return to_operation_code(ops.op_code(slot, hru));
}

}  // namespace velk
