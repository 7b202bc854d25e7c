// Reservoir file with its outflow files, and the lake water-quality file with
// its defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fileio/unit_numbers.h"
#include "input/reader_fixture.h"
#include "input/readers.h"

namespace velk {
namespace {

using testing::object_error_of;

// A reservoir file of 48 lines; lines[k - 1] is line k.
std::vector<std::string> reservoir_lines() {
  // Tests replace entries by index, one less than the line number: 1 is the subbasin, 13 the
  // outflow method, 31 the daily file name and 40 the release steps. Adding or removing a line
  // shifts all that follow. The outflow names carry capitals and leading blanks on purpose, as the
  // files on disk are named in lower case without blanks.
  return {"reservoir title",
          "2 | subbasin",
          "3 | start month",
          "1999 | start year",
          "150 | emergency area",
          "150 | emergency volume",
          "100 | principal area",
          "100 | principal volume",
          "80 | initial volume",
          "200 | sediment mg/L",
          "20 | equilibrium sediment",
          "20 | median particle",
          "0.5 | bottom conductivity",
          "0 | outflow method",
          "max outflow 1-6",
          "1 2 3 4 5 6",
          "max outflow 7-12",
          "7 8 9 10 11 12",
          "min outflow 1-6",
          "0.1 0.1 0.1 0.1 0.1 0.1",
          "min outflow 7-12",
          "0.2 0.2 0.2 0.2 0.2 0.2",
          "2.5 | average release",
          "Monthly.Out",
          "4 | flood season first",
          "9 | flood season last",
          "0 | target days",
          "target 1-6",
          "90 90 90 95 95 95",
          "target 7-12",
          "95 95 90 90 90 90",
          "  Daily.Out",
          "water use 1-6",
          "0.01 0 0 0 0 0",
          "water use 7-12",
          "0 0 0 0 0 0.02",
          "0.3 | return fraction",
          "0.7 | evaporation",
          "0.1 | min release",
          "0 | target fraction",
          "12 | release steps",
          "2 | weir 1",
          "3 | weir 2",
          "4 | weir 3",
          "5 | stage area",
          "6 | stage volume linear",
          "7 | stage volume quadratic",
          "1 | nutrient method"};
}

// The day serves as the reservoir number, here 1, and tests that need the second reservoir set it
// to 2 before calling read. The run is 2 years long while the outflow table has 5 year slots.
class ReservoirFileTest : public testing::ObjectReaderTest {
 protected:
  ReservoirFileTest() {
    s.simulation_clock.day = 1;
    s.run_control.simulation_years = 2;
  }
  // Unit 105 is where the reservoir reader looks for its file. Outflow files must be written
  // before this call, because the reader opens them itself by the names found in these lines.
  void read(const std::vector<std::string>& lines) {
    open(105, "res1.res", lines);
    read_reservoir_file(s);
  }
};

TEST_F(ReservoirFileTest, AnEmptyFileGivesAReservoirOfDefaults) {
  // No lines at all is valid input: the reader fills in defaults and does not throw.
  read({});
  const reservoir_state& r = s.reservoir_state;
  EXPECT_EQ(r.subbasin(1), 1);
  EXPECT_EQ(r.principal_volume_m3(1), 6.0e8);
  // The factor is a float literal because 1.11f and the double 1.11 differ and EXPECT_EQ compares
  // exactly. The result is about 6.66e8 m3.
  EXPECT_EQ(r.emergency_volume_m3(1), single(1.11f) * 60000 * 10000);
  EXPECT_EQ(r.principal_area_ha(1), single(0.08f) * 60000);
  EXPECT_EQ(r.emergency_area_ha(1), 1.5 * single(0.08f) * 60000);
  EXPECT_EQ(r.area_exp(1), single(0.9f));
  // The coefficient makes area = coefficient * volume ^ exponent give back the principal area,
  // 4800 ha, at the principal volume.
  EXPECT_EQ(r.area_coef(1), single(0.08f) * 60000 * std::pow(6.0e8, -single(0.9f)));
  EXPECT_EQ(r.evaporation_coef(1), single(0.6f));
  EXPECT_EQ(r.target_days(1), 15);
  EXPECT_EQ(r.outflow_method(1), 0);
  // Multiplied in single precision and only then widened, since a product in double could differ
  // in its last digits.
  EXPECT_EQ(r.settling_velocity(1), double(0.01f * 0.01f * 9864.0f));
  EXPECT_EQ(r.settling_decay(1), std::exp(-single(0.184f) * 10));
  EXPECT_EQ(r.target_fraction(1), 6.0e8) << "a target fraction of 0 is the principal volume";
  EXPECT_EQ(r.weir_factor_2(1), 150000.0);
  EXPECT_EQ(r.stage_volume_linear(1), 1.75);
  EXPECT_EQ(r.release_steps_per_day, 24);
  // Even an empty file counts as a reservoir file read.
  EXPECT_EQ(s.watershed_sums.reservoir_files_read, 1.0);
  EXPECT_EQ(s.watershed_sums.initial_reservoir_volume, 0.0);
  EXPECT_FALSE(s.units.is_open(105));
}

TEST_F(ReservoirFileTest, AFullFileIsConvertedToTheUnitsOfTheState) {
  read(reservoir_lines());
  const reservoir_state& r = s.reservoir_state;
  EXPECT_EQ(r.subbasin(1), 2);
  EXPECT_EQ(r.start_month(1), 3);
  EXPECT_EQ(r.start_year(1), 1999);
  // Volumes in the file are in units of 10,000 m3, so 100 becomes 1.0e6 m3. Target storage and
  // water use scale alike: 95 gives 950000 and 0.01 gives 100.
  EXPECT_EQ(r.principal_volume_m3(1), 1.0e6);
  EXPECT_EQ(r.emergency_volume_m3(1), 1.5e6);
  EXPECT_EQ(r.volume_m3(1), 8.0e5);
  EXPECT_EQ(r.sediment_t_m3(1), 200 * single(1e-6f));
  // The whole sediment concentration starts out as silt, which leaves sand at 0.
  EXPECT_EQ(r.silt_t_m3(1), 200 * single(1e-6f));
  EXPECT_EQ(r.sand_t_m3(1), 0.0);
  EXPECT_EQ(r.equilibrium_sediment_t_m3(1), 20 * single(1e-6f));
  // The file's median particle of 20 enters as 20 / 1000 = 0.02 and is squared.
  EXPECT_EQ(r.settling_velocity(1), double(0.02f * 0.02f * 9864.0f));
  // Outflows are given per second and kept per day, hence the factor 86400. The month is the first
  // index and the reservoir the second.
  EXPECT_EQ(r.max_outflow(1, 1), 86400.0);
  EXPECT_EQ(r.max_outflow(12, 1), 12 * 86400.0);
  EXPECT_EQ(r.min_outflow(7, 1), 0.2 * 86400);
  EXPECT_EQ(r.avg_release_m3_day(1), 2.5 * 86400);
  EXPECT_EQ(r.flood_season_first_month(1), 4);
  EXPECT_EQ(r.flood_season_last_month(1), 9);
  // The file gives 0 target days, which is replaced by the default of 15.
  EXPECT_EQ(r.target_days(1), 15);
  EXPECT_EQ(r.target_storage(4, 1), 950000.0);
  EXPECT_EQ(r.water_use(1, 1), 100.0);
  EXPECT_EQ(r.water_use(12, 1), 200.0);
  EXPECT_EQ(r.water_use_return_fraction(1), 0.3);
  EXPECT_EQ(r.evaporation_coef(1), 0.7);
  // The file's 0.1 is a fraction of the principal volume, giving 1.0e5 m3.
  EXPECT_EQ(r.min_release(1), 0.1 * 1.0e6);
  EXPECT_EQ(r.target_fraction(1), 1.0e6);
  EXPECT_EQ(r.weir_factor_1(1), 2.0);
  EXPECT_EQ(r.stage_volume_quadratic(1), 7.0);
  EXPECT_EQ(r.release_steps_per_day, 12);
  EXPECT_EQ(r.nutrient_method, 1);
  // Areas 100 and 150 ha at 1e6 and 1.5e6 m3: exponent 1, above 0.9.
  EXPECT_EQ(r.area_exp(1), single(0.9f));
  EXPECT_EQ(r.area_coef(1), 100 * std::pow(1.0e6, -single(0.9f)));
  EXPECT_EQ(s.watershed_sums.initial_reservoir_volume, 8.0e5);
  // Volume times concentration: 8.0e5 m3 at 2e-4 t/m3 is about 160 t.
  EXPECT_EQ(s.watershed_sums.initial_reservoir_sediment, 8.0e5 * 200 * single(1e-6f));
}

TEST_F(ReservoirFileTest, MeasuredMonthlyOutflowFillsTheYearsTheFileHolds) {
  std::vector<std::string> lines = reservoir_lines();
  lines[13] = "1 | measured monthly outflow";
  // Year 1 is split over two lines and year 2 stands on one, so the twelve values of a year may be
  // laid out either way.
  write("monthly.out", {"monthly outflow title", "1 2 3 4 5 6", "7 8 9 10 11 12",
                        "10 10 10 10 10 10 10 10 10 10 10 20"});
  read(lines);
  const Table<double, 3>& q = s.reservoir_state.measured_monthly_outflow;
  EXPECT_EQ(q(1, 1, 1), 86400.0);
  EXPECT_EQ(q(1, 12, 1), 12 * 86400.0);
  EXPECT_EQ(q(1, 12, 2), 20 * 86400.0);
  // Years 3 to 5 exist in the table but lie beyond the 2-year run, so they stay 0.
  for (int y = 3; y <= 5; ++y) EXPECT_EQ(q(1, 1, y), 0.0) << "year " << y;
  EXPECT_FALSE(s.units.is_open(101));
}

// A file of fewer years than the run is named with the years it holds; the
// two years the table holds beyond the run's are not asked for.
TEST_F(ReservoirFileTest, MeasuredMonthlyOutflowOfFewerYearsThanTheRunIsNamed) {
  s.input_sources.record_dimension(&model_dimensions::year_dim, "simulated years", 2, "file.cio",
                                   8);
  std::vector<std::string> lines = reservoir_lines();
  lines[13] = "1 | measured monthly outflow";
  struct Case {
    std::vector<std::string> outflow;
    std::string err;
  };
  // Only complete years count as held: six months of year 1 are reported as 0 years, not as a part
  // of one.
  const std::vector<Case> cases = {
      // Year 1 on lines 2-3; year 2 was to start on line 4.
      {{"title", "1 2 3 4 5 6", "7 8 9 10 11 12"},
       "velk: warning: monthly.out line 4: the file ends before this line: the run's 2 simulated "
       "years (file.cio line 8) ask for 2 years of monthly outflow, and it holds 1; the months it "
       "does not give take an outflow of 0\n"},
      // Half of year 1: the file ends before line 3.
      {{"title", "1 2 3 4 5 6"},
       "velk: warning: monthly.out line 3: the file ends before this line: the run's 2 simulated "
       "years (file.cio line 8) ask for 2 years of monthly outflow, and it holds 0; the months it "
       "does not give take an outflow of 0\n"},
      {{"title", "1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8 9 10 11 12"}, ""},
  };
  for (const Case& c : cases) {
    // Closes the units of the case before, ahead of rewriting monthly.out and reading the
    // reservoir file again.
    s.units.close_all();
    write("monthly.out", c.outflow);
    ::testing::internal::CaptureStderr();
    read(lines);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
}

TEST_F(ReservoirFileTest, MeasuredDailyOutflowFileIsLeftAtItsFirstDataLine) {
  std::vector<std::string> lines = reservoir_lines();
  lines[13] = "3";
  write("daily.out", {"daily outflow title", "   12.50"});
  s.simulation_clock.day = 2;
  read(lines);
  // Stops the test here if the unit is closed, because the next line reads from it. The unit
  // number depends on the reservoir number, so reservoirs can keep their daily files open side by
  // side.
  ASSERT_TRUE(s.units.is_open(reservoir_daily_outflow_unit(2)));
  // The title has been consumed and the data line has not, so later daily reads start with the
  // first outflow, leading blanks included.
  EXPECT_EQ(s.units.input(reservoir_daily_outflow_unit(2)).read_line(), "   12.50");
}

TEST_F(ReservoirFileTest, SubDailyRunsSettleOverOneStep) {
  s.basin_parameters.rainfall_runoff_routing_option = 1;
  s.model_dimensions.steps_per_day = 24;  // as the master control file leaves it
  read(reservoir_lines());
  // The exponent is divided by the 24 steps: 0.184 * 20 / 24 is about 0.153, a decay of about 0.86
  // per step against 0.025 for a full day. Evaluation runs from left to right, so 20 / 24 is never
  // an integer division.
  EXPECT_EQ(s.reservoir_state.settling_decay(1), std::exp(-single(0.184f) * 20 / 24));
}

TEST_F(ReservoirFileTest, TheLastFileReadSetsTheWatershedWideCounts) {
  std::vector<std::string> first = reservoir_lines();
  // The release steps are one value shared by all reservoirs, so this 6 is overwritten by the 12
  // of the second file.
  first[40] = "6";
  read(first);
  s.simulation_clock.day = 2;
  read(reservoir_lines());
  EXPECT_EQ(s.reservoir_state.release_steps_per_day, 12);
  EXPECT_EQ(s.watershed_sums.reservoir_files_read, 2.0);
}

TEST_F(ReservoirFileTest, BadNumbersAndMissingOutflowFilesEndTheRun) {
  std::vector<std::string> lines = reservoir_lines();
  lines[1] = "3 | subbasin";  // two subbasins
  FileLayerError e = object_error_of([&] { read(lines); });
  EXPECT_EQ(e.file(), "res1.res");
  EXPECT_EQ(e.line(), 2);

  // Neither outflow file is written in this test. The error names the outflow file in lower case
  // and not the reservoir file that refers to it.
  for (const char* method : {"1", "3"}) {
    lines = reservoir_lines();
    lines[13] = method;
    e = object_error_of([&] { read(lines); });
    EXPECT_EQ(e.file(), method[0] == '1' ? "monthly.out" : "daily.out") << method;
    EXPECT_NE(e.what_expected().find("missing"), std::string::npos) << e.what_expected();
  }

  lines = reservoir_lines();
  lines[13] = "3";
  // A name that leads out of the working directory is an error of the reservoir file itself,
  // reported at the line that holds the name, index 31 + 1 = 32.
  lines[31] = "../daily.out";
  e = object_error_of([&] { read(lines); });
  EXPECT_EQ(e.file(), "res1.res");
  EXPECT_EQ(e.line(), 32);

  s.simulation_clock.day = 3;  // two reservoirs
  e = object_error_of([&] { read(reservoir_lines()); });
  EXPECT_NE(e.what_expected().find("reservoir number"), std::string::npos) << e.what_expected();
}

// The reader turns concentrations into masses with the reservoir's volume and area relation, so
// these must be set before it runs. Only reservoir 2 gets them here.
class LakeWaterQualityTest : public testing::ObjectReaderTest {
 protected:
  LakeWaterQualityTest() {
    s.simulation_clock.day = 2;
    reservoir_state& r = s.reservoir_state;
    r.volume_m3(2) = 1.0e6;
    r.area_coef(2) = 0.002;
    r.area_exp(2) = 0.9;
  }
  void read(const std::vector<std::string>& lines) {
    open(106, "lake.lwq", lines);
    read_lake_water_quality_file(s);
    // Runs after the reader, as it replaces values that the file left absent or out of range.
    set_lake_water_quality_defaults(s);
  }
};

std::vector<std::string> lake_lines() {
  return {"title",   "heading", "5",     "9",    "10",    "12",  "5.5",   "6",
          "0.8",     "2e-7",    "0.1",   "0.05", "0.5",   "1.2", "0.2",   "0.01",
          "heading", "3",       "0.02",  "0.03", "0.004", "0.5", "0.006", "0.007",
          "5",       "0.09",    "0.008", "0.04", "1.05",  "-1",  "0.3",   "0.02"};
}

TEST_F(LakeWaterQualityTest, AFullFileGivesRatesPerDayAndInitialMasses) {
  read(lake_lines());
  const reservoir_state& r = s.reservoir_state;
  EXPECT_EQ(r.settling_period_first_month(2), 5);
  EXPECT_EQ(r.settling_period_last_month(2), 9);
  // Yearly rates become daily ones by multiplying with 1.0 / 365; writing 10 / 365.0 could differ
  // in the last digit and fail the exact comparison.
  EXPECT_EQ(r.p_settling_rate(1, 2), 10 * (1.0 / 365));
  EXPECT_EQ(r.p_settling_rate(2, 2), 12 * (1.0 / 365));
  EXPECT_EQ(r.n_settling_rate(1, 2), 5.5 * (1.0 / 365));
  EXPECT_EQ(r.chla_coef(2), 0.8);
  EXPECT_EQ(r.secchi_coef(2), 1.0) << "2e-7 is below the 1e-6 threshold";
  // mg/L * 0.001 * m3 gives kg: 0.1 mg/L in 1e6 m3 is 100 kg.
  EXPECT_EQ(r.organic_p_kg(2), 0.1 * 0.001 * 1e6);
  EXPECT_DOUBLE_EQ(r.soluble_p_kg(2), 50.0);
  EXPECT_EQ(r.organic_n_kg(2), 0.5 * 0.001 * 1e6);
  EXPECT_EQ(r.nitrite_kg(2), 0.01 * 0.001 * 1e6);
  EXPECT_EQ(r.pesticide_water_mg(2), 3 * 1e6);
  // The bed area is 0.002 * 1e6 ^ 0.9, about 502 ha, times 10000 for m2. With 5 mg/m3 over a depth
  // of 0.04 m this comes to about 1.0e6 mg.
  EXPECT_EQ(r.pesticide_bed_mg(2), 0.002 * 10000 * std::pow(1e6, 0.9) * 5 * 0.04);
  EXPECT_EQ(r.bed_pesticide_reaction_rate(2), 0.09);
  EXPECT_EQ(r.n_settling_theta(2), 1.05);
  // The file's -1 is not accepted and gives way to the default, while the 1.05 for nitrogen above
  // is kept.
  EXPECT_EQ(r.p_settling_theta(2), single(1.08f));
  EXPECT_EQ(r.n_equilibrium_mg_l(2), 0.3);
  EXPECT_FALSE(s.units.is_open(106));
}

TEST_F(LakeWaterQualityTest, AnEarlyEndLeavesPoolsEmptyAndDefaultsApply) {
  std::vector<std::string> lines = lake_lines();
  // Ends the file after the Secchi coefficient, so the pools and the pesticide values are never
  // read.
  lines.resize(10);
  read(lines);
  const reservoir_state& r = s.reservoir_state;
  EXPECT_EQ(r.soluble_p_kg(2), 0.0);
  EXPECT_EQ(r.pesticide_water_mg(2), 0.0);
  EXPECT_EQ(r.pesticide_bed_mg(2), 0.0);
  EXPECT_EQ(r.pesticide_reaction_rate(2), single(0.007f));
  EXPECT_EQ(r.pesticide_volatilization_velocity(2), single(0.01f));
  EXPECT_EQ(r.pesticide_settling_velocity(2), 1.0);
  EXPECT_EQ(r.pesticide_resuspension_velocity(2), single(0.002f));
  EXPECT_EQ(r.pesticide_mixing_velocity(2), single(0.001f));
  EXPECT_EQ(r.bed_pesticide_reaction_rate(2), single(0.05f));
  EXPECT_EQ(r.pesticide_burial_velocity(2), single(0.002f));
  EXPECT_EQ(r.active_bed_depth_m(2), single(0.03f));
  EXPECT_EQ(r.n_settling_theta(2), single(1.08f));

  // The bed mass is formed before the depth takes its default.
  s.simulation_clock.day = 1;
  s.reservoir_state.volume_m3(1) = 1.0e6;
  s.reservoir_state.area_coef(1) = 0.002;
  lines = lake_lines();
  lines.resize(27);
  read(lines);
  EXPECT_EQ(s.reservoir_state.bed_pesticide_mg_m3(1), 5.0);
  EXPECT_EQ(s.reservoir_state.pesticide_bed_mg(1), 0.0);
  EXPECT_EQ(s.reservoir_state.active_bed_depth_m(1), single(0.03f));
}

TEST_F(LakeWaterQualityTest, AReservoirWithoutLakeFileGetsTheDefaults) {
  // Called without a read before it, as for a reservoir that has no lake file.
  set_lake_water_quality_defaults(s);
  const reservoir_state& r = s.reservoir_state;
  EXPECT_EQ(r.chla_coef(2), 1.0);
  EXPECT_EQ(r.secchi_coef(2), 1.0);
  // Settling rates have no default and stay 0, unlike the two coefficients above.
  EXPECT_EQ(r.p_settling_rate(1, 2), 0.0);
  EXPECT_EQ(r.active_bed_depth_m(2), single(0.03f));
  EXPECT_EQ(r.chla_coef(1), 0.0) << "only the reservoir being read";
}

}  // namespace
}  // namespace velk
