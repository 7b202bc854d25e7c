#include "run/time_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/rules/seed_rules.h"
#include "model/state/operation_code.h"
#include "support/sizing_inputs.h"
#include "support/small_state.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::small_state;
using testing::SmallDimensions;

using MonthDays = std::array<std::int32_t, 12>;

// Runs one simulation of the given period; returns what it wrote to the console.
std::string run_period(ModelState& s, int years, int first_year, int first_day, int last_day) {
  s.run_control.simulation_years = years;
  s.run_control.first_day = first_day;
  s.run_control.last_day = last_day;
  s.run_control.precip_source = 2;
  // The master-file reader sets the weather seeds of every run.
  init_weather_seeds(s);
  s.simulation_clock.calendar_year = first_year;
  s.current_objects.run_index = 1;
  ::testing::internal::CaptureStdout();
  simulate_years_and_days(s);
  return ::testing::internal::GetCapturedStdout();
}

MonthDays printed_days(const ModelState& s) {
  MonthDays days{};
  for (int m = 1; m <= 12; ++m) days[m - 1] = s.simulation_clock.printed_days_in_month(m);
  return days;
}

TEST(YearAndDayLoop, CalendarOfLeapAndCommonYearsAndPartialPeriods) {
  struct Case {
    const char* name;
    int years, first_year, first_day, last_day;
    MonthDays days;
    int month_count, day_cycle_30, day_of_year, month, next_calendar_year;
  };
  const MonthDays common{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const MonthDays leap{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const Case cases[] = {
      // 365 days: the cycle counter ends at 365 - 360; day 366 lies past the
      // common table, so the month after the last day is 1.
      {"common year", 1, 2001, 0, 0, common, 12, 5, 366, 1, 2002},
      {"leap year", 1, 2000, 0, 0, leap, 12, 6, 367, 1, 2001},
      // Gregorian rule: centuries not divisible by 400 are common years.
      {"1900", 1, 1900, 0, 0, common, 12, 5, 366, 1, 1901},
      {"2100", 1, 2100, 0, 0, common, 12, 5, 366, 1, 2101},
      // Days 32..365 of 1999 and 1..59 of 2000: February twice, January once;
      // the month changes on 1 February, each later month start and 1 January.
      {"1999 day 32 to 2000 day 59", 2, 1999, 32, 59,
       MonthDays{31, 56, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}, 13, 3, 60, 2, 2001},
      // No day is simulated; the year start still sets the day and month.
      {"last day before the first", 1, 2001, 200, 100, MonthDays{}, 0, 0, 200, 7, 2002},
  };
  for (const Case& c : cases) {
    auto s = small_state();
    run_period(*s, c.years, c.first_year, c.first_day, c.last_day);
    const simulation_clock& clock = s->simulation_clock;
    EXPECT_EQ(printed_days(*s), c.days) << c.name;
    EXPECT_EQ(clock.month_count, c.month_count) << c.name;
    EXPECT_EQ(clock.day_cycle_30, c.day_cycle_30) << c.name;
    EXPECT_EQ(clock.day_of_year, c.day_of_year) << c.name;
    EXPECT_EQ(clock.month, c.month) << c.name;
    EXPECT_EQ(clock.calendar_year, c.next_calendar_year) << c.name;
    EXPECT_EQ(clock.year_index, c.years) << c.name;
  }
}

TEST(YearAndDayLoop, YearTablesFollowTheCalendarYear) {
  auto s = small_state();
  run_period(*s, 2, 1999, 0, 0);  // 1999 common, 2000 leap: the last year's table stays
  const simulation_clock& clock = s->simulation_clock;
  EXPECT_EQ(clock.non_leap_year, 0);
  EXPECT_EQ(clock.month_start_days(3), 60);
  EXPECT_EQ(clock.month_start_days(13), 366);
  EXPECT_EQ(clock.year_first_day, 1);

  auto t = small_state();
  run_period(*t, 1, 2001, 0, 0);
  EXPECT_EQ(t->simulation_clock.non_leap_year, 1);
  EXPECT_EQ(t->simulation_clock.month_start_days(3), 59);
  EXPECT_EQ(t->simulation_clock.month_start_days(13), 365);
}

TEST(YearAndDayLoop, SkippedYearsCountNoPrintedDays) {
  auto s = small_state();
  s->run_control.skip_years = 1;
  run_period(*s, 2, 2001, 0, 0);
  EXPECT_EQ(printed_days(*s), (MonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  EXPECT_EQ(s->simulation_clock.month_count, 24);
}

TEST(YearAndDayLoop, ConsoleLines) {
  auto s = small_state();
  EXPECT_EQ(run_period(*s, 2, 2001, 0, 0), " Executing year    1\n Executing year    2\n");

  auto sub = small_state({.steps_per_day = 2});
  sub->basin_parameters.rainfall_runoff_routing_option = 1;
  EXPECT_EQ(run_period(*sub, 1, 2001, 32, 33),
            " Executing year    1\n    2001  day:  32\n    2001  day:  33\n");
}

TEST(YearAndDayLoop, Co2RisesByTheYearlyTrend) {
  struct Case {
    double linear, quadratic;
    int years;
    double rise;
  };
  // Year y adds y x linear + y^2 x quadratic.
  for (const Case& c : {Case{1, 0, 3, 6}, Case{0, 1, 3, 14}, Case{2, 0.5, 2, 8.5}}) {
    auto s = small_state({.subbasins = 3});
    s->subbasin_state.co2_ppm.fill(330);
    s->basin_parameters.co2_trend_linear = c.linear;
    s->basin_parameters.co2_trend_quadratic = c.quadratic;
    run_period(*s, c.years, 2001, 0, 0);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_DOUBLE_EQ(s->subbasin_state.co2_ppm(i), 330 + c.rise) << c.linear << " " << i;
    }
  }
}

TEST(YearAndDayLoop, YearEndStepsRunAlsoWhenNoDayIsSimulated) {
  auto s = small_state();
  s->subbasin_state.co2_ppm.fill(330);
  s->basin_parameters.co2_trend_linear = 1;
  s->hru_state.tree_age(1) = 3;
  s->hru_state.land_cover(1) = 2;
  s->plant_db_record.plant_type(2) = 7;
  s->plant_db_record.years_to_maturity(2) = 10;
  run_period(*s, 1, 2001, 200, 100);
  EXPECT_EQ(s->subbasin_state.co2_ppm(1), 331);
  EXPECT_EQ(s->hru_state.tree_age(1), 4);
}

TEST(YearAndDayLoop, TreeAgeAndFertilizerTargetAtEachYearEnd) {
  auto s = small_state();
  hru_state& hru = s->hru_state;
  s->plant_db_record.plant_type(1) = 7;  // a tree, mature after 2 years
  s->plant_db_record.years_to_maturity(1) = 2;
  s->plant_db_record.plant_type(2) = 5;
  hru.land_cover(1) = 1;
  hru.land_cover(2) = 2;
  hru.tree_age(2) = 4;
  hru.auto_fert_n_target_kg_ha(1) = 100;
  hru.harvest_n_target_kg_ha(1) = 40;
  run_period(*s, 3, 2001, 0, 0);
  EXPECT_EQ(hru.tree_age(1), 2);  // 1, 2, then capped at maturity
  EXPECT_EQ(hru.tree_age(2), 4);  // not a tree
  // (100 x 1 + 40) / 2 = 70, (70 x 2 + 40) / 3 = 60, (60 x 3 + 40) / 4 = 55.
  EXPECT_DOUBLE_EQ(hru.auto_fert_n_target_kg_ha(1), 55);
}

TEST(YearAndDayLoop, ScheduleRestartAtTheYearEnd) {
  struct Case {
    const char* name;
    std::array<OperationCode, 4> codes;
    std::int32_t operation_count, next_before;
    std::int32_t next_after, done_after;
  };
  using enum OperationCode;
  const std::array<OperationCode, 4> one_year = {plant, end_of_year, harvest_and_kill, end_of_year};
  const Case cases[] = {
      // Pointer on a planting: it moves to the year-end mark, then past it.
      {"pointer before the mark", one_year, 4, 1, 3, 0},
      // Pointer on the last operation: back to 1.
      {"pointer on the last operation", one_year, 4, 4, 1, 0},
      // Marks at 2 and 3: past the first mark the pointer stands on another,
      // so the schedule is done.
      {"two marks in a row", {end_of_year, end_of_year, end_of_year, none}, 3, 1, 3, 1},
      // The mark is the last record: stepping past it returns to slot 1
      // instead of leaving the pointer beyond the list.
      {"mark on the last record", {plant, end_of_year, none, none}, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    auto s = small_state({.operation_slots = 4});
    hru_state& hru = s->hru_state;
    for (int slot = 1; slot <= 4; ++slot) {
      s->hru_operation.op_code(slot, 1) = code_value(c.codes[slot - 1]);
    }
    hru.operation_count(1) = c.operation_count;
    hru.next_operation(1) = c.next_before;
    hru.phubase(1) = 0.4;
    hru.schedule_done(1) = 1;
    run_period(*s, 1, 2001, 0, 0);
    EXPECT_EQ(hru.next_operation(1), c.next_after) << c.name;
    EXPECT_EQ(hru.schedule_done(1), c.done_after) << c.name;
    EXPECT_EQ(hru.phubase(1), 0) << c.name;
    EXPECT_EQ(s->current_objects.force_remaining_operations, 0) << c.name;
  }
}

TEST(YearAndDayLoop, SouthernHemisphereScheduleRestartsOnDay180) {
  auto s = small_state({.hrus = 2, .subbasins = 2, .operation_slots = 3});
  s->subbasin_state.Latitude(1) = -30;
  s->subbasin_state.Latitude(2) = 30;
  hru_state& hru = s->hru_state;
  for (int j = 1; j <= 2; ++j) {
    hru.subbasin(j) = j;
    s->hru_operation.op_code(1, j) = code_value(OperationCode::plant);
    s->hru_operation.op_code(2, j) = code_value(OperationCode::end_of_year);
    hru.operation_count(j) = 2;
    hru.phubase(j) = 0.7;
  }
  // Year 1 starts on day 200: no day 180, so the southern HRU is not
  // restarted; the northern HRU is restarted at the year end all the same
  // (its pointer moves to the mark, then past it back to slot 1).
  run_period(*s, 1, 2001, 200, 0);
  EXPECT_EQ(hru.next_operation(1), 1);
  EXPECT_DOUBLE_EQ(hru.phubase(1), 0.7);
  EXPECT_EQ(hru.next_operation(2), 1);
  EXPECT_EQ(hru.phubase(2), 0);

  // In a second run over two years, day 180 of year 2 restarts the southern
  // HRU; the year end then moves it past its mark, back to slot 1. The
  // northern HRU restarts at both year ends.
  hru.phubase(2) = 0.7;
  s->simulation_clock.calendar_year = 2001;
  run_period(*s, 2, 2001, 200, 0);
  EXPECT_EQ(hru.next_operation(1), 1);
  EXPECT_EQ(hru.phubase(1), 0);
  EXPECT_EQ(hru.next_operation(2), 1);
  EXPECT_EQ(hru.phubase(2), 0);
  EXPECT_EQ(hru.schedule_done(1), 0);
  EXPECT_EQ(hru.schedule_done(2), 0);
}

TEST(YearAndDayLoop, ProfileTotalsOfNitrogenAndSolublePhosphorus) {
  auto s = small_state();
  hru_state& hru = s->hru_state;
  hru_layer_state& layers = s->hru_layer_state;
  hru.layer_count(1) = 2;
  layers.sol_no3(1, 1) = 1;
  layers.sol_no3(2, 1) = 2;
  layers.sol_no3(3, 1) = 100;  // below the profile
  layers.nh4_kg_ha(1, 1) = 0.5;
  layers.solution_p(1, 1) = 0.25;
  layers.solution_p(2, 1) = 0.5;
  hru.sumno3(2) = 9;  // HRU 2 has no layers
  run_period(*s, 1, 2001, 1, 1);
  EXPECT_DOUBLE_EQ(hru.sumno3(1), 3.5);
  EXPECT_DOUBLE_EQ(hru.sumsolp(1), 0.75);
  EXPECT_EQ(hru.sumno3(2), 0);
}

TEST(YearAndDayLoop, ForecastDaySwitchesToGeneratedForecastWeather) {
  auto s = small_state({.hrus = 2, .subbasins = 2});
  run_control& run = s->run_control;
  run.forecast_year = 2001;
  run.forecast_day = 100;
  run.temp_source = 1;
  run.random_generator_cycles = 2;
  s->subbasin_state.forecast_region(1) = 0;  // counts as region 1
  s->subbasin_state.forecast_region(2) = 2;
  for (int r = 1; r <= 2; ++r) {
    for (int m = 1; m <= 12; ++m) {
      s->forecast_region_month.tmax_mean_c(m, r) = 10 * r + m;
      s->forecast_region_month.tmin_sd_c(m, r) = r;
      s->forecast_region_month.precip_stats(m, 3, r) = 0.5 * r;
      s->forecast_region_month.wet_day_probabilities(2, m, r) = 0.1 * r;
      s->forecast_region_month.wet_day_probabilities(3, m, r) = 0.9;
    }
  }
  s->subbasin_month.wet_day_probabilities.fill(0.3);
  s->current_objects.run_index = 3;
  ::testing::internal::CaptureStdout();
  run.simulation_years = 1;
  run.precip_source = 2;
  s->simulation_clock.calendar_year = 2001;
  simulate_years_and_days(*s);
  ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(s->simulation_clock.forecast_active, 1);
  for (std::int32_t source : {run.precip_source, run.temp_source, run.humidity_source,
                              run.solar_source, run.wind_source}) {
    EXPECT_EQ(source, 2);
  }
  // Run 3 adds 3 to the seed-cycle count before the seeds are derived again.
  EXPECT_EQ(run.random_generator_cycles, 5);
  auto expected = small_state({.hrus = 2, .subbasins = 2});
  expected->run_control.random_generator_cycles = 5;
  init_weather_seeds(*expected);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(run.seed_stream_order(k), expected->run_control.seed_stream_order(k)) << k;
  }
  for (int slot = 1; slot <= 10; ++slot) {
    EXPECT_EQ(s->hru_state.random_seeds(slot, 1), expected->hru_state.random_seeds(slot, 1));
  }

  const subbasin_month& sub = s->subbasin_month;
  EXPECT_EQ(sub.tmax_mean_c(7, 1), 17);
  EXPECT_EQ(sub.tmax_mean_c(7, 2), 27);
  EXPECT_EQ(sub.tmin_sd_c(1, 2), 2);
  EXPECT_EQ(sub.precip_stats(4, 3, 2), 1.0);
  EXPECT_DOUBLE_EQ(sub.wet_day_probabilities(2, 5, 1), 0.1);
  EXPECT_EQ(sub.wet_day_probabilities(3, 5, 1), 0.3);  // the wet-day fraction stays
}

TEST(YearAndDayLoop, ForecastDayOutsideTheRunNeverSwitches) {
  auto s = small_state();
  s->run_control.forecast_year = 2001;
  s->run_control.forecast_day = 20;
  s->run_control.temp_source = 1;
  run_period(*s, 1, 2001, 32, 0);
  EXPECT_EQ(s->simulation_clock.forecast_active, 0);
  EXPECT_EQ(s->run_control.temp_source, 1);
}

TEST(YearAndDayLoop, MonthlyDepositionRecordOfTheFirstMonthIsLocatedOnce) {
  struct Case {
    int first_year, first_month, expected;
  };
  // The run starts in February 1999 (day 32).
  for (const Case& c : {Case{1998, 11, 4}, Case{1999, 2, 1}, Case{2005, 1, 1001}}) {
    auto s = small_state();
    s->basin_parameters.atmospheric_deposition_mode = deposition_mode::monthly;
    s->run_control.deposition_first_year = c.first_year;
    s->run_control.deposition_first_month = c.first_month;
    // The last day of the run closes February, which moves the index on by one.
    run_period(*s, 1, 1999, 32, 40);
    EXPECT_EQ(s->simulation_clock.deposition_month_index, c.expected + 1) << c.first_year;
    EXPECT_EQ(s->simulation_clock.deposition_search_pending, 0);
    // A later run does not search again.
    s->simulation_clock.deposition_month_index = 77;
    run_period(*s, 1, 1999, 32, 40);
    EXPECT_EQ(s->simulation_clock.deposition_month_index, 78);
  }
}

TEST(YearAndDayLoop, DailyDepositionFileEndsTheDayLoops) {
  testing::ScratchDir dir;
  std::string records;
  for (int d = 1; d <= 10; ++d) {
    records += "2001 " + std::to_string(d) + " " + std::to_string(d) + ".5 2.0 3.0 4.0\n";
  }
  dir.write("dep.dat", records);
  testing::WorkingDirectory cwd(dir.path());
  auto s = small_state();
  s->basin_parameters.atmospheric_deposition_mode = deposition_mode::daily;
  s->run_control.deposition_station_count = 1;
  s->units.open_input(127, "dep.dat");
  s->daily_deposition_read.bind(s->subbasin_state, 1);  // as positioning the file does
  run_period(*s, 3, 2001, 0, 0);
  // Days 1..10 of year 1 in full; day 11 and day 1 of the two later years run
  // up to the weather.
  EXPECT_EQ(printed_days(*s), (MonthDays{13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s->simulation_clock.day_cycle_30, 13);
  EXPECT_EQ(s->subbasin_state.rain_nh4_mg_l_today(1), 10.5);
  EXPECT_EQ(s->subbasin_state.dry_no3_kg_ha_today(1), 4.0);
  EXPECT_EQ(s->simulation_clock.calendar_year, 2004);
}

TEST(YearAndDayLoop, UnreadableDepositionRecordKeepsTheDayGoing) {
  testing::ScratchDir dir;
  // The second record breaks off at its rain nitrate value.
  dir.write("dep.dat", "2001 1 1.0 2.0 3.0 4.0\n2001 2 5.0 x 7.0 8.0\n2001 3 9.0 1.0 1.0 1.0\n");
  testing::WorkingDirectory cwd(dir.path());
  auto s = small_state();
  s->basin_parameters.atmospheric_deposition_mode = deposition_mode::daily;
  s->run_control.deposition_station_count = 1;
  s->units.open_input(127, "dep.dat");
  s->daily_deposition_read.bind(s->subbasin_state, 1);  // as positioning the file does
  run_period(*s, 1, 2001, 1, 2);
  // Both days are simulated; day 2 keeps the value read before the bad one
  // and day 1's values after it.
  EXPECT_EQ(printed_days(*s), (MonthDays{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s->simulation_clock.day_cycle_30, 2);
  EXPECT_EQ(s->subbasin_state.rain_nh4_mg_l_today(1), 5.0);
  EXPECT_EQ(s->subbasin_state.rain_no3_mg_l_today(1), 2.0);
  EXPECT_EQ(s->subbasin_state.dry_nh4_kg_ha_today(1), 3.0);
  EXPECT_EQ(s->subbasin_state.dry_no3_kg_ha_today(1), 4.0);

  // Day 3 reads the third record whole.
  auto next = small_state();
  next->basin_parameters.atmospheric_deposition_mode = deposition_mode::daily;
  next->run_control.deposition_station_count = 1;
  next->units.open_input(127, "dep.dat");
  next->daily_deposition_read.bind(next->subbasin_state, 1);
  run_period(*next, 1, 2001, 1, 3);
  EXPECT_EQ(printed_days(*next), (MonthDays{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(next->subbasin_state.rain_nh4_mg_l_today(1), 9.0);
  EXPECT_EQ(next->subbasin_state.dry_no3_kg_ha_today(1), 1.0);
}

TEST(YearAndDayLoop, AtMostOneLandUseUpdateADay) {
  struct Case {
    const char* name;
    int slot, day;
    int first_day;
    int next_after;
    bool applied;
  };
  const Case cases[] = {
      // Updates 1 and 2 on day 40: the first is applied, the second has passed,
      // and so the third is never reached.
      {"two updates on one day", 1, 40, 0, 2, true},
      // An update before the first simulated day is never reached.
      {"update before the run", 1, 10, 32, 1, false},
      // The last slot of the schedule: past it nothing more is due.
      {"last slot", 100, 40, 0, 101, true},
  };
  testing::ScratchDir dir;
  dir.write("lu1.dat", "Land-use update\n    1  0.50\n    2  0.25\n");
  testing::WorkingDirectory cwd(dir.path());
  for (const Case& c : cases) {
    auto s = small_state();
    run_control& run = s->run_control;
    s->simulation_clock.next_land_use_update = c.slot;
    for (int n = c.slot; n <= std::min(c.slot + 2, 100); ++n) {
      run.land_use_update_days(n) = n == c.slot + 2 ? c.day + 10 : c.day;
      run.land_use_update_years(n) = 2001;
      run.land_use_update_file_names(n) = FixedText<13>("lu1.dat");
    }
    for (int j = 1; j <= 2; ++j) {
      s->hru_state.subbasin(j) = 1;
      s->hru_state.subbasin_fraction(j) = 0.1;
    }
    s->subbasin_state.area_km2(1) = 10;
    s->watershed_constants.area_km2 = 20;
    run_period(*s, 1, 2001, c.first_day, 0);
    EXPECT_EQ(s->simulation_clock.next_land_use_update, c.next_after) << c.name;
    EXPECT_EQ(s->hru_state.subbasin_fraction(1), c.applied ? 0.5 : 0.1) << c.name;
    s->units.close_all();
  }
}

TEST(YearAndDayLoop, SubdailyFlowRingRotatesDaily) {
  auto s = small_state({.steps_per_day = 2});
  s->basin_parameters.rainfall_runoff_routing_option = 1;
  Table<double, 3>& ring = s->hydrograph_store.step_flow_ring;
  ring.fill(5);
  run_period(*s, 1, 2001, 1, 2);
  const Table<std::int32_t, 1>& slots = s->simulation_clock.step_ring_day_slots;
  EXPECT_EQ((std::array<std::int32_t, 4>{slots(1), slots(2), slots(3), slots(4)}),
            (std::array<std::int32_t, 4>{3, 4, 1, 2}));
  // Day 1 cleared the plane of slot 1, day 2 that of slot 2.
  for (std::int64_t loc = 1; loc <= ring.extent(1); ++loc) {
    for (std::int64_t step = 1; step <= ring.extent(0); ++step) {
      EXPECT_EQ(ring(step, loc, 1), 0);
      EXPECT_EQ(ring(step, loc, 2), 0);
      EXPECT_EQ(ring(step, loc, 3), 5);
      EXPECT_EQ(ring(step, loc, 4), 5);
    }
  }
}

}  // namespace
}  // namespace velk
