// Extent rules of the state tables: each names the model dimension (or the
// expression of dimensions) that sizes one dimension of a table.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/table/fields.h"

namespace velk::ext {

#define VELK_DIMENSION_EXTENT(field)                                                   \
  inline constexpr Extent field{[](const model_dimensions& d) -> std::int64_t {       \
    return d.field;                                                                    \
  }};

VELK_DIMENSION_EXTENT(hru_dim)
VELK_DIMENSION_EXTENT(subbasin_dim)
VELK_DIMENSION_EXTENT(reach_dim)
VELK_DIMENSION_EXTENT(reservoir_dim)
VELK_DIMENSION_EXTENT(hydrograph_slot_dim)
VELK_DIMENSION_EXTENT(landscape_unit_dim)
VELK_DIMENSION_EXTENT(soil_layer_dim)
VELK_DIMENSION_EXTENT(mgt_record_dim)
VELK_DIMENSION_EXTENT(planting_dim)
VELK_DIMENSION_EXTENT(pesticide_slot_dim)
VELK_DIMENSION_EXTENT(weather_station_dim)
VELK_DIMENSION_EXTENT(year_dim)
VELK_DIMENSION_EXTENT(steps_per_day)
VELK_DIMENSION_EXTENT(plant_db_dim)
VELK_DIMENSION_EXTENT(tillage_db_dim)
VELK_DIMENSION_EXTENT(pesticide_db_dim)
VELK_DIMENSION_EXTENT(fertilizer_db_dim)
VELK_DIMENSION_EXTENT(urban_db_dim)
VELK_DIMENSION_EXTENT(septic_db_dim)
VELK_DIMENSION_EXTENT(subdaily_record_dim)
VELK_DIMENSION_EXTENT(monthly_record_dim)
VELK_DIMENSION_EXTENT(annual_record_dim)
VELK_DIMENSION_EXTENT(daily_record_dim)
VELK_DIMENSION_EXTENT(constant_record_dim)
VELK_DIMENSION_EXTENT(dated_record_dim)
VELK_DIMENSION_EXTENT(routed_variable_count)
VELK_DIMENSION_EXTENT(hru_output_variable_count)
VELK_DIMENSION_EXTENT(reach_output_variable_count)
VELK_DIMENSION_EXTENT(subbasin_output_variable_count)
VELK_DIMENSION_EXTENT(watershed_summary_count)
VELK_DIMENSION_EXTENT(deposition_month_dim)

#undef VELK_DIMENSION_EXTENT

// A constant extent: fixed<13> for the 13-entry month tables.
template <std::int64_t N>
inline constexpr Extent fixed{[](const model_dimensions&) -> std::int64_t { return N; }};

// Derived extents of the allocation.

// Tables written at subbasin numbers and read at reach numbers.
inline constexpr Extent reach_or_subbasin_plus1{[](const model_dimensions& d) -> std::int64_t {
  return std::max(d.subbasin_dim, d.reach_dim) + std::int64_t{1};
}};
inline constexpr Extent hru_or_reach{[](const model_dimensions& d) -> std::int64_t {
  return std::max(d.hru_dim, d.reach_dim);
}};
inline constexpr Extent printed_hru_slots{[](const model_dimensions& d) -> std::int64_t {
  return std::max(20, d.hru_dim);
}};
inline constexpr Extent septic_db_rows{[](const model_dimensions& d) -> std::int64_t {
  return d.septic_db_dim + std::int64_t{1};
}};
inline constexpr Extent four_subbasins{[](const model_dimensions& d) -> std::int64_t {
  return 4 * std::int64_t{d.subbasin_dim};
}};
inline constexpr Extent four_steps{[](const model_dimensions& d) -> std::int64_t {
  return 4 * std::int64_t{d.steps_per_day};
}};
// Ordinates of a sub-daily unit hydrograph: its time base is capped at 96 h,
// four days of steps and the extra step a short time base may take.
inline constexpr Extent unit_hydrograph_ordinates{[](const model_dimensions& d) -> std::int64_t {
  return 4 * std::int64_t{d.steps_per_day} + 2;
}};
// The routed steps of one day: the day's steps and as many following ones as
// a unit hydrograph has ordinates.
inline constexpr Extent routed_steps{[](const model_dimensions& d) -> std::int64_t {
  return 5 * std::int64_t{d.steps_per_day} + 2;
}};
// Entries 1 and steps_per_day + 2 around the day's steps.
inline constexpr Extent steps_plus2{[](const model_dimensions& d) -> std::int64_t {
  return std::int64_t{d.steps_per_day} + 2;
}};
inline constexpr Extent steps_plus1{[](const model_dimensions& d) -> std::int64_t {
  return std::int64_t{d.steps_per_day} + 1;
}};
// Steps 0 to steps_per_day: the step dimension of subbasin_substep.dry_hours.
inline constexpr Extent steps_from_zero{
    [](const model_dimensions& d) -> std::int64_t { return std::int64_t{d.steps_per_day} + 1; },
    0};

}  // namespace velk::ext
