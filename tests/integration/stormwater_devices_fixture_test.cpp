// The storm-water fixture, seen from its devices: the rows of the
// sedimentation-filtration and retention-irrigation basins are complete and
// well formed, every basin's water closes day by day between its rows and the
// water it holds, and the water of every urban HRU-day closes with its in-HRU
// devices on. Each device kind and each basin takes part in the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/land_phase_trace.h"
#include "land/subdaily_summation.h"
#include "land/surface_hydrology.h"
#include "land/surface_runoff.h"
#include "model/state/model_state.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/reach_budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using testing::Budget;
using testing::BudgetSide;

constexpr std::int32_t first_day = 152;
constexpr std::int32_t last_day = 212;
constexpr std::int32_t year = 2001;
constexpr std::int32_t steps_per_day = 24;
// Hours since the last rain at which no basin runs that day.
constexpr double rest_dry_hours = 96;
// A volume printed with three decimals is within this of the value.
constexpr double printed_m3 = 0.0005;
constexpr std::int32_t sedfil_pond_and_filter = 1;
constexpr std::int32_t sedfil_filter_only = 2;
constexpr std::int32_t device_kinds = 4;

// One basin on one day, seen around the subbasin's step routing.
struct BasinDay {
  double water_before_m3 = 0;
  double water_after_m3 = 0;
  // Filter of a sedimentation-filtration basin: ponded and medium water.
  double filter_before_m3 = 0;
  double filter_after_m3 = 0;
  // Runoff the basin's share takes from the step table, m3, and the rain on
  // the subbasin that day, mm.
  double runoff_share_m3 = 0;
  double rain_mm = 0;
  // The most the basin (and its filter) can evaporate that day, m3.
  double evaporation_bound_m3 = 0;
  double filter_evaporation_bound_m3 = 0;
};

// (subbasin, day, basin) of one family.
using BasinKey = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

struct Watch {
  ModelState* s = nullptr;
  std::map<BasinKey, BasinDay> sedfil;
  std::map<BasinKey, BasinDay> ri;
  // Days on which the subbasin's basins run (fewer than the rest hours dry).
  std::map<std::int32_t, std::set<std::int32_t>> running_days;
  std::map<std::int32_t, long> subbasin_days;
  // The urban HRU-day whose budget waits for its infiltration.
  bool pending = false;
  std::int32_t hru = 0;
  std::int32_t day = 0;
  double rain_mm = 0;
  double carried_runoff_mm = 0;
  double runoff_mm = 0;
  double evaporation_mm = 0;
  double devices_before_mm = 0;
  double devices_after_mm = 0;
  double release_mm = 0;
  std::map<std::int32_t, long> urban_hru_days;
  // Per kind: the most water it held on any day (mm over the HRU) and
  // whether its water changed on some day.
  std::array<double, device_kinds + 1> most_held_mm{};
  std::array<bool, device_kinds + 1> changed{};
  double device_evaporation_mm = 0;
  double tank_release_mm = 0;
  long release_days = 0;
  testing::BudgetFailures failures;
};

double subbasin_area_ha(const ModelState& s, std::int32_t sub) {
  return s.subbasin_state.watershed_fraction(sub) * s.watershed_constants.area_ha;
}

// The urban device slot of the subbasin whose land use is the HRU's; 0: none.
std::int32_t device_slot(const ModelState& s, std::int32_t j) {
  if (s.hru_state.urban_type(j) <= 0) return 0;
  const std::int32_t sub = s.hru_state.subbasin(j);
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  for (std::int32_t slot = 1; slot <= s.subbasin_state.urban_bmp_land_use_count(sub); ++slot) {
    const bool on = u.kind1_on(sub, slot) == 1 || u.kind2_on(sub, slot) == 1 ||
                    u.kind3_on(sub, slot) == 1 || u.kind4_on(sub, slot) == 1;
    if (on && urban_slot_names_hru_type(s, sub, slot, j)) return slot;
  }
  return 0;
}

// Water held by each device kind of the HRU, mm over the HRU: soil cell and
// medium as a water content over the depth of their share of the connected
// impervious area, basin and tank as volumes.
std::array<double, device_kinds + 1> device_water_mm(const ModelState& s, std::int32_t j,
                                                     std::int32_t slot) {
  const subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  const hru_urban_bmp& b = s.hru_urban_bmp;
  const std::int32_t sub = s.hru_state.subbasin(j);
  const double area = s.hru_state.area_ha(j);
  const double cimp = s.urban_db_record.connected_impervious_fraction(s.hru_state.urban_type(j));
  std::array<double, device_kinds + 1> mm{};
  if (u.kind1_on(sub, slot) == 1) {
    mm[1] = b.soil_water_content(j, 1) * 1000 * u.kind1_soil_depth_m(sub, slot) *
            u.kind1_drainage_fraction(sub, slot) * cimp;
  }
  if (u.kind2_on(sub, slot) == 1) {
    const double basin_m2 =
        u.kind2_area_ratio(sub, slot) * 10000 * cimp * u.kind2_drainage_fraction(sub, slot) * area;
    const double m3 = b.stored_volume_m3(j, 2) +
                      b.soil_water_content(j, 2) * u.kind2_soil_depth_m(sub, slot) * basin_m2;
    mm[2] = m3 / (10 * area);
  }
  if (u.kind3_on(sub, slot) == 1) mm[3] = b.stored_volume_m3(j, 3) / (10 * area);
  if (u.kind4_on(sub, slot) == 1) {
    mm[4] = b.soil_water_content(j, 4) * u.kind4_media_depth_mm(sub, slot) *
            u.kind4_drainage_fraction(sub, slot) * cimp;
  }
  return mm;
}

double sum(const std::array<double, device_kinds + 1>& mm) {
  double total = 0;
  for (double v : mm) total += v;
  return total;
}

double soil_water_mm(const ModelState& s, std::int32_t j) {
  double mm = 0;
  for (std::int32_t layer = 1; layer <= s.hru_state.layer_count(j); ++layer) {
    mm += s.hru_layer_state.sol_st(layer, j);
  }
  return mm;
}

// The retention-irrigation water the HRU's soil receives today, mm.
double irrigation_mm(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  if (h.urban_infiltration_bmp_flag(j) != 1) return 0;
  const double pervious_km2 =
      (1 - s.urban_db_record.impervious_fraction(h.urban_type(j))) * h.area_km2(j);
  const double irrigated_km2 = s.subbasin_state.ri_irrigated_area_km2(h.subbasin(j));
  if (!(pervious_km2 > 0) || !(irrigated_km2 > 0)) return 0;
  double mm = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.steps_per_day; ++k) {
    mm += s.bmp_substep.ri_pumped_m3(k) / (1000 * irrigated_km2);
  }
  return mm;
}

// The budget of the urban HRU-day observed last, now that its infiltration
// is known.
void close_hru_day(Watch& w) {
  w.pending = false;
  const ModelState& s = *w.s;
  w.failures.report(testing::budget_closes(
      Budget{.balance = "urban HRU water with its devices",
             .entity = "HRU",
             .number = w.hru,
             .day = w.day,
             .year = year,
             .terms = {{"precipitation_mm", w.rain_mm, BudgetSide::in},
                       {"carried_irrigation_runoff_mm", w.carried_runoff_mm, BudgetSide::in},
                       {"surface_runoff_mm", w.runoff_mm, BudgetSide::out},
                       {"infiltration_mm", s.hru_day.infiltration_mm, BudgetSide::out},
                       {"device_evaporation_mm", w.evaporation_mm, BudgetSide::out},
                       {"tank_release_mm", w.release_mm, BudgetSide::out},
                       {"devices_before_mm", w.devices_before_mm, BudgetSide::storage_before},
                       {"devices_after_mm", w.devices_after_mm, BudgetSide::storage_after}},
             .absolute_tolerance = 1e-9,
             .relative_tolerance = 1e-12}));
}

void record(void* context, std::string_view) {
  Watch& w = *static_cast<Watch*>(context);
  // The first process after the surface hydrology comes after the day's
  // infiltration is set.
  if (w.pending) close_hru_day(w);
}

void observe_surface_hydrology(Watch& w) {
  ModelState& s = *w.s;
  const std::int32_t j = s.current_objects.hru;
  const std::int32_t slot = device_slot(s, j);
  if (slot == 0) {
    simulate_hru_surface_hydrology(s, j);
    return;
  }
  const auto before = device_water_mm(s, j, slot);
  const double soil_before = soil_water_mm(s, j);
  const double irrigation = irrigation_mm(s, j);
  simulate_hru_surface_hydrology(s, j);
  const auto after = device_water_mm(s, j, slot);
  const hru_day& day = s.hru_day;
  w.pending = true;
  w.hru = j;
  w.day = s.simulation_clock.day_of_year;
  w.rain_mm = day.effective_precip_mm;
  w.carried_runoff_mm = day.irrigation_runoff_carry_mm;
  w.runoff_mm = s.hru_state.SURQ_GEN(j);
  w.evaporation_mm = day.urban_device_evaporation_mm;
  w.devices_before_mm = sum(before);
  w.devices_after_mm = sum(after);
  // The tank's release is what the soil gained beyond the irrigation. After
  // more than 96 dry hours the tank gives the whole m3 of 0.3 of its
  // capacity, or when it holds less, all it holds and is emptied.
  w.release_mm = soil_water_mm(s, j) - soil_before - irrigation;
  const std::int32_t sub = s.hru_state.subbasin(j);
  const double area_ha = s.hru_state.area_ha(j);
  const double held_m3 = 10 * area_ha * before[3] + s.hru_urban_bmp.captured_volume(j, 3);
  double released_m3 = 0;
  bool emptied = false;
  if (s.subbasin_urban_bmp.kind3_on(sub, slot) == 1 &&
      s.subbasin_substep.dry_hours(sub, s.model_dimensions.steps_per_day) > rest_dry_hours) {
    const double request_m3 =
        std::trunc(static_cast<double>(0.3f) * s.subbasin_urban_bmp.kind3_release_rate(sub, slot));
    released_m3 = std::min(request_m3, held_m3);
    emptied = request_m3 > held_m3;
    ++w.release_days;
  }
  if (std::abs(w.release_mm - released_m3 / (10 * area_ha)) > 1e-9 ||
      (emptied && s.hru_urban_bmp.stored_volume_m3(j, 3) != 0)) {
    w.failures.report(::testing::AssertionFailure()
                      << "HRU " << j << " day " << w.day << ": the tank released " << w.release_mm
                      << " mm into the soil and holds " << s.hru_urban_bmp.stored_volume_m3(j, 3)
                      << " m3, its rule gives " << released_m3 << " m3 over " << area_ha << " ha"
                      << (emptied ? " and empties it" : ""));
  }
  ++w.urban_hru_days[j];
  for (std::int32_t k = 1; k <= device_kinds; ++k) {
    w.most_held_mm[k] = std::max(w.most_held_mm[k], after[k]);
    if (after[k] != before[k]) w.changed[k] = true;
  }
  w.device_evaporation_mm += day.urban_device_evaporation_mm;
  w.tank_release_mm += w.release_mm;
}

void observe_step_routing(Watch& w) {
  ModelState& s = *w.s;
  const std::int32_t sub = s.current_command.inum1;
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const subbasin_bmp& b = s.subbasin_bmp;
  const double area_ha = subbasin_area_ha(s, sub);
  double runoff_mm = 0;
  for (std::int32_t i = 1; i <= n; ++i) runoff_mm += s.subbasin_substep.bmp_runoff(sub, i);
  double rain_mm = 0;
  for (std::int32_t i = 1; i <= n; ++i) rain_mm += s.hru_work.precip_by_step_mm(i + 1);
  ++w.subbasin_days[sub];
  if (s.subbasin_substep.dry_hours(sub, n) < rest_dry_hours) w.running_days[sub].insert(day);
  // A basin's evaporation per step is at most its share of the day's
  // evaporation depth over its area; the day's steps span 24 hours.
  const double et_mm = s.subbasin_state.et_mm(sub);
  const double pet_mm = s.hru_day.pet_mm;
  const std::int32_t sedfil_count = s.subbasin_state.sedfil_count(sub);
  const std::int32_t ri_count = s.subbasin_state.ri_count(sub);
  for (std::int32_t k = 1; k <= sedfil_count; ++k) {
    BasinDay& d = w.sedfil[{sub, day, k}];
    d.water_before_m3 = b.sedfil_pond_water_m3(sub, k);
    d.filter_before_m3 = b.sedfil_filter_ponded_m3(sub, k) + b.sedfil_filter_water_m3(sub, k);
    d.runoff_share_m3 = runoff_mm * b.sedfil_runoff_fraction(sub, k) * area_ha * 10;
    d.rain_mm = rain_mm;
    d.evaporation_bound_m3 = std::max(et_mm, 0.0) * b.sedfil_pond_surface_area_m2(sub, k) / 1000;
    d.filter_evaporation_bound_m3 =
        std::max(et_mm, 0.0) * b.sedfil_filter_surface_area_m2(sub, k) / 1000;
  }
  for (std::int32_t k = 1; k <= ri_count; ++k) {
    BasinDay& d = w.ri[{sub, day, k}];
    d.water_before_m3 = b.ri_water_m3(sub, k);
    d.runoff_share_m3 = runoff_mm * b.ri_runoff_fraction(sub, k) * area_ha * 10;
    d.rain_mm = rain_mm;
    d.evaporation_bound_m3 =
        std::max(pet_mm * b.ri_evaporation_coef(sub, k), 0.0) * b.ri_surface_area_m2(sub, k) / 1000;
  }
  route_subbasin_step_runoff(s, sub);
  for (std::int32_t k = 1; k <= sedfil_count; ++k) {
    BasinDay& d = w.sedfil[{sub, day, k}];
    d.water_after_m3 = b.sedfil_pond_water_m3(sub, k);
    d.filter_after_m3 = b.sedfil_filter_ponded_m3(sub, k) + b.sedfil_filter_water_m3(sub, k);
  }
  for (std::int32_t k = 1; k <= ri_count; ++k)
    w.ri[{sub, day, k}].water_after_m3 = b.ri_water_m3(sub, k);
}

bool replaces(void* context, std::string_view process) {
  Watch& w = *static_cast<Watch*>(context);
  if (process == "simulate_hru_surface_hydrology") {
    observe_surface_hydrology(w);
    return true;
  }
  if (process == "route_subbasin_step_runoff") {
    observe_step_routing(w);
    return true;
  }
  return false;
}

std::pair<long, long> basin_of(long subbasin, long basin) {
  return {subbasin, basin};
}

// A result row: its five integers and its reals.
struct Row {
  std::array<long, 5> integers{};
  std::vector<double> reals;
  bool finite = true;
};

bool parse_field(std::string_view field, long& value) {
  const std::string text(field);
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  while (*end == ' ') ++end;
  return *end == '\0';
}

// The rows of a basin result file: the lines of five six-wide integers and
// then twelve-wide reals, which follow its title, configuration blocks and
// headings. Fails when a line after the first row is not a row.
std::vector<Row> read_rows(const fs::path& path, std::size_t reals) {
  std::ifstream in(path);
  std::vector<Row> rows;
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    Row row;
    bool is_row = line.size() == 30 + 12 * reals;
    for (std::size_t f = 0; is_row && f < 5; ++f) {
      is_row = parse_field(std::string_view(line).substr(6 * f, 6), row.integers[f]);
    }
    if (!is_row) {
      EXPECT_TRUE(rows.empty()) << path.filename() << " line " << number
                                << " follows the rows and is not one: \"" << line << "\"";
      continue;
    }
    for (std::size_t f = 0; f < reals; ++f) {
      const std::string field = line.substr(30 + 12 * f, 12);
      char* end = nullptr;
      const double v = std::strtod(field.c_str(), &end);
      if (end == field.c_str() || !std::isfinite(v)) row.finite = false;
      row.reals.push_back(v);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

struct RowFieldsCase {
  std::string_view file;
  std::size_t reals;
};

class StormWaterDevicesFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::ScratchDir();
    fs::copy(fs::path(VELK_SOURCE_DIR) / "tests" / "fixtures" / "stormwater", dir_->path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    testing::WorkingDirectory cwd(dir_->path());
    state_ = new ModelState();
    watch_ = new Watch();
    watch_->s = state_;
    testing::run_model_traced(*state_, {&record, watch_, &replaces});
    if (watch_->pending) close_hru_day(*watch_);
  }
  static void TearDownTestSuite() {
    delete watch_;
    delete state_;
    delete dir_;
  }

  static testing::ScratchDir* dir_;
  static ModelState* state_;
  static Watch* watch_;
};

testing::ScratchDir* StormWaterDevicesFixture::dir_ = nullptr;
ModelState* StormWaterDevicesFixture::state_ = nullptr;
Watch* StormWaterDevicesFixture::watch_ = nullptr;

// Each basin has one row per day on which the basins run, in day order, with
// its year, day, steps + 1, subbasin and basin number, and finite,
// non-negative reals.
TEST_F(StormWaterDevicesFixture, EveryBasinHasItsRowOnEveryDayItRuns) {
  const ModelState& s = *state_;
  const Watch& w = *watch_;
  for (const auto& [file, reals] :
       {RowFieldsCase{"bmp-sedfil.out", 14}, RowFieldsCase{"bmp-ri.out", 7}}) {
    const bool sedfil = reals == 14;
    const std::vector<Row> rows = read_rows(dir_->path() / std::string(file), reals);
    std::map<std::pair<long, long>, std::vector<long>> days;  // (subbasin, basin): days
    for (const Row& row : rows) {
      EXPECT_EQ(row.integers[0], year) << file;
      EXPECT_EQ(row.integers[2], steps_per_day + 1) << file;
      EXPECT_TRUE(row.finite) << file << " day " << row.integers[1];
      for (double v : row.reals) {
        EXPECT_GE(v, 0) << file << " subbasin " << row.integers[3] << " basin " << row.integers[4]
                        << " day " << row.integers[1];
      }
      days[{row.integers[3], row.integers[4]}].push_back(row.integers[1]);
    }
    for (std::int32_t sub = 1; sub <= 3; ++sub) {
      const std::int32_t count =
          sedfil ? s.subbasin_state.sedfil_count(sub) : s.subbasin_state.ri_count(sub);
      const auto running = w.running_days.find(sub);
      const std::vector<long> expected =
          running == w.running_days.end()
              ? std::vector<long>{}
              : std::vector<long>(running->second.begin(), running->second.end());
      for (std::int32_t k = 1; k <= count; ++k) {
        EXPECT_EQ(days[basin_of(sub, k)], expected)
            << file << " subbasin " << sub << " basin " << k;
        days.erase({sub, k});
      }
    }
    for (const auto& [basin, d] : days) {
      ADD_FAILURE() << file << " has rows of subbasin " << basin.first << " basin " << basin.second
                    << ", which has no such basin";
    }
  }
  // The subbasins with basins are summed every day, and the fixture's dry
  // spells stay short enough that the basins run on most days.
  for (std::int32_t sub : {1, 3}) {
    EXPECT_EQ(w.subbasin_days.at(sub), last_day - first_day + 1) << sub;
    ASSERT_TRUE(w.running_days.contains(sub)) << sub;
    EXPECT_GT(w.running_days.at(sub).size(), 0u) << sub;
  }
}

// Every basin-day closes its water between its row and the water it holds:
// inflow = outflows + gain in storage + evaporation, the evaporation found
// between 0 and the most the day's evaporation depth takes from its area. Its
// inflow is its share of the urban runoff plus the rain on its area, and a
// filter behind a pond takes in the pond's drain outflow and its own rain.
TEST_F(StormWaterDevicesFixture, EveryBasinDayClosesItsWater) {
  const ModelState& s = *state_;
  const Watch& w = *watch_;
  const subbasin_bmp& b = s.subbasin_bmp;
  testing::BudgetFailures failures;
  failures.limit = 8;
  // A budget whose evaporation, the residual, lies within [0, bound].
  auto check = [&](std::string_view what, std::int32_t sub, std::int32_t k, long day,
                   std::vector<testing::BudgetTerm> terms, double bound, double& evaporated) {
    const std::string balance = std::string(what) + ", basin " + std::to_string(k);
    Budget budget{.balance = balance,
                  .entity = "subbasin",
                  .number = sub,
                  .day = static_cast<std::int32_t>(day),
                  .year = year,
                  .terms = std::move(terms),
                  .absolute_tolerance = 8 * printed_m3 + 1e-9};
    const double residual = testing::budget_residual(budget);
    evaporated += residual;
    if (residual >= -budget.absolute_tolerance && residual <= bound + budget.absolute_tolerance) {
      return;
    }
    // Out of range: the budget with the nearest evaporation in range fails
    // and names every term.
    budget.terms.push_back({"evaporation_m3", std::clamp(residual, 0.0, bound), BudgetSide::out});
    failures.report(testing::budget_closes(budget));
  };

  std::map<std::pair<long, long>, double> inflow_m3;
  std::map<std::pair<long, long>, double> largest_m3;
  std::map<std::pair<long, long>, double> evaporated_m3;
  for (const Row& row : read_rows(dir_->path() / "bmp-sedfil.out", 14)) {
    const std::int32_t sub = static_cast<std::int32_t>(row.integers[3]);
    const std::int32_t k = static_cast<std::int32_t>(row.integers[4]);
    const long day = row.integers[1];
    const auto found = w.sedfil.find({sub, static_cast<std::int32_t>(day), k});
    ASSERT_NE(found, w.sedfil.end())
        << "sed-fil subbasin " << sub << " basin " << k << " day " << day;
    const BasinDay& d = found->second;
    const std::vector<double>& v = row.reals;
    const std::int32_t type = b.sedfil_type(sub, k);
    const bool has_pond = type != sedfil_filter_only;
    const bool has_filter = type == sedfil_pond_and_filter || type == sedfil_filter_only;
    double& evaporated = evaporated_m3[{sub, k}];
    if (has_pond) {
      check("sed-fil pond water", sub, k, day,
            {{"inflow_m3", v[0], BudgetSide::in},
             {"drain_outflow_m3", v[1], BudgetSide::out},
             {"weir_overflow_m3", v[2], BudgetSide::out},
             {"seepage_m3", v[3], BudgetSide::out},
             {"water_before_m3", d.water_before_m3, BudgetSide::storage_before},
             {"water_after_m3", d.water_after_m3, BudgetSide::storage_after}},
            d.evaporation_bound_m3, evaporated);
      const double expected_in =
          d.runoff_share_m3 + d.rain_mm * b.sedfil_pond_surface_area_m2(sub, k) / 1000;
      EXPECT_NEAR(v[0], expected_in, 2 * printed_m3 + 1e-9 * expected_in)
          << "sed-fil pond inflow, subbasin " << sub << " basin " << k << " day " << day;
      inflow_m3[{sub, k}] += v[0];
      largest_m3[{sub, k}] = std::max(largest_m3[{sub, k}], d.water_after_m3);
    } else {
      for (std::size_t f = 0; f < 7; ++f) EXPECT_EQ(v[f], 0) << "filter-only basin " << k;
      EXPECT_EQ(d.water_after_m3, d.water_before_m3) << "filter-only basin " << k;
    }
    if (has_filter) {
      check("sed-fil filter water", sub, k, day,
            {{"inflow_m3", v[7], BudgetSide::in},
             {"underdrain_outflow_m3", v[8], BudgetSide::out},
             {"bypass_m3", v[9], BudgetSide::out},
             {"recharge_m3", v[10], BudgetSide::out},
             {"water_before_m3", d.filter_before_m3, BudgetSide::storage_before},
             {"water_after_m3", d.filter_after_m3, BudgetSide::storage_after}},
            d.filter_evaporation_bound_m3, evaporated);
      const double feed_m3 = has_pond ? v[1] : d.runoff_share_m3;
      const double expected_in =
          feed_m3 + d.rain_mm * b.sedfil_filter_surface_area_m2(sub, k) / 1000;
      EXPECT_NEAR(v[7], expected_in, 2 * printed_m3 + 1e-9 * expected_in)
          << "sed-fil filter inflow, subbasin " << sub << " basin " << k << " day " << day;
      largest_m3[{sub, k}] = std::max(largest_m3[{sub, k}], d.filter_after_m3);
    } else {
      for (std::size_t f = 7; f < 14; ++f) EXPECT_EQ(v[f], 0) << "pond-only basin " << k;
      EXPECT_EQ(d.filter_after_m3, d.filter_before_m3) << "pond-only basin " << k;
    }
  }
  for (std::int32_t k = 1; k <= s.subbasin_state.sedfil_count(3); ++k) {
    EXPECT_GT(inflow_m3[basin_of(3, k)], 0) << "sed-fil basin " << k << " takes water in";
    EXPECT_GT(largest_m3[basin_of(3, k)], 0) << "sed-fil basin " << k << " holds water on some day";
    // Summer days evaporate more from the open water than the rows round.
    EXPECT_GT(evaporated_m3[basin_of(3, k)], 1) << "sed-fil basin " << k;
  }

  inflow_m3.clear();
  largest_m3.clear();
  evaporated_m3.clear();
  std::map<std::pair<long, long>, double> pumped_m3;
  for (const Row& row : read_rows(dir_->path() / "bmp-ri.out", 7)) {
    const std::int32_t sub = static_cast<std::int32_t>(row.integers[3]);
    const std::int32_t k = static_cast<std::int32_t>(row.integers[4]);
    const long day = row.integers[1];
    const auto found = w.ri.find({sub, static_cast<std::int32_t>(day), k});
    ASSERT_NE(found, w.ri.end()) << "RI subbasin " << sub << " basin " << k << " day " << day;
    const BasinDay& d = found->second;
    const std::vector<double>& v = row.reals;
    double& evaporated = evaporated_m3[{sub, k}];
    check("retention-irrigation basin water", sub, k, day,
          {{"inflow_m3", v[0], BudgetSide::in},
           {"bypass_m3", v[1], BudgetSide::out},
           {"pumped_m3", v[2], BudgetSide::out},
           {"seepage_m3", v[3], BudgetSide::out},
           {"water_before_m3", d.water_before_m3, BudgetSide::storage_before},
           {"water_after_m3", d.water_after_m3, BudgetSide::storage_after}},
          d.evaporation_bound_m3, evaporated);
    const double expected_in = d.runoff_share_m3 + d.rain_mm * b.ri_surface_area_m2(sub, k) / 1000;
    EXPECT_NEAR(v[0], expected_in, 2 * printed_m3 + 1e-9 * expected_in)
        << "RI inflow, subbasin " << sub << " basin " << k << " day " << day;
    inflow_m3[{sub, k}] += v[0];
    pumped_m3[{sub, k}] += v[2];
    largest_m3[{sub, k}] = std::max(largest_m3[{sub, k}], d.water_after_m3);
  }
  // Every basin fills, and its water is pumped to irrigation after dry
  // spells; a basin with an evaporation coefficient loses water to the air.
  for (std::int32_t sub : {1, 3}) {
    for (std::int32_t k = 1; k <= s.subbasin_state.ri_count(sub); ++k) {
      EXPECT_GT(inflow_m3[basin_of(sub, k)], 0) << "RI subbasin " << sub << " basin " << k;
      EXPECT_GT(largest_m3[basin_of(sub, k)], 0) << "RI subbasin " << sub << " basin " << k;
      EXPECT_GT(pumped_m3[basin_of(sub, k)], 0) << "RI subbasin " << sub << " basin " << k;
      if (b.ri_evaporation_coef(sub, k) > 0) {
        EXPECT_GT(evaporated_m3[basin_of(sub, k)], 1) << "RI subbasin " << sub << " basin " << k;
      }
    }
  }
  failures.add_failures();
}

// The water of every urban HRU-day closes with its devices on, and every
// device kind holds, changes and (for the evaporating kinds) loses water in
// the run.
TEST_F(StormWaterDevicesFixture, EveryUrbanHruDayClosesItsWaterWithItsDevices) {
  const Watch& w = *watch_;
  w.failures.add_failures();
  // The residential HRUs of subbasins 1 and 3 carry the devices, every day.
  EXPECT_EQ(w.urban_hru_days.size(), 2u);
  for (const auto& [hru, days] : w.urban_hru_days) {
    EXPECT_EQ(days, last_day - first_day + 1) << "HRU " << hru;
  }
  for (std::int32_t k = 1; k <= device_kinds; ++k) {
    EXPECT_GT(w.most_held_mm[k], 0) << "device kind " << k;
    EXPECT_TRUE(w.changed[k]) << "device kind " << k;
  }
  EXPECT_GT(w.device_evaporation_mm, 0);
  // The fixture has dry spells long enough for the tank to release water.
  EXPECT_GT(w.release_days, 0);
  EXPECT_GT(w.tank_release_mm, 0);
}

}  // namespace
}  // namespace velk
