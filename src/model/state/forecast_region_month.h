// One forecast region and month: weather statistics of the forecast period
// (month first, region last; allocated with the subbasin count).
#pragma once

#include "model/table/extents.h"

namespace velk {

struct forecast_region_month {
  FieldList fields{"forecast_region_month"};

  Real<2> tmin_mean_c{fields, "tmin_mean_c", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> tmax_mean_c{fields, "tmax_mean_c", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> tmin_sd_c{fields, "tmin_sd_c", {ext::fixed<12>, ext::subbasin_dim}};
  Real<2> tmax_sd_c{fields, "tmax_sd_c", {ext::fixed<12>, ext::subbasin_dim}};
  // Month, statistic, region.
  Real<3> precip_stats{fields, "precip_stats", {ext::fixed<12>, ext::fixed<3>, ext::subbasin_dim}};
  // Statistic, month, region.
  Real<3> wet_day_probabilities{
      fields, "wet_day_probabilities", {ext::fixed<3>, ext::fixed<12>, ext::subbasin_dim}};
};

}  // namespace velk
