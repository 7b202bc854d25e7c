// The bundled example watershed uses every subsystem a daily run can ask for:
// it writes every result file its master control file switches on, with
// finite values only, and each of its ponds, wetlands, potholes, practices,
// irrigation sources, water uses, septic systems, routing commands and
// reservoir water-quality values acts on the run as its inputs say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/reach_routing.h"
#include "routing/reservoir_routing.h"
#include "run/main_program.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
namespace v = routed_vars;

// HRUs of the example, numbered subbasin by subbasin.
constexpr std::int32_t maize_hru_1 = 1;      // s1h1: filter strip, grassed waterway
constexpr std::int32_t pasture_hru_2 = 5;    // s2h2: burnt, irrigated from the reservoir
constexpr std::int32_t residential_hru = 6;  // s3h1: urban land, septic systems
constexpr std::int32_t maize_hru_3 = 7;      // s3h2: contouring, strips, reach irrigation
constexpr std::int32_t pothole_hru = 8;      // s3h3: potholes
constexpr std::int32_t outlet_reach = 3;
constexpr std::int32_t water_use_reach = 1;
// Storage locations of the routing configuration.
constexpr std::int32_t reach1_location = 4;
constexpr std::int32_t reservoir_location = 7;
constexpr std::int32_t aerated_location = 10;
constexpr std::int32_t point_source_location = 11;

constexpr long run_days = 8L * 365 + 2 * 366;      // 2001-2010
constexpr long printed_days = 7L * 365 + 2 * 366;  // 2002-2010

void copy_example(const testing::ScratchDir& dir) {
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether a whitespace-separated word of the text reads as NaN or infinity.
bool holds_non_finite(const std::string& text) {
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    std::string lower;
    for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view bad : {"nan", "-nan", "inf", "-inf", "+inf", "infinity"}) {
      if (lower == bad) return true;
    }
  }
  return false;
}

TEST(ExampleEverySubsystem, WritesEveryResultFileItsSwitchesAskForWithFiniteValues) {
  testing::ScratchDir dir;
  copy_example(dir);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;

  // Every result file holds finite values only.
  for (const char* file :
       {"input.std",     "output.std", "output.hru", "output.sub", "output.rch", "output.rsv",
        "output.sed",    "output.pes", "output.wql", "output.vel", "output.dep", "output.snw",
        "ebandtemp.out", "output.swr", "output.snu", "output.mgt", "output.wtr", "output.pot",
        "septic.out",    "hyd.out",    "chan.deg",   "outlet.sav", "outlet.cnc"}) {
    ASSERT_TRUE(dir.exists(file)) << file;
    const std::string text = dir.read(file);
    EXPECT_FALSE(text.empty()) << file;
    EXPECT_FALSE(holds_non_finite(text)) << file;
  }
  // The save file of the outlet writes every day of the run, the
  // concentration file every printed day; both start with a title of three
  // lines, two blank lines and a heading.
  constexpr std::size_t heading_lines = 6;
  EXPECT_EQ(lines_of(dir.read("outlet.sav")).size(), heading_lines + run_days);
  EXPECT_EQ(lines_of(dir.read("outlet.cnc")).size(), heading_lines + printed_days);

  // The pasture of subbasin 2 is burnt every March and irrigated from the
  // reservoir twice every July.
  int burns = 0;
  int reservoir_irrigations = 0;
  for (const std::string& line : lines_of(dir.read("output.mgt"))) {
    if (line.rfind("00002 0002", 0) != 0) continue;
    if (line.find(" BURN ") != std::string::npos) ++burns;
    if (line.find(" IRRIGATE ") != std::string::npos) ++reservoir_irrigations;
  }
  EXPECT_EQ(burns, 10);
  EXPECT_EQ(reservoir_irrigations, 20);
}

// What the watch sees of the run.
struct SubsystemWatch {
  ModelState* s = nullptr;
  // Per HRU: days each process ran.
  std::map<std::string, std::map<std::int32_t, long>> process_days;
  double largest_pond_m3 = 0;
  double largest_wetland_m3 = 0;
  double largest_pothole_mm = 0;
  // Erosion factor of the contoured HRU before contouring, with it, with strips.
  double musle_before = 0, musle_contour = 0, musle_strips = 0;
  double cn2_contour = 0, cn2_strips = 0;
  long septic_warm_days = 0;
  long water_use_days = 0;
  long wrong_water_use_days = 0;
  long reach_irrigation_days = 0;
  long reservoir_irrigation_days = 0;
  long scheduled_reservoir_irrigation_days = 0;
  long wrong_reservoir_irrigation_days = 0;
  long transfer_days = 0;
  long transfer_outside_window_days = 0;
  long wrong_transfer_share_days = 0;
  long wrong_point_source_days = 0;
  long aerated_days = 0;
  long aeration_changed_water_days = 0;
  double reservoir_nitrate_at_start_kg = -1;
};

bool on(const ModelState& s, std::int32_t year, std::int32_t day) {
  return s.simulation_clock.calendar_year == year && s.simulation_clock.day_of_year == day;
}

void record(void* context, std::string_view process) {
  auto& w = *static_cast<SubsystemWatch*>(context);
  const ModelState& s = *w.s;
  const std::int32_t j = s.current_objects.hru;
  const hru_state& h = s.hru_state;
  for (std::string_view counted :
       {"apply_vegetative_filter_strip", "route_runoff_through_grassed_waterway",
        "simulate_septic_biozone", "simulate_pothole", "compute_urban_runoff_loads"}) {
    if (process == counted) ++w.process_days[std::string(counted)][j];
  }
  // Just before the septic biozone would run: its layer is not frozen.
  if (process == "nitrify_and_volatilize_ammonium" && j == residential_hru &&
      s.hru_layer_state.temperature_c(h.septic_layer(j), j) > 0) {
    ++w.septic_warm_days;
  }
  // After the day's pond, wetland and pothole.
  if (process == "withdraw_hru_water_use") {
    w.largest_pond_m3 = std::max(w.largest_pond_m3, h.pond_volume_m3(j));
    w.largest_wetland_m3 = std::max(w.largest_wetland_m3, h.wetland_volume_m3(j));
    if (j == pothole_hru)
      w.largest_pothole_mm = std::max(w.largest_pothole_mm, h.pothole_volume_mm(j));
  }
  // The first process after the day's practices.
  if (process == "compute_daily_albedo" && j == maize_hru_3) {
    if (on(s, 2003, 104)) w.musle_before = h.musle_factor(j);  // 14 April 2003
    if (on(s, 2003, 106)) {                                    // 16 April 2003
      w.musle_contour = h.musle_factor(j);
      w.cn2_contour = h.CN2(j);
    }
    if (on(s, 2006, 106)) {  // 16 April 2006
      w.musle_strips = h.musle_factor(j);
      w.cn2_strips = h.CN2(j);
    }
  }
}

// Water taken from reach 1 each day of a month, m3: the water-use file's
// 10^4 m3 per day.
double reach1_water_use_m3(std::int32_t month) {
  switch (month) {
    case 5:
    case 9:
      return 2000;
    case 6:
    case 7:
    case 8:
      return 4000;
    default:
      return 0;
  }
}

void watch_reach(SubsystemWatch& w) {
  ModelState& s = *w.s;
  const std::int32_t r = s.current_command.inum1;
  const std::int32_t month = s.simulation_clock.month;
  const hydrograph_store& hs = s.hydrograph_store;
  if (r == outlet_reach) {
    // The transfer moves a twentieth of reach 1's outflow from June to
    // September, waiting for reach 3.
    const double moved = hs.carryover_loads(v::water_m3, outlet_reach);
    if (moved > 0) {
      ++w.transfer_days;
      if (month < 6 || month > 9) ++w.transfer_outside_window_days;
      const double share = moved / (moved + hs.loads(v::water_m3, reach1_location));
      if (std::abs(share - 0.05) > 1e-5) ++w.wrong_transfer_share_days;
    }
    // The treatment plant's constant daily loads.
    if (hs.loads(v::water_m3, point_source_location) != 450 ||
        hs.loads(v::no3_kg, point_source_location) != 6) {
      ++w.wrong_point_source_days;
    }
    // The weir below the dam copies the reservoir's outflow and changes its
    // oxygen only.
    if (hs.loads(v::water_m3, aerated_location) != hs.loads(v::water_m3, reservoir_location)) {
      ++w.aeration_changed_water_days;
    }
    if (hs.loads(v::disox_kg, aerated_location) != hs.loads(v::disox_kg, reservoir_location)) {
      ++w.aerated_days;
    }
  }
  const double irrigated_before = s.hru_state.IRR(maize_hru_3);
  route_reach(s);
  const double withdrawn = s.reach_day.withdrawn_m3;
  if (r == water_use_reach && hs.loads(v::water_m3, s.current_command.ic) > 0) {
    if (withdrawn > 0) ++w.water_use_days;
    if (std::abs(withdrawn - reach1_water_use_m3(month)) > 1e-6) ++w.wrong_water_use_days;
  }
  if (r == outlet_reach && withdrawn > 0 && s.hru_state.IRR(maize_hru_3) > irrigated_before) {
    ++w.reach_irrigation_days;
  }
}

void watch_reservoir(SubsystemWatch& w) {
  ModelState& s = *w.s;
  if (w.reservoir_nitrate_at_start_kg < 0) {
    w.reservoir_nitrate_at_start_kg = s.reservoir_state.nitrate_kg(1);
  }
  route_reservoir(s);
  const double taken = s.reservoir_day.irrigation_m3;
  if (!(taken > 0)) return;
  ++w.reservoir_irrigation_days;
  // 5 and 25 July: the schedule's dates are days 186 and 206 of the first
  // year (a common year), and stay those days in leap years.
  const std::int32_t day = s.simulation_clock.day_of_year;
  const bool scheduled = day == 186 || day == 206;
  if (scheduled) ++w.scheduled_reservoir_irrigation_days;
  // Scheduled or automatic, 25 mm over the pasture's 1140 ha (30 % of
  // 38 km2) at an efficiency of 0.75, or the whole reservoir when it holds
  // less (early in the first year); a twentieth of the depth runs off, the
  // rest reaches its soil. The July reservoir holds the whole 25 mm.
  const double full_m3 = 25 * 10 * 1140 / 0.75;
  const double depth_mm = taken * 0.75 / (10 * 1140);
  if (taken > full_m3 * (1 + 1e-6) || (scheduled && std::abs(taken - full_m3) > 1e-6 * full_m3) ||
      std::abs(s.hru_state.IRR(pasture_hru_2) - depth_mm * (1 - 0.05)) > 1e-5) {
    ++w.wrong_reservoir_irrigation_days;
  }
}

bool replaces(void* context, std::string_view process) {
  auto& w = *static_cast<SubsystemWatch*>(context);
  if (process == "route_reach") {
    watch_reach(w);
    return true;
  }
  if (process == "route_reservoir") {
    watch_reservoir(w);
    return true;
  }
  return false;
}

// Days from the given day of a year to the end of 2010.
long days_from(std::int32_t year, std::int32_t day_of_year) {
  long days = 0;
  for (std::int32_t y = year; y <= 2010; ++y) days += (y % 4 == 0) ? 366 : 365;
  return days - (day_of_year - 1);
}

TEST(ExampleEverySubsystem, EachSubsystemActsAsItsInputsSay) {
  testing::ScratchDir dir;
  copy_example(dir);
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  SubsystemWatch w;
  w.s = s.get();
  testing::run_model_traced(*s, {&record, &w, &replaces});
  const hru_state& h = s->hru_state;

  // Ponds and wetlands hold water in subbasin 1; the pothole of s3h3 fills.
  EXPECT_GT(w.largest_pond_m3, 0);
  EXPECT_GT(w.largest_wetland_m3, 0);
  EXPECT_GT(w.largest_pothole_mm, 0);
  EXPECT_LE(w.largest_pothole_mm, 60);  // its largest volume
  EXPECT_EQ(w.process_days["simulate_pothole"],
            (std::map<std::int32_t, long>{{pothole_hru, run_days}}));
  // The pond water use of July, 0.03 10^4 m3 a day from every pond of
  // subbasin 1, is kept for each HRU.
  EXPECT_GT(h.pond_withdrawal(maize_hru_1, 7), 0);

  // The filter strip works from 1 April 2003 (day 91), the grassed waterway
  // from 1 April 2005, on s1h1 alone.
  EXPECT_EQ(w.process_days["apply_vegetative_filter_strip"],
            (std::map<std::int32_t, long>{{maize_hru_1, days_from(2003, 91)}}));
  EXPECT_EQ(w.process_days["route_runoff_through_grassed_waterway"],
            (std::map<std::int32_t, long>{{maize_hru_1, days_from(2005, 91)}}));
  // Contouring (support factor 0.6, curve number 77) from 15 April 2003,
  // strip cropping (0.45, 75) from 15 April 2006: each scales the factor in
  // force by its P over the HRU's 1.0, so the strips carry 0.6 x 0.45.
  ASSERT_GT(w.musle_before, 0);
  EXPECT_NEAR(w.musle_contour / w.musle_before, 0.6, 1e-6);
  EXPECT_NEAR(w.musle_strips / w.musle_before, 0.6 * 0.45, 1e-6);
  EXPECT_EQ(w.cn2_contour, 77);
  EXPECT_EQ(w.cn2_strips, 75);

  // The residential HRU: build-up and wash-off every day, and a working
  // septic system whose biozone works on every day its layer is not frozen
  // (most days); 2000 people at 0.227 m3 a day over 8.1 km2 give
  // 0.0560494 mm a day.
  EXPECT_EQ(w.process_days["compute_urban_runoff_loads"],
            (std::map<std::int32_t, long>{{residential_hru, run_days}}));
  EXPECT_GT(w.septic_warm_days, run_days / 2);
  EXPECT_EQ(w.process_days["simulate_septic_biozone"],
            (std::map<std::int32_t, long>{{residential_hru, w.septic_warm_days}}));
  EXPECT_NEAR(h.septic_effluent_mm(residential_hru), 0.227 * 1000 * 2000 / 8.1e6, 1e-7);

  // Reach 1 gives its water use whenever it flows in May to September; the
  // outlet reach irrigates s3h2; the reservoir irrigates s2h2 on 5 and
  // 25 July of every year and whenever its soil lacks 50 mm (the automatic
  // irrigation is set on 1 January, before the reservoir first visits the
  // HRU: a visit with no irrigation of either kind set would leave its
  // source in effect at the unset automatic source).
  EXPECT_EQ(w.wrong_water_use_days, 0);
  EXPECT_GT(w.water_use_days, 100);
  EXPECT_GT(w.reach_irrigation_days, 0);
  EXPECT_EQ(w.scheduled_reservoir_irrigation_days, 20);
  EXPECT_GE(w.reservoir_irrigation_days, 20);
  EXPECT_EQ(w.wrong_reservoir_irrigation_days, 0);

  // Routing commands: the transfer within its window, the point source every
  // day, the weir aerating the reservoir's outflow.
  EXPECT_GT(w.transfer_days, 0);
  EXPECT_EQ(w.transfer_outside_window_days, 0);
  EXPECT_EQ(w.wrong_transfer_share_days, 0);
  EXPECT_EQ(w.wrong_point_source_days, 0);
  EXPECT_GT(w.aerated_days, 0);
  EXPECT_EQ(w.aeration_changed_water_days, 0);

  // The reservoir starts with 0.8 mg/l of nitrate in its 160 10^4 m3.
  EXPECT_NEAR(w.reservoir_nitrate_at_start_kg, 0.8 * 0.001 * 1.6e6, 1e-6);
  EXPECT_NEAR(s->reservoir_state.pesticide_partition_coef(1), 0.02, 1e-9);
}

// The second in-stream water-quality method runs on the example as well and
// gives the outlet other concentrations than the first.
TEST(ExampleEverySubsystem, SecondInstreamQualityMethodRunsWithFiniteResults) {
  testing::ScratchDir first;
  copy_example(first);
  ASSERT_EQ(testing::run_velk_in(first.path()).exit_status, 0);
  testing::ScratchDir dir;
  copy_example(dir);
  std::string text = dir.read("basin.bsn");
  const std::string option = "               1    | instream_water_quality";
  const std::size_t at = text.find(option);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, option.size(), "               2    | instream_water_quality");
  dir.write("basin.bsn", text);
  const testing::RunResult r = testing::run_velk_in(dir.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  for (const char* file : {"output.rch", "output.wql", "outlet.cnc", "output.std"}) {
    EXPECT_FALSE(holds_non_finite(dir.read(file))) << file;
  }
  EXPECT_NE(dir.read("outlet.cnc"), first.read("outlet.cnc"));
}

}  // namespace
}  // namespace velk
