// Errors found after the value that caused them was read name the file and
// line where that value stands: a septic biozone that leaves no layer, a
// drain field of 0, a gage the weather files do not hold, a measured-weather
// file left unnamed, and a record number its database does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::RefusedEdit;

class ErrorSource : public ::testing::TestWithParam<RefusedEdit> {};

TEST_P(ErrorSource, NamesTheFileAndLineOfTheValue) {
  testing::expect_refused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Reading, ErrorSource,
    ::testing::Values(
        // A biozone top at 5 mm lies within the 10 mm top layer.
        RefusedEdit{"SepticBiozoneDepthInTheTopLayer",
                    "septic",
                    {{"hru1.sep", 8, "5"}},
                    "velk: error: hru1.sep line 8: soil profile of HRU 1: a layer boundary at "
                    "5.000000 mm would leave a layer of zero or negative thickness\n"},
        RefusedEdit{"SepticDrainFieldZero",
                    "septic",
                    {{"hru1.sep", 6, "0"}},
                    "velk: error: hru1.sep line 6: the drain field area of a septic system "
                    "must be above 0 (it is 0 m2)\n"},
        RefusedEdit{"TemperatureGageNotInTheFiles",
                    "minimal",
                    {{"sub1.sub", 8, "               3    | temperature_gage"}},
                    "velk: error: sub1.sub line 8: subbasin 1 names temperature gage 3, but "
                    "the files hold gages 1 to 1 (the last of them tmp1.tmp)\n"},
        RefusedEdit{"PrecipitationGageNotInTheFiles",
                    "minimal",
                    {{"sub1.sub", 7, "               0    | precip_gage"}},
                    "velk: error: sub1.sub line 7: subbasin 1 names precipitation gage 0, but "
                    "the files hold gages 1 to 1 (the last of them pcp1.pcp)\n"},
        RefusedEdit{"MeasuredTemperatureFileUnnamed",
                    "minimal",
                    {{"file.cio", 39, ""}},
                    "velk: error: file.cio line 39: the temperature is measured but no file "
                    "is named for it\n"},
        // fert.dat holds fertilizers 1 to 4.
        RefusedEdit{"FertilizerNumberNotInTheDatabase",
                    "minimal",
                    {{"hru1.mgt", 31, "  4 10           3    9          2000.00000   0.50"}},
                    "velk: error: hru1.mgt line 31: columns 20-23 (I4), found '   9': fert.dat "
                    "holds no fertilizer number 9 (the numbers it holds: 1 to 4)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk
