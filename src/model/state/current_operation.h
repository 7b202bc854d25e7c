// The parameters of the management operation being executed.
#pragma once

#include <cstdint>

#include "model/table/extents.h"

namespace velk {

struct current_operation {
  FieldList fields{"current_operation"};

  // Planting.
  VELK_SCALAR(double, initial_lai);
  VELK_SCALAR(double, initial_biomass);  // kg/ha
  VELK_SCALAR(double, new_cn2);          // curve number II; 0 keeps the HRU's
  // Fertilizer: database row, amount (kg/ha), share put into the top 10 mm,
  // and the nutrient amounts of the application (kg/ha).
  VELK_SCALAR(std::int32_t, fertilizer_id);
  VELK_SCALAR(double, fertilizer_amount);
  VELK_SCALAR(double, fertilizer_surface_fraction);
  VELK_SCALAR(double, fert_no3_kg_ha);
  VELK_SCALAR(double, fert_nh3_kg_ha);
  VELK_SCALAR(double, fert_orgn_kg_ha);
  VELK_SCALAR(double, fert_solp_kg_ha);
  VELK_SCALAR(double, fert_orgp_kg_ha);
  // Pesticide: database row, amount (kg/ha), incorporation depth (mm).
  VELK_SCALAR(std::int32_t, pesticide_id);
  VELK_SCALAR(double, pesticide_amount);
  VELK_SCALAR(double, pesticide_depth);
  VELK_SCALAR(std::int32_t, tillage_id);
  // Harvest only.
  VELK_SCALAR(double, harvest_efficiency);
  VELK_SCALAR(double, biomass_harvest_fraction);
  VELK_SCALAR(double, residue_removal_fraction);
  VELK_SCALAR(double, burn_remaining_fraction);
  // Irrigation: share of the applied depth that runs off.
  VELK_SCALAR(double, irrigation_runoff_fraction);
};

}  // namespace velk
