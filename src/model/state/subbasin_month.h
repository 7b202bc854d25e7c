// One subbasin and calendar month: weather statistics, climate change, reach
// water use. Each table states its index order.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct subbasin_month {
  FieldList fields{"subbasin_month"};

  // Reach water use and climate change
  // Month, reach or subbasin number; 10^4 m3 per day.
  Real<2> reach_water_use{
      fields, "reach_water_use", {ext::fixed<12>, ext::reach_or_subbasin_plus1}};
  // Subbasin, month.
  Real<2> humidity_change{fields, "humidity_change", {ext::subbasin_dim, ext::fixed<12>}};
  // Subbasin, month; MJ/m2.
  Real<2> radiation_change{fields, "radiation_change", {ext::subbasin_dim, ext::fixed<12>}};
  // Subbasin, month.
  Real<2> rainfall_change_pct{fields, "rainfall_change_pct", {ext::subbasin_dim, ext::fixed<12>}};
  // Subbasin, month.
  Real<2> temperature_change_c{fields, "temperature_change_c", {ext::subbasin_dim, ext::fixed<12>}};

  // Weather-generator statistics (month first)
  Real<2> halfhour_rain_fraction{
      fields, "halfhour_rain_fraction", {ext::fixed<12>, ext::subbasin_dim}};
  // Fraction, or dew point in degrees C.
  Real<2> humidity_mean{fields, "humidity_mean", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> precip_amount_factor{
      fields, "precip_amount_factor", {ext::fixed<12>, ext::subbasin_dim}, {.start = 1}};
  Real<2> solar_mean{fields, "solar_mean", {ext::fixed<12>, ext::subbasin_dim}};  // MJ/m2 per day
  Real<2> tmin_mean_c{fields, "tmin_mean_c", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> tmax_mean_c{fields, "tmax_mean_c", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> tmin_sd_c{fields, "tmin_sd_c", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> tmax_sd_c{fields, "tmax_sd_c", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> wind_mean_m_s{fields, "wind_mean_m_s", {ext::fixed<12>, ext::subbasin_dim}};
  // Month, statistic (1 mean per wet day, 2 sd, 3 skew), subbasin.
  Real<3> precip_stats{fields, "precip_stats", {ext::fixed<12>, ext::fixed<3>, ext::subbasin_dim}};
  // Statistic (1 wet after dry, 2 wet after wet, 3 wet fraction), month, subbasin.
  Real<3> wet_day_probabilities{
      fields, "wet_day_probabilities", {ext::fixed<3>, ext::fixed<12>, ext::subbasin_dim}};

  // Run-start copies of the generator statistics
  Real<2> saved_tmin_mean_c{fields,
                            "saved_tmin_mean_c",
                            {ext::fixed<12>, ext::subbasin_dim},
                            {.copy_of = "subbasin_month.tmin_mean_c"}};
  Real<2> saved_tmax_mean_c{fields,
                            "saved_tmax_mean_c",
                            {ext::fixed<12>, ext::subbasin_dim},
                            {.copy_of = "subbasin_month.tmax_mean_c"}};
  Real<2> saved_tmin_sd_c{fields,
                          "saved_tmin_sd_c",
                          {ext::fixed<12>, ext::subbasin_dim},
                          {.copy_of = "subbasin_month.tmin_sd_c"}};
  Real<2> saved_tmax_sd_c{fields,
                          "saved_tmax_sd_c",
                          {ext::fixed<12>, ext::subbasin_dim},
                          {.copy_of = "subbasin_month.tmax_sd_c"}};
  Real<3> saved_precip_stats{fields,
                             "saved_precip_stats",
                             {ext::fixed<12>, ext::fixed<3>, ext::subbasin_dim},
                             {.copy_of = "subbasin_month.precip_stats"}};
  Real<3> saved_wet_day_probabilities{fields,
                                      "saved_wet_day_probabilities",
                                      {ext::fixed<3>, ext::fixed<12>, ext::subbasin_dim},
                                      {.copy_of = "subbasin_month.wet_day_probabilities"}};
};

}  // namespace velk
