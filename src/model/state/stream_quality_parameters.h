// Watershed-wide in-stream water-quality constants.
#pragma once

#include <cstdint>

#include "model/table/extents.h"

namespace velk {

struct stream_quality_parameters {
  FieldList fields{"stream_quality_parameters"};

  // The stream water-quality file, in file order.
  VELK_SCALAR(std::int32_t, light_averaging_option);
  VELK_SCALAR(std::int32_t, algal_growth_option);
  VELK_SCALAR(double, chla_to_algae_ratio);              // ug chlorophyll-a per mg algae
  VELK_SCALAR(double, algal_n_fraction);                 // mg N per mg algae
  VELK_SCALAR(double, algal_p_fraction);                 // mg P per mg algae
  VELK_SCALAR(double, o2_production_per_algal_growth);   // mg O2 per mg algae grown
  VELK_SCALAR(double, o2_uptake_per_algal_respiration);  // mg O2 per mg algae respired
  VELK_SCALAR(double, o2_uptake_per_nh3_oxidation);      // mg O2 per mg ammonium N oxidised
  VELK_SCALAR(double, o2_per_no2_oxidized);              // mg O2 per mg nitrite N oxidised
  VELK_SCALAR(double, algal_max_growth_rate);            // 1/day, 1/hour in sub-daily runs
  VELK_SCALAR(double, algal_respiration_rate);           // 1/day, 1/hour in sub-daily runs
  VELK_SCALAR(double, photosynthetic_light_fraction);
  VELK_SCALAR(double, light_half_saturation);      // MJ/(m2 h)
  VELK_SCALAR(double, n_half_saturation);          // mg/l
  VELK_SCALAR(double, p_half_saturation);          // mg/l
  VELK_SCALAR(double, light_extinction_nonalgal);  // 1/m
  VELK_SCALAR(double, light_extinction_linear);
  VELK_SCALAR(double, light_extinction_nonlinear);
  VELK_SCALAR(double, algal_n_preference);
  VELK_SCALAR(double, subbasin_chla_coef);
};

}  // namespace velk
