// Watershed-wide in-stream water-quality constants.
#pragma once

#include <cstdint>

#include "model/extents.h"

namespace velk {

struct stream_quality_parameters {
  FieldList fields{"stream_quality_parameters"};

  // The stream water-quality file, in file order.
  std::int32_t light_averaging_option = 0;
  std::int32_t algal_growth_option = 0;
  double chla_to_algae_ratio = 0;              // ug chlorophyll-a per mg algae
  double algal_n_fraction = 0;                 // mg N per mg algae
  double algal_p_fraction = 0;                 // mg P per mg algae
  double o2_production_per_algal_growth = 0;   // mg O2 per mg algae grown
  double o2_uptake_per_algal_respiration = 0;  // mg O2 per mg algae respired
  double o2_uptake_per_nh3_oxidation = 0;      // mg O2 per mg ammonium N oxidised
  double o2_per_no2_oxidized = 0;              // mg O2 per mg nitrite N oxidised
  double algal_max_growth_rate = 0;            // 1/day, 1/hour in sub-daily runs
  double algal_respiration_rate = 0;           // 1/day, 1/hour in sub-daily runs
  double photosynthetic_light_fraction = 0;
  double light_half_saturation = 0;      // MJ/(m2 h)
  double n_half_saturation = 0;          // mg/l
  double p_half_saturation = 0;          // mg/l
  double light_extinction_nonalgal = 0;  // 1/m
  double light_extinction_linear = 0;
  double light_extinction_nonlinear = 0;
  double algal_n_preference = 0;
  double subbasin_chla_coef = 0;
};

}  // namespace velk
