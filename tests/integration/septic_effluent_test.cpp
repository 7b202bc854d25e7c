// Septic effluent over whole runs: the drain field's percolation of the
// example's septic HRU is kept on the days its layer does not drain; the
// effluent of the landscape fixture's two systems enters the soil once a
// day, with the loads of its own volume, and the basin summary books what
// entered; and the whole watershed's water closes with and without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "model/state/model_state.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/line_edits.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"
#include "support/watershed_water_balance.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Watches the example's soil-water steps of HRUs with a working septic
// system: the drain field's percolation before and after each, and the
// percolation the step gave the drain field's layer.
struct DrainFieldWatch {
  const ModelState* s = nullptr;
  std::int32_t hru = 0;  // the HRU of an open step, 0 when none is open
  double field_before = 0;
  double layer_before = 0;
  long kept = 0, kept_above_zero = 0, drained = 0;
  std::vector<std::string> failures;
};

void close_drain_field_step(DrainFieldWatch& w) {
  const ModelState& s = *w.s;
  const std::int32_t j = w.hru;
  w.hru = 0;
  const std::int32_t bz = s.hru_state.septic_layer(j);
  const double layer_mm = s.hru_layer_state.percolation_mm(bz, j) - w.layer_before;
  const double field_mm = s.hru_state.septic_percolation_mm(j);
  const std::string where = "HRU " + std::to_string(j) + ", year " +
                            std::to_string(s.simulation_clock.calendar_year) + " day " +
                            std::to_string(s.simulation_clock.day_of_year);
  if (layer_mm == 0) {
    ++w.kept;
    if (w.field_before > 0) ++w.kept_above_zero;
    if (field_mm != w.field_before && w.failures.size() < 5) {
      w.failures.push_back(where + ": the layer did not drain and the percolation went from " +
                           std::to_string(w.field_before) + " to " + std::to_string(field_mm));
    }
  } else {
    ++w.drained;
    if (field_mm != layer_mm && w.failures.size() < 5) {
      w.failures.push_back(where + ": the layer passed on " + std::to_string(layer_mm) +
                           " mm, the drain field's percolation is " + std::to_string(field_mm));
    }
  }
}

void watch_drain_field(void* context, std::string_view process) {
  auto& w = *static_cast<DrainFieldWatch*>(context);
  const ModelState& s = *w.s;
  if (w.hru != 0) close_drain_field_step(w);
  const std::int32_t j = s.current_objects.hru;
  if (process != "percolate_soil_water" || s.hru_state.septic_status(j) != 1) return;
  w.hru = j;
  w.field_before = s.hru_state.septic_percolation_mm(j);
  w.layer_before = s.hru_layer_state.percolation_mm(s.hru_state.septic_layer(j), j);
}

// The example's residential HRU s3h1 has a working septic system whose
// biozone lies at 500 mm. A day its layer drains sets the drain field's
// percolation to what the layer passed on; a day it drains nothing (its
// water at or below field capacity) keeps the value of the last day it
// drained, which the biozone and its "septic.out" row then use.
TEST(SepticEffluent, TheExamplesDrainFieldKeepsItsPercolationOnDaysItsLayerDoesNotDrain) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::WorkingDirectory cwd(dir.path());
  auto state = std::make_unique<ModelState>();
  DrainFieldWatch w;
  w.s = state.get();
  testing::run_model_traced(*state, {&watch_drain_field, &w});
  for (const std::string& f : w.failures) ADD_FAILURE() << f;
  EXPECT_GT(w.drained, 100) << "days the drain field's layer drained";
  EXPECT_GT(w.kept_above_zero, 100)
      << "days it did not, keeping a percolation above 0 (of " << w.kept << " days it did not)";
}

// The landscape fixture with the septic fixture's system (4 people at 0.227
// m3 a day on 50 m2) in both its HRUs.
void add_septic_systems(const testing::ScratchDir& dir) {
  const fs::path septic = fs::path(VELK_FIXTURES_DIR) / "septic";
  fs::copy_file(septic / "septic.dat", dir / "septic.dat");
  fs::copy_file(septic / "hru1.sep", dir / "hru1.sep");
  fs::copy_file(septic / "hru1.sep", dir / "hru2.sep");
  testing::apply(dir, {"file.cio", 78, "septic.dat       | septic database"});
  const std::string tail = "                   ";
  testing::apply(dir, {"sub1.sub", 62,
                       "hru1.hru     hru1.mgt     hru1.sol     hru1.chm     hru1.gw" + tail +
                           "hru1.sep     "});
  testing::apply(dir, {"sub1.sub", 63,
                       "hru2.hru     hru2.mgt     hru2.sol     hru2.chm     hru2.gw" + tail +
                           "hru2.sep     "});
}

// The systems of both HRUs as a case sets them: start year, status,
// population and restoration days (lines 3 to 5 and 7 of the septic file).
struct SepticSystems {
  int start_year = 0;
  int status = 1;
  int population = 4;
  int restore_days = 10;
};

void set_septic_systems(const testing::ScratchDir& dir, const SepticSystems& c) {
  for (const char* file : {"hru1.sep", "hru2.sep"}) {
    testing::apply(dir, {file, 3, std::to_string(c.start_year)});
    testing::apply(dir, {file, 4, std::to_string(c.status)});
    testing::apply(dir, {file, 5, std::to_string(c.population)});
    testing::apply(dir, {file, 7, std::to_string(c.restore_days)});
  }
}

// A second year, 2002, with the weather of 2001.
void add_second_year(const testing::ScratchDir& dir) {
  for (const char* file : {"pcp1.pcp", "tmp1.tmp"}) {
    std::vector<std::string> lines = testing::read_lines(dir / file);
    const std::size_t n = lines.size();
    for (std::size_t k = 0; k < n; ++k) {
      if (lines[k].rfind("2001", 0) == 0) lines.push_back("2002" + lines[k].substr(4));
    }
    testing::write_lines(dir / file, lines);
  }
  testing::apply(dir, {"file.cio", 8, "               2    | simulation_years"});
}

// The nitrogen and phosphorus of an HRU's soil profile, kg/ha, and its lowest pool.
struct Nutrients {
  double n = 0, p = 0, lowest = 0;
};

Nutrients profile_nutrients(const ModelState& s, std::int32_t j) {
  const hru_layer_state& ly = s.hru_layer_state;
  Nutrients sum;
  for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l) {
    const double pools[] = {ly.sol_no3(l, j),         ly.nh4_kg_ha(l, j), ly.stable_organic_n(l, j),
                            ly.fresh_organic_n(l, j), ly.sol_orgp(l, j),  ly.sol_fop(l, j),
                            ly.solution_p(l, j)};
    sum.n += pools[0] + pools[1] + pools[2] + pools[3];
    sum.p += pools[4] + pools[5] + pools[6];
    for (double v : pools) sum.lowest = std::min(sum.lowest, v);
  }
  return sum;
}

// An HRU at the start of a watched step: its profile and its runoff loads.
struct StepStart {
  Nutrients profile;
  double nsurq = 0, solp = 0;
  double effluent_n_kg = 0, effluent_p_kg = 0;  // what the step's effluent brings
};

// Watches the soil-water steps: the HRU's own (the process before the
// climatic water table) and the landscape routing's (the process before the
// next command). Each step's N and P close for each HRU: what the effluent
// brought stays in the profile or leaves in the runoff. It sums what the
// steps added to the profiles' N and P in kg.
struct SepticWatch {
  const ModelState* s = nullptr;
  // Effluent of an effluent day, kg: a system's daily effluent (m3) times
  // the database's 60 mg/L of N and 10 mg/L of P.
  double day_n_kg = 0, day_p_kg = 0;
  std::map<std::int32_t, StepStart> before;  // HRU -> the start of a watched step
  double own_n_kg = 0, own_p_kg = 0;
  double landscape_n_kg = 0, landscape_p_kg = 0;
  bool landscape = false;
  long effluent_days = 0;  // HRU-days the soil step found a system working or failing, unfrozen
  long biozone_days = 0;
  long active_biozone_days = 0;  // of systems working at the start of the biozone step
  long failing_effluent_days = 0;
  std::map<int, long> effluent_days_of_year, biozone_days_of_year;
  std::vector<std::string> failures;
};

void close_step(SepticWatch& w) {
  const ModelState& s = *w.s;
  for (const auto& [j, b] : w.before) {
    const Nutrients now = profile_nutrients(s, j);
    const double ha = s.hru_state.area_ha(j);
    (w.landscape ? w.landscape_n_kg : w.own_n_kg) += (now.n - b.profile.n) * ha;
    (w.landscape ? w.landscape_p_kg : w.own_p_kg) += (now.p - b.profile.p) * ha;
    if (w.failures.size() >= 5) continue;
    const std::string step = w.landscape ? "landscape pass" : "own soil step";
    const auto budget = [&](std::string_view balance, double in, double change, double runoff) {
      return testing::budget_closes({
          .balance = balance,
          .entity = "HRU",
          .number = j,
          .day = s.simulation_clock.day_of_year,
          .year = s.simulation_clock.calendar_year,
          .terms = {{"effluent_kg", in, testing::BudgetSide::in},
                    {"profile_change_kg", change, testing::BudgetSide::storage_change},
                    {"runoff_load_kg", runoff, testing::BudgetSide::out}},
          .absolute_tolerance = 1e-6,
          .relative_tolerance = 1e-5,
      });
    };
    for (const ::testing::AssertionResult& r :
         {budget(step + " nitrogen", b.effluent_n_kg, (now.n - b.profile.n) * ha,
                 (s.hru_state.NSURQ(j) - b.nsurq) * ha),
          budget(step + " phosphorus", b.effluent_p_kg, (now.p - b.profile.p) * ha,
                 (s.hru_state.SOLP(j) - b.solp) * ha)}) {
      if (!r) w.failures.push_back(r.message());
    }
    if (now.lowest < 0 && b.profile.lowest >= 0) {
      w.failures.push_back(step + " of HRU " + std::to_string(j) + " on day " +
                           std::to_string(s.simulation_clock.day_of_year) + " of " +
                           std::to_string(s.simulation_clock.calendar_year) + " left a pool at " +
                           std::to_string(now.lowest) + " kg/ha");
    }
  }
  w.before.clear();
}

StepStart step_start(const ModelState& s, std::int32_t j) {
  return {.profile = profile_nutrients(s, j),
          .nsurq = s.hru_state.NSURQ(j),
          .solp = s.hru_state.SOLP(j)};
}

void watch_septic(void* context, std::string_view process) {
  auto& w = *static_cast<SepticWatch*>(context);
  const ModelState& s = *w.s;
  if (!w.before.empty()) close_step(w);
  const std::int32_t j = s.current_objects.hru;
  const int year = s.simulation_clock.calendar_year;
  if (process == "percolate_soil_water") {
    w.landscape = false;
    StepStart& b = w.before[j] = step_start(s, j);
    const std::int32_t layer = s.hru_state.septic_layer(j);
    if (s.hru_state.septic_status(j) != 0 && s.hru_layer_state.temperature_c(layer, j) > 0) {
      ++w.effluent_days;
      ++w.effluent_days_of_year[year];
      if (s.hru_state.septic_status(j) == 2) ++w.failing_effluent_days;
      b.effluent_n_kg = w.day_n_kg;
      b.effluent_p_kg = w.day_p_kg;
    }
  }
  if (process == "route_landscape_unit") {
    w.landscape = true;
    for (std::int32_t k = 1; k <= s.model_dimensions.hru_count; ++k) {
      w.before[k] = step_start(s, k);
    }
  }
  if (process == "simulate_septic_biozone") {
    ++w.biozone_days;
    if (s.hru_state.septic_status(j) == 1) ++w.active_biozone_days;
    ++w.biozone_days_of_year[year];
  }
}

struct SepticCase {
  const char* name;
  SepticSystems systems;
  bool two_years = false;
};

void PrintTo(const SepticCase& c, std::ostream* os) {
  *os << c.name;
}

class LandscapeSepticSystems : public ::testing::TestWithParam<SepticCase> {};

// Each effluent day of a system adds its effluent of 60 mg/L of N (48
// ammonium + 0.5 nitrate + 11.5 organic) and 10 mg/L of P (8 mineral + 2
// organic): for 4 people's 0.908 m3, 54.48 g of N and 9.08 g of P; for
// 40,000 people's 9080 m3, 544.8 kg and 90.8 kg. Every soil step of every
// day closes: what the effluent brought stays in the profile (a failing
// system's overflow moves it up the profile; the water that runs off takes
// its nitrate and soluble P from layer 1 in the day's nutrient steps, so the
// step adds no runoff load), and no pool falls below 0. The basin summary
// books the same over the watershed's 1200 ha, on the days a system fails
// and in the years before it starts too, since its effluent enters the soil
// then; the landscape routing's second soil step adds none. A septic file
// whose system is absent (status 0) adds and books nothing.
TEST_P(LandscapeSepticSystems, AddTheirEffluentsLoadsOnceADayAndBookThem) {
  const SepticCase& c = GetParam();
  testing::ScratchDir dir;
  testing::copy_fixture("landscape", dir.path());
  add_septic_systems(dir);
  set_septic_systems(dir, c.systems);
  if (c.two_years) add_second_year(dir);
  testing::WorkingDirectory cwd(dir.path());
  auto state = std::make_unique<ModelState>();
  ModelState& s = *state;
  SepticWatch w;
  w.s = &s;
  const double day_m3 = 0.227 * c.systems.population;
  w.day_n_kg = day_m3 * 60 / 1000;
  w.day_p_kg = day_m3 * 10 / 1000;
  testing::run_model_traced(s, {&watch_septic, &w});
  if (!w.before.empty()) close_step(w);
  for (const std::string& f : w.failures) ADD_FAILURE() << f;

  if (c.systems.status == 0) {
    // A septic file whose system is not there adds nothing and books nothing.
    EXPECT_EQ(w.effluent_days, 0);
    EXPECT_EQ(w.biozone_days, 0);
  } else {
    ASSERT_GT(w.effluent_days, c.two_years ? 600 : 300);
  }
  if (c.systems.start_year == 0) {
    EXPECT_EQ(w.biozone_days, w.effluent_days) << "the biozones run on the effluent days";
  }
  if (c.systems.start_year == 2002) {
    EXPECT_EQ(w.biozone_days_of_year[2001], 0) << "no biozone runs before the start year";
    EXPECT_EQ(w.biozone_days_of_year[2002], w.effluent_days_of_year[2002]);
    EXPECT_GT(w.effluent_days_of_year[2001], 300) << "the effluent enters from the first year";
  }
  if (c.systems.status == 2) {
    EXPECT_GT(w.failing_effluent_days, 5) << "effluent days of failing systems";
    // Restored after 10 days of water at the surface, the systems work on;
    // after 400 they never do within the year.
    if (c.systems.restore_days == 10) {
      EXPECT_GT(w.active_biozone_days, 100);
    } else {
      EXPECT_EQ(w.active_biozone_days, 0);
    }
  }
  const double days = static_cast<double>(w.effluent_days);
  const double relative = 1e-5;
  EXPECT_NEAR(w.own_n_kg, days * w.day_n_kg, relative * days * w.day_n_kg);
  EXPECT_NEAR(w.own_p_kg, days * w.day_p_kg, relative * days * w.day_p_kg);
  EXPECT_NEAR(w.landscape_n_kg, 0, 1e-6);
  EXPECT_NEAR(w.landscape_p_kg, 0, 1e-6);

  // The summary's sums are yearly means over the run's years.
  const double years = c.two_years ? 2 : 1;
  const watershed_sums& sums = s.watershed_sums;
  const double ha = s.watershed_constants.area_ha * years;
  EXPECT_DOUBLE_EQ(s.watershed_constants.area_ha, 1200);
  const double booked_n =
      (sums.nitrate_septic + sums.ammonia_septic + sums.org_n_septic + sums.fresh_orgn_septic) * ha;
  const double booked_p = (sums.org_p_septic + sums.fresh_orgp_septic + sums.sol_p_septic) * ha;
  EXPECT_NEAR(booked_n, days * w.day_n_kg, relative * days * w.day_n_kg);
  EXPECT_NEAR(booked_p, days * w.day_p_kg, relative * days * w.day_p_kg);
  EXPECT_NEAR(booked_n, w.own_n_kg + w.landscape_n_kg, relative * booked_n);
  EXPECT_NEAR(booked_p, w.own_p_kg + w.landscape_p_kg, relative * booked_p);
  // SEPTIC INFLOW is the effluent over the watershed: for 4 people 0.908 m3
  // an effluent day over 12 km2 is 7.5667e-5 mm.
  const double day_mm = day_m3 / 1200e4 * 1000;
  EXPECT_NEAR(sums.septic_inflow * years, days * day_mm, relative * days * day_mm);
}

INSTANTIATE_TEST_SUITE_P(
    LandscapeFixture, LandscapeSepticSystems,
    ::testing::Values(SepticCase{"None", {.status = 0}}, SepticCase{"Working", {}},
                      // 9080 m3 a day: the failing drain fields' water reaches the surface.
                      SepticCase{"FailingAllYear",
                                 {.status = 2, .population = 40000, .restore_days = 400}},
                      SepticCase{"FailingThenRestored", {.status = 2, .population = 40000}},
                      SepticCase{"StartingInTheSecondYear", {.start_year = 2002}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WatershedCase {
  const char* name;
  bool septic;
  SepticSystems systems = {};
};

void PrintTo(const WatershedCase& c, std::ostream* os) {
  *os << c.name;
}

class LandscapeWatershedWater : public ::testing::TestWithParam<WatershedCase> {};

// The whole watershed of the landscape fixture closes its water over the
// run: precipitation and effluent leave as evapotranspiration, revap, deep
// recharge and the water the reach receives, or stay in the land's stores.
// It closes to 2 millionths of the precipitation (16 m3 of 8.2 million; the
// floors of the layer water make a few m3), far inside 0.5 %: the two
// systems' effluent added a second time on the lowland's landscape passes
// (about 29 m3 over the year) shows. Failing systems of 40,000 people (9080
// m3 a day each) close as well: the water their drain fields push to the
// surface on a landscape pass, after the HRU's day was summed, once left
// unbooked (338,000 m3 over the year).
TEST_P(LandscapeWatershedWater, ClosesOverTheRun) {
  testing::ScratchDir dir;
  testing::copy_fixture("landscape", dir.path());
  const WatershedCase& c = GetParam();
  if (c.septic) {
    add_septic_systems(dir);
    set_septic_systems(dir, c.systems);
  }
  testing::WorkingDirectory cwd(dir.path());
  auto state = std::make_unique<ModelState>();
  const testing::WatershedWaterBalance w = testing::run_watershed_water_balance(*state);
  EXPECT_TRUE(w.problems.empty()) << w.problems.front();
  EXPECT_EQ(w.days, 365);
  EXPECT_GT(w.to_network_m3, 0);
  if (c.septic) {
    // Both systems' 0.227 m3 a person on the days their layer is not frozen.
    const double day_m3 = 0.227 * c.systems.population;
    EXPECT_GT(w.septic_effluent_m3, 2 * 300 * day_m3);
    EXPECT_LE(w.septic_effluent_m3, 2 * 365 * day_m3 * (1 + 1e-12));
  }
  testing::expect_budget_closes(testing::watershed_water_budget(w, 2e-6));
}

INSTANTIATE_TEST_SUITE_P(
    LandscapeFixture, LandscapeWatershedWater,
    ::testing::Values(WatershedCase{"WithoutSeptic", false},
                      WatershedCase{"WithSepticInBothHrus", true},
                      WatershedCase{"WithFailingSepticInBothHrus",
                                    true,
                                    {.status = 2, .population = 40000, .restore_days = 400}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk
