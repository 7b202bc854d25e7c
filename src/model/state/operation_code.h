// Codes of the management operations an HRU's schedule holds
// (hru_operation.op_code), and the code of the record that ends a year of the
// management file.
#pragma once

#include <cstdint>

namespace velk {

enum class OperationCode : std::int32_t {
  none = 0,  // a code outside 1 to 19 does nothing
  plant = 1,
  irrigate = 2,
  fertilize = 3,
  pesticide = 4,
  harvest_and_kill = 5,
  tillage = 6,
  harvest_only = 7,
  kill = 8,
  graze = 9,
  auto_irrigation = 10,
  auto_fertilization = 11,
  street_sweeping = 12,
  release_or_impound = 13,
  continuous_fertilizer = 14,
  continuous_pesticide = 15,
  burn = 16,
  end_of_year = 17,
  plant_on_rain_trigger = 18,
  phenology_reset = 19,
};

// The value an operation slot stores for code.
constexpr std::int32_t code_value(OperationCode code) {
  return static_cast<std::int32_t>(code);
}

// The operation a stored or read code stands for; a value outside 1 to 19 is
// OperationCode::none.
constexpr OperationCode to_operation_code(std::int32_t value) {
  return value >= code_value(OperationCode::plant) &&
                 value <= code_value(OperationCode::phenology_reset)
             ? static_cast<OperationCode>(value)
             : OperationCode::none;
}

// A management-file record with this code ends the year's operations; it is
// stored as OperationCode::end_of_year.
inline constexpr std::int32_t year_end_record_code = 0;

}  // namespace velk
