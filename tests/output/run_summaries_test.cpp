// The end of a run: the printed-year count, the run sums turned into yearly
// means, the average-annual rows by print code and the closing tables.
#include "output/run_summaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/output_vars.h"
#include "output/column_names.h"
#include "output/output_codes.h"
#include "output/output_state.h"
#include "output/output_steps.h"
#include "output/subbasin_rows.h"

namespace velk {
namespace {

using testing::OutputState;

TEST(PrintedYearCount, PartialYearsCountTheirOwnDays) {
  struct Case {
    const char* name;
    PrintedYearInputs in;
    double expected;
  };
  const std::vector<Case> cases{
      {"three whole years", {.simulation_years = 3}, 3},
      {"first day and last day on the year's bounds",
       {.simulation_years = 1, .first_day = 1, .last_day = 365},
       1},
      {"first year from day 91", {.simulation_years = 3, .first_day = 91}, 275.0 / 365 + 2},
      {"last year to day 181",
       {.simulation_years = 3, .last_day = 181, .last_year_days = 365},
       2 + 181.0 / 365},
      // The first-year test comes first: (366 - 99) / 366, the last day unused.
      {"one year from day 100 to day 200 of a leap year",
       {.simulation_years = 1, .first_day = 100, .last_day = 200, .last_year_days = 366},
       267.0 / 366},
      // Both partial years count over the last year's length: (365 - 59) / 365.
      {"a first year from day 60 before a common last year",
       {.simulation_years = 2, .first_day = 60, .last_year_days = 365},
       306.0 / 365 + 1},
      {"a leap last year ending on day 183",
       {.simulation_years = 2, .last_day = 183, .last_year_days = 366},
       1 + 0.5},
      {"one skipped year drops the partial first year",
       {.simulation_years = 3, .skip_years = 1, .first_day = 91},
       2},
      {"one skipped year and a partial last year",
       {.simulation_years = 3, .skip_years = 1, .first_day = 91, .last_day = 181},
       1 + 181.0 / 365},
      {"forecast days come off a partial last year",
       {.simulation_years = 2, .last_day = 200, .forecast_days = 30},
       1 + 170.0 / 365},
      {"forecast days are added to a partial first year",
       {.simulation_years = 2, .first_day = 100, .forecast_days = 30},
       296.0 / 365 + 1},
      {"every year skipped", {.simulation_years = 2, .skip_years = 2}, 0},
      {"no years", {.simulation_years = 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(printed_year_count(c.in), c.expected, 1e-12) << c.name;
  }
}

// A watershed of two HRUs (subbasins 1 and 2) at the end of a run of
// `years` whole years (the year loop leaves the calendar year one past the
// last, 2004), every HRU, subbasin and reach printed.
std::unique_ptr<OutputState> end_of_run(int years, int print_code = print_code::monthly) {
  auto o = std::make_unique<OutputState>();
  ModelState& s = *o->s;
  run_control& run = s.run_control;
  run.print_frequency = print_code;
  run.simulation_years = years;
  o->open_files();
  o->open(septic_output_unit, "septic.out");
  o->open(quality_summary_unit, "velk.qst");
  s.watershed_constants.area_ha = 4;
  hru_state& h = s.hru_state;
  for (int j = 1; j <= 2; ++j) {
    h.gis_label_subbasin(j).assign(j == 1 ? "00001" : "00002");
    h.gis_label_hru(j).assign("0001");
    h.subbasin(j) = j;
    h.watershed_fraction(j) = j == 1 ? 0.25 : 0.75;
  }
  simulation_clock& clock = s.simulation_clock;
  clock.calendar_year = 2004;
  clock.non_leap_year = 1;
  clock.month_start_days.copy_from(clock.month_start_days_common);
  return o;
}

int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST(RunSummaries, AverageAnnualRowsByPrintCode) {
  struct Case {
    int print_code;
    int hru_rows, reach_rows, subbasin_rows;
  };
  // Code 1 writes none; code 3 all but the reach rows.
  const std::vector<Case> cases{
      {print_code::monthly, 2, 2, 2},
      {print_code::daily, 0, 0, 0},
      {print_code::annual, 2, 2, 2},
      {print_code::subdaily_reach, 2, 0, 2},
  };
  for (const Case& c : cases) {
    auto o = end_of_run(2, c.print_code);
    ModelState& s = *o->s;
    s.model_dimensions.subbasin_count = 2;
    s.routing_command.ic(1) = 1;
    write_run_summaries(s);
    const std::string code = "print code " + std::to_string(c.print_code);
    EXPECT_EQ(count_prefix(o->lines("output.hru"), "NOCR"), c.hru_rows) << code;
    EXPECT_EQ(count_prefix(o->lines("output.rch"), "REACH "), c.reach_rows) << code;
    EXPECT_EQ(count_prefix(o->lines("output.sub"), "BIGSUB"), c.subbasin_rows) << code;
    // The command totals are written in every code.
    EXPECT_EQ(o->lines("hyd.out").size(), 1u) << code;
  }
}

TEST(RunSummaries, RunSumsBecomeMeansOfThePrintedYears) {
  // One year from day 100 of 2000 (366 days) counts (366 - 99) / 366 =
  // 267/366 of a year: the first-year test comes first and the last day,
  // 200, is not used.
  auto o = end_of_run(1);
  ModelState& s = *o->s;
  s.run_control.first_day = 100;
  s.run_control.last_day = 200;
  s.simulation_clock.calendar_year = 2001;
  s.simulation_clock.non_leap_year = 0;
  const double years = 267.0 / 366;
  s.subbasin_output_sums.run(subbasin_output_vars::precip_mm, 1) = 50;
  s.hru_output_sums.run(hru_output_vars::precip_mm, 1) = 267;
  s.reach_output_sums.run(1, 1) = 534;
  s.watershed_sums.run(watershed_vars::precip_mm) = 801;
  s.watershed_sums.n_fixation = 26.7;
  write_run_summaries(s);
  EXPECT_DOUBLE_EQ(s.subbasin_output_sums.run(subbasin_output_vars::precip_mm, 1), 50 / years);
  EXPECT_DOUBLE_EQ(s.hru_output_sums.run(hru_output_vars::precip_mm, 1), 366);
  EXPECT_DOUBLE_EQ(s.reach_output_sums.run(1, 1), 732);
  EXPECT_DOUBLE_EQ(s.watershed_sums.run(watershed_vars::precip_mm), 1098);
  EXPECT_DOUBLE_EQ(s.watershed_sums.n_fixation, 36.6);
  // The rows print the count in their time fields: 0.730 years as " 0.7";
  // 50 mm over 267/366 of a year is 68.539 mm a year.
  const std::vector<std::string> sub = o->lines("output.sub");
  ASSERT_EQ(sub.size(), 2u);
  EXPECT_EQ(sub[0].substr(0, 45), "BIGSUB    1        0  0.7.00000E+00    68.539");
  const std::vector<std::string> hru = o->lines("output.hru");
  ASSERT_EQ(hru.size(), 2u);
  EXPECT_EQ(hru[0].substr(0, 54), "NOCR    1 000010001    1    0  0.7.00000E+00   366.000");
}

TEST(RunSummaries, HruCountsAndPlantingMeans) {
  struct Case {
    int years, applications, expected;
  };
  for (const Case& c : {Case{2, 3, 1}, Case{3, 5, 1}, Case{2, 4, 2}, Case{1, 0, 0}}) {
    auto o = end_of_run(c.years);
    ModelState& s = *o->s;
    s.hru_output_sums.irrigation_count_run(1) = c.applications;
    s.hru_output_sums.irrigation_run_mm(1) = 60;
    write_run_summaries(s);
    EXPECT_EQ(s.hru_output_sums.irrigation_count_run(1), c.expected)
        << c.applications << " applications in " << c.years << " years";
    EXPECT_DOUBLE_EQ(s.hru_output_sums.irrigation_run_mm(1), 60.0 / c.years);
  }
  // Means per harvest, not per year; a planting never harvested shows 0.
  auto o = end_of_run(3);
  ModelState& s = *o->s;
  s.hru_state.planting_count(1) = 2;
  hru_planting& p = s.hru_planting;
  p.harvest_count(1, 1) = 2;
  p.yield_sum_kg_ha(1, 1) = 5000;
  p.biomass_sum_kg_ha(1, 1) = 9000;
  p.yield_sum_kg_ha(2, 1) = 700;
  p.average_yield(2, 1) = 1;
  write_run_summaries(s);
  EXPECT_DOUBLE_EQ(p.average_yield(1, 1), 2500);
  EXPECT_DOUBLE_EQ(p.average_biomass(1, 1), 4500);
  EXPECT_DOUBLE_EQ(p.average_yield(2, 1), 0);
  EXPECT_DOUBLE_EQ(p.average_biomass(2, 1), 0);
}

TEST(RunSummaries, MonthlyClimateAndSoilStocks) {
  auto o = end_of_run(2);
  ModelState& s = *o->s;
  simulation_clock& clock = s.simulation_clock;
  Table<double, 2>& climate = s.watershed_sums.monthly_climate;
  // Two Februaries of 28 days; one January and half of another.
  clock.printed_days_in_month(2) = 56;
  climate(2, 1) = 10;
  climate(2, 8) = 4;
  clock.printed_days_in_month(1) = 31 + 15;
  climate(1, 1) = 46;
  climate(3, 1) = 7;  // no printed March day: stays as it is
  // Stocks of the carbon model 0 pools, one layer each.
  s.hru_state.layer_count(1) = 1;
  s.hru_state.layer_count(2) = 1;
  hru_layer_state& L = s.hru_layer_state;
  L.sol_no3(1, 1) = 8;
  L.sol_no3(1, 2) = 4;
  L.solution_p(1, 1) = 1;
  L.active_mineral_p(1, 1) = 2;
  L.stable_mineral_p(1, 2) = 4;
  L.active_organic_n(1, 1) = 1;
  L.stable_organic_n(1, 1) = 2;
  L.fresh_organic_n(1, 1) = 3;
  L.fertilizer_organic_n(1, 2) = 100;  // not a pool of carbon model 0
  L.sol_orgp(1, 2) = 2;
  write_run_summaries(s);
  EXPECT_DOUBLE_EQ(climate(2, 1), 5);
  EXPECT_DOUBLE_EQ(climate(2, 8), 2);
  EXPECT_DOUBLE_EQ(climate(1, 1), 31);
  EXPECT_DOUBLE_EQ(climate(3, 1), 7);
  const watershed_sums& w = s.watershed_sums;
  EXPECT_DOUBLE_EQ(w.final_no3_in_soil, 0.25 * 8 + 0.75 * 4);
  EXPECT_DOUBLE_EQ(w.final_min_p_in_soil, 0.25 * 3 + 0.75 * 4);
  EXPECT_DOUBLE_EQ(w.final_org_n_in_soil, 0.25 * 6);
  EXPECT_DOUBLE_EQ(w.final_org_p_in_soil, 0.75 * 2);
}

TEST(RunSummaries, ClosingTables) {
  auto o = end_of_run(1);
  ModelState& s = *o->s;
  s.run_control.pesticide_output = 1;
  // Command lines 1 and 3 fill locations 1 and 2; line 2 ends the list.
  routing_command& cmd = s.routing_command;
  cmd.icode(1) = 2;
  cmd.ic(1) = 1;
  cmd.inum1(1) = 1;
  cmd.icode(3) = 5;
  cmd.ic(3) = 2;
  cmd.inum1(3) = 1;
  cmd.inum2(3) = 2;
  s.hydrograph_store.subed(1) = 7;
  s.hydrograph_store.recmonps(2).assign("rec1");
  s.hydrograph_store.run_totals(1, 1) = 1234;
  s.hydrograph_store.run_totals(8, 2) = 0.5;
  // HRU 1 uses a pesticide; both HRUs have septic systems, HRU 2's failed.
  s.model_dimensions.pesticides_in_use = 1;
  s.hru_state.pesticide_flag(1) = 1;
  s.hru_output_sums.pesticide_run(1, 1, 1) = 2;
  s.hru_output_sums.pesticide_run(1, 2, 1) = 0.5;
  s.hru_state.septic_status(1) = 1;
  s.hru_state.septic_status(2) = 1;
  s.hru_state.septic_failure_year(2) = 3.25;
  // A forecast run: its record holds the run index and the 16 totals.
  s.simulation_clock.forecast_active = 1;
  s.simulation_clock.forecast_days = 10;
  s.watershed_sums.qst_values(1) = 12.5;
  write_run_summaries(s);

  const std::string zero = "  0.0000E+00";
  const std::string blank10(10, ' ');
  EXPECT_EQ(o->read("hyd.out"),
            "       2        1        1        0        0        7 " + blank10 + " " + blank10 +
                " " + "  0.1234E+04" + zero + zero + zero + zero + zero + zero + zero + "\n" +
                "       5        2        1        2        0        0 rec1       " + blank10 +
                " " + zero + zero + zero + zero + zero + zero + zero + "  0.5000E+00\n");
  EXPECT_EQ(o->read("output.pes"), "Average Annual Loadings\n 000010001   1." +
                                       std::string(11, ' ') + "0.2000E+01" + std::string(7, ' ') +
                                       "0.5000E+00 \n");
  const std::string indent(20, ' ');
  EXPECT_EQ(o->read("septic.out"),
            "\n" + std::string(18, ' ') + " Year the first failure occurred\n\n" + indent +
                "  HRU Failyr\n" + indent + "    1 No Fail\n" + indent + "    2  3.250\n");
  std::string record = "            1" + std::string(8, ' ') + "12.500000000000000";
  for (int k = 2; k <= 16; ++k) record += std::string(8, ' ') + "0.0000000000000000";
  EXPECT_EQ(o->read("velk.qst"), record + "\n");
}

TEST(RunSummaries, WatershedWithoutLandHasOnlyReachRows) {
  auto o = end_of_run(2);
  ModelState& s = *o->s;
  s.watershed_constants.area_ha = 0;
  s.routing_command.ic(1) = 1;
  s.reach_output_sums.run(1, 1) = 10;
  s.hru_output_sums.run(1, 1) = 10;
  write_run_summaries(s);
  EXPECT_DOUBLE_EQ(s.reach_output_sums.run(1, 1), 5);
  EXPECT_DOUBLE_EQ(s.hru_output_sums.run(1, 1), 10);
  EXPECT_EQ(count_prefix(o->lines("output.rch"), "REACH "), 2);  // reaches 1 and 2
  EXPECT_TRUE(o->read("output.hru").empty());
  EXPECT_TRUE(o->read("output.sub").empty());
  EXPECT_TRUE(o->read("hyd.out").empty());
  EXPECT_TRUE(o->read("septic.out").empty());
}

}  // namespace
}  // namespace velk
