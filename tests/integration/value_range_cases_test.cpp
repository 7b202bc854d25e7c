// Single values outside the range their process is defined for: each is a
// one-line change to a small fixture (two lines for the swapped plant
// lines) that used to give NaN in the result files and exit status 0. Each
// run now ends with status 2, one error naming the file and line the value
// was read at and the range, and no "fin.fin". The last case is a value no
// reader bounds: its NaN is refused where the result row would be written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/line_edits.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::apply;
using testing::LineEdit;
using testing::RefusedEdit;

class ValueOutOfRange : public ::testing::TestWithParam<RefusedEdit> {};

TEST_P(ValueOutOfRange, EndsWithStatus2NamingTheFileLineAndRange) {
  testing::expect_refused(GetParam());
}

const std::string minimal_plant_line2 = "39.0 0.5 5.0 0.15 0.05 0.5 0.95 0.7 2.4 1.8";
const std::string minimal_plant_line3 =
    "25.0 8.0 0.014 0.0017 0.046 0.018 0.011 0.0065 0.0026 0.0018";

INSTANTIATE_TEST_SUITE_P(
    Reading, ValueOutOfRange,
    ::testing::Values(
        // 100 x 56.7 + 6 = 5676 deg C.
        RefusedEdit{"WaterTemperatureSpringSlope100",
                    "minimal",
                    {{"rch1.rte", 31,
                      "  5.0 0.75  6.0 100.0  8.0 0.85  6.5 0.80    | water temperature: intercept "
                      "and slope of winter, spring, summer, fall"}},
                    "velk: error: rch1.rte line 31: reach 1: the spring water temperature rule "
                    "(slope 100, intercept 6) gives 5676 deg C at 56.7 deg C, the highest air "
                    "temperature on land; water in a stream stays at or below 100 deg C\n"},
        // "1e38" in an F8.3 field without a decimal point reads as 1e35.
        RefusedEdit{
            "TillageMixingEfficiencyHuge",
            "minimal",
            {{"till.dat", 2, "   2   FIELDCUL            1e38          75.000          15.000"}},
            "velk: error: till.dat line 2: tillage 2 (FIELDCUL): mixing efficiency 1e+35 is "
            "outside 0..1, the share of the soil it mixes\n"},
        RefusedEdit{
            "TillageMixingEfficiencyNegative",
            "minimal",
            {{"till.dat", 2, "   2   FIELDCUL          -0.300          75.000          15.000"}},
            "velk: error: till.dat line 2: tillage 2 (FIELDCUL): mixing efficiency -0.3 is "
            "outside 0..1, the share of the soil it mixes\n"},
        RefusedEdit{"PlantFirstPhosphorusFractionZero",
                    "minimal",
                    {{"plant.dat", 3, "25.0 8.0 0.014 0.0017 0.046 0.018 0.011 0.0 0.0026 0.0018"}},
                    "velk: error: plant.dat line 3: plant 1 (MAIZ): phosphorus uptake fractions 0, "
                    "0.0026, 0.0018 make no uptake curve: the first must be above 0 and the three "
                    "must fall from the first to the third\n"},
        RefusedEdit{
            "PlantFirstNitrogenFractionNegative",
            "minimal",
            {{"plant.dat", 3, "25.0 8.0 0.014 0.0017 -0.046 0.018 0.011 0.0065 0.0026 0.0018"}},
            "velk: error: plant.dat line 3: plant 1 (MAIZ): nitrogen uptake fractions "
            "-0.046, 0.018, 0.011 make no uptake curve: the first must be above 0 and the "
            "three must fall from the first to the third\n"},
        // Rising fractions: the adjustments make 0.0018, 0.0017, 0.004875,
        // whose span 0.0018 - 0.004875 is below 0.
        RefusedEdit{
            "PlantPhosphorusFractionsRising",
            "minimal",
            {{"plant.dat", 3, "25.0 8.0 0.014 0.0017 0.046 0.018 0.011 0.0018 0.0026 0.0065"}},
            "velk: error: plant.dat line 3: plant 1 (MAIZ): phosphorus uptake fractions "
            "0.0018, 0.0026, 0.0065 make no uptake curve: the first must be above 0 and "
            "the three must fall from the first to the third\n"},
        // Lines 2 and 3 of the first plant swapped: its nitrogen fractions
        // are now 0.05, 0.5, 0.95.
        RefusedEdit{
            "PlantLinesSwapped",
            "minimal",
            {{"plant.dat", 2, minimal_plant_line3}, {"plant.dat", 3, minimal_plant_line2}},
            "velk: error: plant.dat line 3: plant 1 (MAIZ): nitrogen uptake fractions 0.05, "
            "0.5, 0.95 make no uptake curve: the first must be above 0 and the three must "
            "fall from the first to the third\n"},
        RefusedEdit{
            "LessPersistentSorbedBacteriaGrowth2",
            "minimal",
            {{"basin.bsn", 47, "             2.0    | bact_lp_sorbed_growth"}},
            "velk: error: basin.bsn line 47: growth rate 2 per day of less persistent "
            "bacteria sorbed to soil is above its die-off rate 0.08 per day; the pool would "
            "grow without bound (the growth rate must not exceed the die-off rate)\n"},
        RefusedEdit{"LessPersistentSolutionBacteriaGrowth10",
                    "minimal",
                    {{"basin.bsn", 43, "            10.0    | bact_lp_soln_growth"}},
                    "velk: error: basin.bsn line 43: growth rate 10 per day of less persistent "
                    "bacteria in soil solution is above its die-off rate 1.5 per day; the pool "
                    "would grow without bound (the growth rate must not exceed the die-off "
                    "rate)\n"},
        // "1e38" in an F8.1 field without a decimal point reads as 1e37.
        RefusedEdit{"MonthlyTemperatureChangeHuge",
                    "minimal",
                    {{"sub1.sub", 41, "    1e38     0.0     0.0     0.0     0.0     0.0"}},
                    "velk: error: sub1.sub line 41: temperature change 1e+37 deg C of month 1 is "
                    "larger than the whole range of air temperatures on land (-89.2..56.7 deg C); "
                    "it must lie in -145.9..145.9 deg C\n"},
        RefusedEdit{"MeasuredTemperature9999",
                    "minimal",
                    {{"tmp1.tmp", 5, "2001  19999.9999."}},
                    "velk: error: tmp1.tmp line 5: gage 1: maximum temperature 9999 deg C is "
                    "outside -89.2..56.7 deg C, the range of air temperatures on land\n"},
        RefusedEdit{"SedimentationFiltrationPorosityAsPercentage",
                    "stormwater",
                    {{"s3.sf", 30, "45 0           | filter porosity"}},
                    "velk: error: s3.sf line 30: sedimentation-filtration basin 1: filter porosity "
                    "45 is 1 or more; it is a fraction of the filter volume and must be below 1\n"},
        RefusedEdit{"InitialSoilWaterFractionHuge",
                    "minimal",
                    {{"basin.bsn", 16,
                      "            1e38    | initial_soil_water_fraction (0: from annual "
                      "precipitation)"}},
                    "velk: error: basin.bsn line 16: initial soil water fraction 1e+38 is above 1; "
                    "it is the share of the field capacity filled at the start and must lie in "
                    "0..1 (0: derived from the annual precipitation)\n"},
        // The shallow aquifer would get a recharge share of 1 - 1.5 = -0.5.
        RefusedEdit{"DeepAquiferFractionAboveOne",
                    "minimal",
                    {{"hru1.gw", 9, "             1.5    | Deepfr"}},
                    "velk: error: hru1.gw line 9: deep aquifer fraction 1.5 is outside 0..1, the "
                    "share of the recharge that reaches the deep aquifer\n"},
        RefusedEdit{"NitrogenFixationCoefficientAboveOne",
                    "minimal",
                    {{"basin.bsn", 88, "             1.5    | n_fixation_coef"}},
                    "velk: error: basin.bsn line 88: nitrogen fixation coefficient 1.5 is outside "
                    "0..1, the share of the nitrogen shortfall a legume fixes (0 or less takes "
                    "0.5)\n"},
        RefusedEdit{"ManureActiveBacteriaFractionAsPercentage",
                    "minimal",
                    {{"basin.bsn", 72, "            15.0    | manure_active_bacteria_fraction"}},
                    "velk: error: basin.bsn line 72: active bacteria fraction of manure 15 is "
                    "outside 0..1, the share of the manure's bacteria that are active\n"},
        RefusedEdit{"SnowConductivityFactorNegative",
                    "minimal",
                    {{"velkftin.prm", 2, "            -1.0    | snow_conductivity_factor"}},
                    "velk: error: velkftin.prm line 2: snow conductivity factor -1 is below 0; it "
                    "multiplies the heat conductivity of the snow and must be 0 or more\n"},
        RefusedEdit{
            "SoilConductivityFactorNegative",
            "minimal",
            {{"velkftin.prm", 1, "            -0.5    | soil_conductivity_factor"}},
            "velk: error: velkftin.prm line 1: soil conductivity factor -0.5 is below 0; it "
            "multiplies the heat conductivity of the soil and must be 0 or more\n"},
        RefusedEdit{"SubbasinAreaNegative",
                    "minimal",
                    {{"sub1.sub", 2, "           -12.0    | area_km2"}},
                    "velk: error: sub1.sub line 2: subbasin area (km2) -12 is 0 or less; it gives "
                    "its HRUs their areas and must be above 0\n"},
        RefusedEdit{"SubbasinAreaZero",
                    "minimal",
                    {{"sub1.sub", 2, "             0.0    | area_km2"}},
                    "velk: error: sub1.sub line 2: subbasin area (km2) 0 is 0 or less; it gives "
                    "its HRUs their areas and must be above 0\n"},
        // Five times the subbasin's area: every sum of the watershed weighs
        // the HRU's water and mass five times.
        RefusedEdit{"HruSubbasinFractionAboveOne",
                    "minimal",
                    {{"hru1.hru", 2, "             5.0    | subbasin_fraction"}},
                    "velk: error: hru1.hru line 2: subbasin fraction 5 is outside 0..1, the share "
                    "of the subbasin's area the HRU covers\n"},
        // Sand derived as 100 - silt - clay = -9919 gives the Green & Ampt
        // infiltration a wetting-front suction of 0.
        RefusedEdit{
            "SiltContentOutsideAShare",
            "subdaily",
            {{"hru1.sol", 14,
              " Silt [weight %]          :     9999.00       62.00       62.00       64.00"}},
            "velk: error: hru1.sol line 14: silt content (%) of layer 1 9999 is outside "
            "0..100, a share of the soil's mass\n"},
        RefusedEdit{
            "ClayContentNegative",
            "minimal",
            {{"hru1.sol", 13,
              " Clay [weight %]          :       20.00       26.00       -4.00       20.00"}},
            "velk: error: hru1.sol line 13: clay content (%) of layer 3 -4 is outside "
            "0..100, a share of the soil's mass\n"},
        RefusedEdit{"UsleKNegative",
                    "minimal",
                    {{"hru1.sol", 18, " Erosion K                :      -0.370"}},
                    "velk: error: hru1.sol line 18: USLE soil erodibility factor K -0.37 is below "
                    "0; it scales the soil the runoff carries away and must be 0 or more\n"},
        // A benthic oxygen demand of 1e300 overflows the oxygen balance of
        // the first day of February; the January row of "output.rch", its
        // line 10, is written on day 32 and would show the reach's dissolved
        // oxygen as NaN.
        // A share above 1 washes more off the foliage than is on it.
        RefusedEdit{"PesticideWashOffFractionAboveOne",
                    "minimal",
                    {{"pest.dat", 1,
                      "  1 Herbicide-A          110.0 1.50     5.0    55.0 0.75     35.000"}},
                    "velk: error: pest.dat line 1: pesticide 1 (Herbicide-A): wash-off fraction "
                    "1.5 is outside 0..1, the share of the pesticide on the foliage that rain "
                    "washes off\n"},
        // 5.00 applies 5 times the amount the operation names.
        RefusedEdit{"PesticideApplicationEfficiencyFive",
                    "minimal",
                    {{"pest.dat", 2,
                      "  2 Herbicide-B          290.0 0.60     8.0    25.0 5.00    480.000"}},
                    "velk: error: pest.dat line 2: pesticide 2 (Herbicide-B): application "
                    "efficiency 5 is outside 0..1, the share of an application that reaches the "
                    "plants and the soil\n"},
        // The cap 0.01 x solubility on the mobile concentration turns negative.
        RefusedEdit{"PesticideSolubilityNegative",
                    "minimal",
                    {{"pest.dat", 1,
                      "  1 Herbicide-A          110.0 0.45     5.0    55.0 0.75    -35.000"}},
                    "velk: error: pest.dat line 1: pesticide 1 (Herbicide-A): water solubility "
                    "(mg/L) -35 is below 0; it caps the pesticide dissolved in the soil water and "
                    "must be 0 or more\n"},
        RefusedEdit{"SepticStatusThree",
                    "septic",
                    {{"hru1.sep", 4, "3"}},
                    "velk: error: hru1.sep line 4: septic status 3 is outside 0..2, 0 no system, "
                    "1 working, 2 failing\n"},
        RefusedEdit{
            "NaNResultRefusedAtItsRow",
            "minimal",
            {{"rch1.swq", 13, "           1e300    | benthic_oxygen_demand"}},
            "velk: error: output.rch line 10: column DISOX_OUTkg of the row of RCH 1, GIS 1, "
            "MON 1 would be NaN; no result is written as NaN or infinity (written on day "
            "32 of 2001)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Values at the edges of the ranges still run: a whole tillage mix, soil at
// field capacity, growth equal to die-off, the hottest air on land, a filter
// porosity just below 1, a water rule that reaches 100 deg C exactly, all
// recharge to the deep aquifer, a fixation of the whole shortfall, snow that
// conducts no heat, clay shares of 100 and 0 %, pesticide shares of 0 and 1
// with a solubility of 0, and septic status 2 and 0.
TEST(ValueOutOfRange, ValuesAtTheEdgesOfTheRangesRun) {
  testing::ScratchDir dir;
  testing::copy_fixture("minimal", dir.path());
  apply(dir, {"till.dat", 2, "   2   FIELDCUL           1.000          75.000          15.000"});
  apply(dir, {"basin.bsn", 16, "             1.0    | initial_soil_water_fraction"});
  apply(dir, {"basin.bsn", 47, "            0.08    | bact_lp_sorbed_growth"});
  apply(dir, {"tmp1.tmp", 5, "2001  1 56.7-89.2"});
  apply(dir, {"hru1.gw", 9, "             1.0    | Deepfr"});
  apply(dir, {"basin.bsn", 88, "             1.0    | n_fixation_coef"});
  apply(dir, {"velkftin.prm", 2, "             0.0    | snow_conductivity_factor"});
  apply(dir,
        {"pest.dat", 1, "  1 Herbicide-A          110.0 1.00     5.0    55.0 1.00      0.000"});
  apply(dir,
        {"pest.dat", 2, "  2 Herbicide-B          290.0 0.00     8.0    25.0 0.00    480.000"});
  apply(dir, {"hru1.sol", 13,
              " Clay [weight %]          :      100.00       26.00        0.00       20.00"});
  // 1 x 56.7 + 43.3 = 100.
  apply(dir, {"rch1.rte", 31,
              "  5.0 0.75 43.3 1.0  8.0 0.85  6.5 0.80    | water temperature: intercept and "
              "slope of winter, spring, summer, fall"});
  const testing::RunResult r = testing::run_velk_in(dir.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(dir.exists("fin.fin"));

  // A failing system from the first day, and no system.
  for (const char* status : {"2", "0"}) {
    testing::ScratchDir septic;
    testing::copy_fixture("septic", septic.path());
    apply(septic, {"hru1.sep", 4, status});
    const testing::RunResult run = testing::run_velk_in(septic.path());
    EXPECT_EQ(run.exit_status, 0) << "status " << status << ": " << run.err;
  }

  testing::ScratchDir devices;
  testing::copy_fixture("stormwater", devices.path());
  apply(devices, {"s3.sf", 30, "0.99 0         | filter porosity"});
  const testing::RunResult d = testing::run_velk_in(devices.path());
  EXPECT_EQ(d.exit_status, 0) << d.err;
  EXPECT_TRUE(devices.exists("fin.fin"));
}

}  // namespace
}  // namespace velk
