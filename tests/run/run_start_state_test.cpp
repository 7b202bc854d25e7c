#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "fileio/unit_numbers.h"
#include "model/record_field_checks.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "run/main_program.h"
#include "run/setup.h"
#include "run/setup_stages.h"
#include "support/setup_state.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

using testing::ScratchDir;
using testing::setup_state;
using testing::WorkingDirectory;

// True when every element of a numeric field holds v.
bool holds_only(FieldBase* f, double v) {
  bool all = true;
  visit_numeric(*f, [&](auto& t) {
    for (const auto& x : t) all = all && static_cast<double>(x) == v;
  });
  return all;
}

// A state whose one HRU can have its curve numbers recomputed.
std::unique_ptr<ModelState> restorable_state() {
  auto s = setup_state({.reservoirs = 2, .command_lines = 4});
  auto& h = s->hru_state;
  h.CN2(1) = 75;
  h.ProfileAWC(1) = 120;
  h.profile_saturation_mm(1) = 250;
  return s;
}

TEST(RunStartState, EverySavedTableReturnsItsSavedValue) {
  auto s = restorable_state();
  int pairs = 0;
  int scalar_pairs = 0;
  for (FieldBase* copy : s->all_fields()) {
    if (copy->copy_of().empty()) continue;
    FieldBase* live = s->find_field(copy->copy_of());
    ASSERT_TRUE(visit_numeric(*live, [](auto& t) { t.fill(7); })) << live->full_name();
    ++(copy->is_scalar() ? scalar_pairs : pairs);
  }
  EXPECT_EQ(pairs, 60);
  EXPECT_EQ(scalar_pairs, 1);  // the seed-cycle count
  save_run_start_state(*s);
  for (FieldBase* copy : s->all_fields()) {
    if (copy->copy_of().empty()) continue;
    EXPECT_TRUE(holds_only(copy, 7)) << copy->full_name();
    visit_numeric(*s->find_field(copy->copy_of()), [](auto& t) { t.fill(9); });
  }
  restore_run_start_state(*s);
  for (FieldBase* copy : s->all_fields()) {
    if (copy->copy_of().empty()) continue;
    EXPECT_TRUE(holds_only(s->find_field(copy->copy_of()), 7)) << copy->copy_of();
  }
}

TEST(RunStartState, ScalarsAndWatershedStartValues) {
  auto s = restorable_state();
  auto& rc = s->run_control;
  auto& w = s->watershed_sums;
  s->simulation_clock.calendar_year = 2001;
  rc.precip_source = 1;
  rc.temp_source = 2;
  rc.humidity_source = 2;
  rc.solar_source = 1;
  rc.wind_source = 2;
  rc.random_generator_cycles = 3;
  w.initial_soil_water = 150;
  w.initial_pond_volume = 2000;
  w.initial_reservoir_volume = 3e5;
  w.initial_reservoir_sediment = 12;
  w.initial_pond_sediment = 4;
  save_run_start_state(*s);
  for (int k = 7; k <= 10; ++k) EXPECT_EQ(rc.saved_start_integers(k), 0);
  for (int k = 5; k <= 10; ++k) EXPECT_EQ(rc.saved_start_reals(k), 0);

  // The first run: a forecast switch, year changes and balances.
  s->simulation_clock.calendar_year = 2005;
  rc.precip_source = rc.temp_source = rc.humidity_source = rc.solar_source = rc.wind_source = 2;
  rc.random_generator_cycles = 4;
  s->simulation_clock.forecast_active = 1;
  s->simulation_clock.month_count = 48;
  w.initial_soil_water = -3;
  w.initial_pond_volume = 0.1;
  w.initial_reservoir_volume = 0.2;
  w.initial_reservoir_sediment = 0.3;
  w.initial_pond_sediment = 0.4;
  w.run(watershed_vars::precip_mm) = 800;
  w.p_uptake = 5;
  s->weather_file_state.solar_first_read = 0;
  s->weather_gage.precip_file_unread(1) = 0;
  restore_run_start_state(*s);

  EXPECT_EQ(s->simulation_clock.calendar_year, 2001);
  EXPECT_EQ(rc.precip_source, 1);
  EXPECT_EQ(rc.solar_source, 1);
  EXPECT_EQ(rc.temp_source, 2);
  EXPECT_EQ(rc.random_generator_cycles, 3);
  EXPECT_EQ(s->simulation_clock.forecast_active, 0);
  EXPECT_EQ(s->simulation_clock.month_count, 0);
  EXPECT_EQ(w.initial_soil_water, 150);
  EXPECT_EQ(w.initial_pond_volume, 2000);
  EXPECT_EQ(w.initial_reservoir_volume, 3e5);
  EXPECT_EQ(w.initial_reservoir_sediment, 12);
  EXPECT_EQ(w.initial_pond_sediment, 4);
  EXPECT_EQ(w.run(watershed_vars::precip_mm), 0);
  EXPECT_EQ(w.p_uptake, 0);
  EXPECT_EQ(s->weather_file_state.solar_first_read, 1);
  EXPECT_EQ(s->weather_gage.precip_file_unread(1), 1);
}

// What a first run changes in an HRU, a reach or a reservoir (an operation's
// curve number, the schedule position, the land cover, the weather
// generator's state and seeds, the split of the impounded sediment) is back
// at its value of the save when the next run starts.
TEST(RunStartState, EveryHruValueTheFirstRunChangedReturns) {
  auto s = restorable_state();
  auto& h = s->hru_state;
  h.CN1(1) = 55;
  h.retention_mm(1) = 12;
  h.land_cover(1) = 1;
  h.next_operation(1) = 2;
  h.harvest_count(1) = 1;
  h.pothole_sediment_t(1) = 2.5;
  h.pothole_sand_t(1) = 1;
  h.pond_sediment_concentration(1) = 0.002;
  s->reservoir_state.sediment_t_m3(2) = 0.004;
  s->reservoir_state.gravel_t_m3(2) = 0.001;
  h.random_seeds(1, 1) = 5;
  h.wet_dry_state(1) = 0;
  save_run_start_state(*s);

  s->simulation_clock.year_index = 3;
  h.CN2(1) = 82;  // changed by an operation of the first run
  h.CN1(1) = 60;
  h.retention_mm(1) = 40;
  h.land_cover(1) = 2;
  h.next_operation(1) = 6;
  h.wet_dry_state(1) = 1;
  h.harvest_count(1) = 4;
  h.canopy_height_m(1) = 1.2;
  h.pothole_sand_t(1) = 3;
  s->reservoir_state.gravel_t_m3(2) = 1;
  h.random_seeds(1, 1) = 9;
  restore_run_start_state(*s);

  EXPECT_EQ(s->simulation_clock.year_index, 0);
  EXPECT_EQ(h.CN2(1), 75);
  EXPECT_EQ(h.CN1(1), 55);
  EXPECT_EQ(h.retention_mm(1), 12);
  EXPECT_EQ(h.land_cover(1), 1);
  EXPECT_EQ(h.next_operation(1), 2);
  EXPECT_EQ(h.wet_dry_state(1), 0);
  EXPECT_EQ(h.harvest_count(1), 1);
  EXPECT_EQ(h.canopy_height_m(1), 0);
  EXPECT_EQ(h.pothole_sediment_t(1), 2.5);
  EXPECT_EQ(h.pothole_sand_t(1), 1);
  EXPECT_EQ(h.pond_sediment_concentration(1), 0.002);
  EXPECT_EQ(s->reservoir_state.sediment_t_m3(2), 0.004);
  EXPECT_EQ(s->reservoir_state.gravel_t_m3(2), 0.001);
  EXPECT_EQ(h.random_seeds(1, 1), 5);
}

// Every field, whatever its declaration, holds at the start of the next run
// what it held at the save: only the run counters go on, the run-start
// copies keep what the save wrote, and the command the rewind of the record
// files scanned last is left in the current command (the interpreter loads
// each command before it runs it).
TEST(RunStartState, EveryFieldReturnsToItsValueAtTheSave) {
  auto s = restorable_state();
  const std::set<std::string> counters = {"current_objects.run_index", "current_objects.run_count"};
  std::vector<FieldBase*> restored;
  for (FieldBase* f : s->all_fields()) {
    if (!f->copy_of().empty() || !f->element_copy_of().empty()) continue;
    if (counters.count(f->full_name())) {
      EXPECT_EQ(f->run_start(), RunStart::carry) << f->full_name();
      continue;
    }
    if (f->record() == "current_command" || f->full_name() == "current_objects.command_index") {
      continue;
    }
    restored.push_back(f);
    testing::fill_field(f, 7);
  }
  EXPECT_GE(restored.size(), 1000u);
  s->current_objects.run_index = 1;
  save_run_start_state(*s);
  for (FieldBase* f : restored) testing::fill_field(f, 3);
  s->current_objects.run_index = 2;
  restore_run_start_state(*s);
  for (FieldBase* f : restored) {
    EXPECT_TRUE(testing::all_elements_equal(f, 7)) << f->full_name();
  }
  EXPECT_EQ(s->current_objects.run_index, 2);
}

// A channel deepened, widened and re-rated by degradation in the first run
// starts the next run with the channel and rating it had at the save.
TEST(RunStartState, MainChannelsStartTheNextRunAsTheFirst) {
  auto s = setup_state({.reaches = 2, .command_lines = 3});
  auto& r = s->reach_state;
  auto& cg = s->channel_geometry;
  r.main_channel_depth_m(2) = 1;
  cg.width_m(2, 2) = 10;
  cg.slope(2, 2) = 0.001;
  r.hydraulic_table(5, 2) = 4.2;
  save_run_start_state(*s);
  r.main_channel_depth_m(2) = 3;
  cg.width_m(2, 2) = 20;
  cg.slope(2, 2) = 0.002;
  r.hydraulic_table(5, 2) = 9.5;
  restore_run_start_state(*s);
  EXPECT_EQ(r.main_channel_depth_m(2), 1);
  EXPECT_EQ(cg.width_m(2, 2), 10);
  EXPECT_EQ(cg.slope(2, 2), 0.001);
  EXPECT_EQ(r.hydraulic_table(5, 2), 4.2);
}

TEST(RunStartState, DayByDayInputsStandAtTheirFirstDataLine) {
  ScratchDir dir;
  WorkingDirectory cd(dir.path());
  const std::string lines = "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n";
  for (const char* name : {"p1.pcp", "p2.pcp", "p3.pcp", "rec.dat", "out2.day", "out1.day"}) {
    dir.write(name, lines);
  }
  auto s = setup_state({.reservoirs = 2, .command_lines = 4});
  auto& rc = s->run_control;
  rc.precip_file_count = 3;
  rc.precip_file_names(1) = FixedText<13>("p1.pcp");
  rc.precip_file_names(3) = FixedText<13>("p3.pcp");
  const int daily_record_2 = record_file_unit(RecordFile::daily, 2);
  s->units.open_input(precip_file_unit(1), "p1.pcp");
  s->units.open_input(precip_file_unit(2), "p2.pcp");
  s->units.open_input(precip_file_unit(3), "p3.pcp");
  s->units.open_input(daily_record_2, "rec.dat");
  s->units.open_input(reservoir_daily_outflow_unit(2), "out2.day");
  s->units.open_input(reservoir_daily_outflow_unit(1), "out1.day");
  for (int unit : {precip_file_unit(1), precip_file_unit(2), precip_file_unit(3), daily_record_2,
                   reservoir_daily_outflow_unit(2), reservoir_daily_outflow_unit(1)})
    s->units.input(unit).skip_lines(8);
  auto& cmd = s->routing_command;
  cmd.icode(1) = command_code::daily_record;  // of file 2
  cmd.inum1(1) = 2;
  cmd.icode(2) = command_code::reservoir;  // 2; reservoir 1 is named by no command
  cmd.inum1(2) = 2;
  s->reservoir_state.outflow_method(1) = 3;
  s->reservoir_state.outflow_method(2) = 3;
  restore_run_start_state(*s);
  EXPECT_EQ(s->units.input(precip_file_unit(1)).read_line(), "l5");
  EXPECT_EQ(s->units.input(precip_file_unit(2)).read_line(), "l9");  // blank name: not rewound
  EXPECT_EQ(s->units.input(precip_file_unit(3)).read_line(), "l5");
  EXPECT_EQ(s->units.input(daily_record_2).read_line(), "l7");
  EXPECT_EQ(s->units.input(reservoir_daily_outflow_unit(2)).read_line(), "l2");
  EXPECT_EQ(s->units.input(reservoir_daily_outflow_unit(1)).read_line(), "l9");
  EXPECT_EQ(s->current_objects.command_index, 4);
  EXPECT_EQ(s->current_command.icode, command_code::end);
}

TEST(RunStartState, PhenologyRecordsAndTheDeepAquiferReleaseStartEachRunAsTheFirst) {
  auto s = restorable_state();
  phenology_reset_record& reset = s->hru_state.phenology_reset(1);
  // As set up: the rings primed with 2 mm of rain and 3 mm of PET a day.
  reset.precip_ring.fill(2);
  reset.pet_ring.fill(3);
  reset.precip_sum = 60;
  reset.pet_sum = 90;
  reset.ratio = 60.0f / 90.5f;
  s->hru_state.GW_Q_D(1) = 0.25;
  save_run_start_state(*s);

  // The first run rolls the windows, arms and fires the reset and changes the
  // deep aquifer's release.
  reset.cursor = 17;
  reset.precip_ring(5) = 40;
  reset.precip_sum = 98;
  reset.enabled = 1;
  reset.armed = 0;
  reset.mode = 1;
  reset.days_waited = 12;
  reset.max_wait_days = 20;
  reset.trigger_ratio = 0.8f;
  s->hru_state.GW_Q_D(1) = 1.75;
  restore_run_start_state(*s);

  const phenology_reset_record& restored = s->hru_state.phenology_reset(1);
  EXPECT_EQ(restored.cursor, 0);
  EXPECT_EQ(restored.enabled, 0);
  EXPECT_EQ(restored.armed, 0);
  EXPECT_EQ(restored.days_waited, 0);
  EXPECT_EQ(restored.max_wait_days, 0);
  EXPECT_EQ(restored.trigger_ratio, 0.5f);
  EXPECT_EQ(restored.window_days, 30);
  EXPECT_EQ(restored.precip_sum, 60);
  EXPECT_EQ(restored.pet_sum, 90);
  EXPECT_EQ(restored.ratio, 60.0f / 90.5f);
  ASSERT_EQ(restored.precip_ring.size(), 30U);
  for (int d = 1; d <= 30; ++d) {
    EXPECT_EQ(restored.precip_ring(d), 2) << "ring day " << d;
    EXPECT_EQ(restored.pet_ring(d), 3) << "ring day " << d;
  }
  EXPECT_EQ(s->hru_state.GW_Q_D(1), 0.25);
}

TEST(RunStartState, ACopyIsTakenOnlyWhenSeveralRunsAreMade) {
  struct Case {
    int project_mode, forecast_cycles;
    double saved_snow;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 5, 6}, Case{0, 3, 6}}) {
    auto s = restorable_state();
    s->hru_state.SNO(1) = 6;
    s->run_control.special_project_mode = c.project_mode;
    s->run_control.forecast_cycles = c.forecast_cycles;
    s->run_control.calibration_flag = 4;  // no run follows
    run_simulations(*s);
    EXPECT_EQ(s->hru_state.SNO_run_start(1), c.saved_snow) << c.project_mode;
  }
}

// A land-use update during the first run halves the HRU's share (0.5 to
// 0.25); the next run starts with the share and the pond and wetland
// contents of the save.
TEST(RunStartState, ImpoundmentsAndSharesStartTheNextRunAsTheFirst) {
  auto s = restorable_state();
  auto& h = s->hru_state;
  h.subbasin_fraction(1) = 0.5;
  h.pond_volume_m3(1) = 800;
  h.pond_organic_n_kg(1) = 6;
  h.wetland_volume_m3(1) = 1200;
  save_run_start_state(*s);
  h.pond_volume_m3(1) = 10;
  h.wetland_volume_m3(1) = 10;
  h.pond_organic_n_kg(1) = 1;
  h.subbasin_fraction(1) = 0.25;
  h.land_use_scaled_fraction(1) = 0.25;
  restore_run_start_state(*s);
  EXPECT_EQ(h.subbasin_fraction(1), 0.5);
  EXPECT_EQ(h.land_use_scaled_fraction(1), 0);
  EXPECT_EQ(h.pond_volume_m3(1), 800);
  EXPECT_EQ(h.pond_organic_n_kg(1), 6);
  EXPECT_EQ(h.wetland_volume_m3(1), 1200);
}

}  // namespace
}  // namespace velk
