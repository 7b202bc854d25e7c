// The 10 elevation bands of every HRU (band first, HRU second).
#pragma once

#include "model/table/extents.h"

namespace velk {

// Holds snow, precipitation and temperature by band and HRU. The day's weather tables are marked
// daily; the snow depth and the snow-pack temperature are not, as they describe a pack that lasts
// from day to day.
struct hru_elevation_band {
  FieldList fields{"hru_elevation_band"};

  Real<2> precip_mm{
      fields, "precip_mm", {ext::fixed<10>, ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<2> snow_mm{fields, "snow_mm", {ext::fixed<10>, ext::hru_dim}};
  // Linked to its source by the text "hru_elevation_band.snow_mm", which has to follow any
  // renaming of the struct's list or the field.
  Real<2> saved_snow_mm{fields,
                        "saved_snow_mm",
                        {ext::fixed<10>, ext::hru_dim},
                        {.copy_of = "hru_elevation_band.snow_mm"}};
  // Marked to be cleared at the start of a run, an option snow_mm does not have; snow_mm has a
  // saved copy instead.
  Real<2> snowpack_temp_c{
      fields, "snowpack_temp_c", {ext::fixed<10>, ext::hru_dim}, {.run_start = RunStart::clear}};
  Real<2> tmean_c{
      fields, "tmean_c", {ext::fixed<10>, ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
  Real<2> tmax_c{fields, "tmax_c", {ext::fixed<10>, ext::hru_dim}, {.lifecycle = Lifecycle::daily}};

  // Band minimum temperature of the day.
  Real<2> tmin_c{fields, "tmin_c", {ext::fixed<10>, ext::hru_dim}, {.lifecycle = Lifecycle::daily}};
};

}  // namespace velk
