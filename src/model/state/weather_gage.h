// The measured-weather gages: elevations and first-read flags.
#pragma once

#include "model/table/extents.h"

namespace velk {

struct weather_gage {
  FieldList fields{"weather_gage"};

  // Gage elevations, m, by gage number over all files of the kind.
  Integer<1> precip_gage_elevation{fields, "precip_gage_elevation", {ext::weather_station_dim}};
  Integer<1> temp_gage_elevation{fields, "temp_gage_elevation", {ext::weather_station_dim}};
  // By file number: 1 until the first daily read of the file.
  Integer<1> precip_file_unread{fields,
                                "precip_file_unread",
                                {ext::weather_station_dim},
                                {.start = 1, .run_start = RunStart::one}};
  Integer<1> temp_file_unread{fields,
                              "temp_file_unread",
                              {ext::weather_station_dim},
                              {.start = 1, .run_start = RunStart::one}};
};

}  // namespace velk
