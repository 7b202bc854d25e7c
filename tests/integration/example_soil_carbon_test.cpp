// The soil carbon models in ten-year runs of the bundled example watershed:
// under carbon model 2 the profile carbon, nitrogen and phosphorus of every
// HRU close across each day's decomposition; under carbon model 1 every HRU-day
// writes its profile row.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "model/state/model_state.h"
#include "run/main_program.h"
#include "soil/carbon_model1.h"
#include "soil/carbon_model2.h"
#include "soil/static_carbon.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using testing::Budget;
using testing::BudgetSide;

// Copies the example into dir with the basin file's carbon option set.
void copy_example_with_carbon_model(const testing::ScratchDir& dir, int carbon_model) {
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string basin = dir.read("basin.bsn");
  // The option's value is the last figure before its "|" label.
  const std::size_t label = basin.find("| carbon_model");
  ASSERT_NE(label, std::string::npos);
  const std::size_t figure = basin.find_last_of("0123456789", label);
  ASSERT_NE(figure, std::string::npos);
  basin[figure] = static_cast<char>('0' + carbon_model);
  dir.write("basin.bsn", basin);
}

struct Totals {
  double c = 0;
  double n = 0;
  double p = 0;
};

Totals carbon_model2_totals(const ModelState& s, std::int32_t j) {
  const hru_layer_state& L = s.hru_layer_state;
  Totals t;
  for (std::int32_t k = 1; k <= s.hru_state.layer_count(j); ++k) {
    t.c += L.sol_LSC(k, j) + L.sol_LMC(k, j) + L.sol_BMC(k, j) + L.sol_HSC(k, j) + L.sol_HPC(k, j);
    t.n += L.sol_LSN(k, j) + L.sol_LMN(k, j) + L.sol_BMN(k, j) + L.sol_HSN(k, j) + L.sol_HPN(k, j) +
           L.sol_no3(k, j) + L.nh4_kg_ha(k, j);
    t.p += L.solution_p(k, j) + L.sol_orgp(k, j) + L.sol_fop(k, j);
  }
  return t;
}

// Stands in for the carbon model 2 step: runs it between two looks at the
// HRU's pools and checks the day's budgets.
struct CarbonModel2Check {
  ModelState* s = nullptr;
  long checked = 0;
  // The first failures, named; reported once the run's output is no longer captured.
  std::vector<std::string> failures;
};

bool check_carbon_model2(void* context, std::string_view process) {
  if (process != "cycle_soil_carbon_model2") return false;
  auto* c = static_cast<CarbonModel2Check*>(context);
  ModelState& s = *c->s;
  const std::int32_t j = s.current_objects.hru;
  const double dnit_before = s.hru_day.dnit_kg_ha;
  const double respired_before = s.hru_state.rspc(j);
  const Totals before = carbon_model2_totals(s, j);
  cycle_soil_carbon_model2(s, j);
  const Totals after = carbon_model2_totals(s, j);
  ++c->checked;
  // The litter N pools are held at 0.001 kg/ha or more: each pool found at
  // that floor may have gained up to 0.001 kg/ha from it.
  double floor_allowance = 0;
  for (std::int32_t k = 1; k <= s.hru_state.layer_count(j); ++k) {
    for (const double pool : {s.hru_layer_state.sol_LSN(k, j), s.hru_layer_state.sol_LMN(k, j)}) {
      if (pool == 0.001) floor_allowance += 0.001;
    }
  }
  if (c->failures.size() > 5) return true;  // a few named failures are enough
  const auto day = s.simulation_clock.day;
  const auto year = s.simulation_clock.calendar_year;
  const Budget budgets[] = {
      {.balance = "soil carbon",
       .entity = "HRU",
       .number = j,
       .day = day,
       .year = year,
       .terms = {{"pools before", before.c, BudgetSide::storage_before},
                 {"pools after", after.c, BudgetSide::storage_after},
                 {"respired", s.hru_state.rspc(j) - respired_before, BudgetSide::out}},
       .absolute_tolerance = 1e-6,
       .relative_tolerance = 1e-11},
      {.balance = "soil nitrogen",
       .entity = "HRU",
       .number = j,
       .day = day,
       .year = year,
       .terms = {{"pools before", before.n, BudgetSide::storage_before},
                 {"pools after", after.n, BudgetSide::storage_after},
                 {"denitrified", s.hru_day.dnit_kg_ha - dnit_before, BudgetSide::out}},
       .absolute_tolerance = 1e-6 + floor_allowance,
       .relative_tolerance = 1e-11},
      {.balance = "soil phosphorus",
       .entity = "HRU",
       .number = j,
       .day = day,
       .year = year,
       .terms = {{"pools before", before.p, BudgetSide::storage_before},
                 {"pools after", after.p, BudgetSide::storage_after}},
       .absolute_tolerance = 1e-6,
       .relative_tolerance = 1e-11},
  };
  for (const Budget& b : budgets) {
    const auto result = testing::budget_closes(b);
    if (!result) c->failures.emplace_back(result.message());
  }
  return true;
}

void ignore(void*, std::string_view) {}

TEST(ExampleSoilCarbon, CarbonModel2BudgetsCloseEveryHruDay) {
  testing::ScratchDir dir;
  copy_example_with_carbon_model(dir, 2);
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  CarbonModel2Check check{.s = s.get(), .failures = {}};
  testing::run_model_traced(*s, {&ignore, &check, &check_carbon_model2});
  for (const std::string& failure : check.failures) ADD_FAILURE() << failure;
  // Nine HRUs over 2001-2010.
  EXPECT_EQ(check.checked, 9L * (10 * 365 + 2));
  for (std::int32_t j = 1; j <= 9; ++j) {
    EXPECT_TRUE(std::isfinite(s->hru_state.CMTOT(j))) << "HRU " << j;
  }
}

// The profile N and P of carbon options 0 and 1 as the day's mineralisation
// sees them: every organic pool (carbon model 1 keeps its humus N as a
// percentage of the soil mass), nitrate, ammonium and the fresh and humus P.
Totals mineral_and_organic_totals(const ModelState& s, std::int32_t j) {
  const hru_layer_state& L = s.hru_layer_state;
  Totals t;
  for (std::int32_t k = 1; k <= s.hru_state.layer_count(j); ++k) {
    t.n += L.sol_no3(k, j) + L.nh4_kg_ha(k, j) + L.fresh_organic_n(k, j);
    t.p += L.solution_p(k, j) + L.sol_orgp(k, j) + L.sol_fop(k, j);
    if (s.basin_parameters.carbon_model == 1) {
      const double thickness = k == 1 ? L.depth_mm(1, j) : L.depth_mm(k, j) - L.depth_mm(k - 1, j);
      const double mass = thickness * 10000 * L.bulk_density(k, j) * (1 - 0.01 * L.rock_pct(k, j));
      t.n += L.organic_n_pct(k, j) * 0.01 * mass + L.fertilizer_organic_n(k, j);
      t.p += L.fertilizer_organic_p(k, j);
    } else {
      t.n += L.active_organic_n(k, j) + L.stable_organic_n(k, j);
    }
  }
  return t;
}

// The rules round some pools to single precision and hold emptied pools at
// floors of up to 1e-6 kg/ha.
constexpr double single_precision = 1e-7;
constexpr double floors_kg_ha = 1e-5;

struct MineralisationCheck {
  ModelState* s = nullptr;
  std::string_view process;
  long checked = 0;
  std::vector<std::string> failures;
};

// Stands in for the day's mineralisation step of carbon option 0 or 1 and
// checks that its nitrogen and phosphorus close.
bool check_mineralisation(void* context, std::string_view process) {
  auto* c = static_cast<MineralisationCheck*>(context);
  if (process != c->process) return false;
  ModelState& s = *c->s;
  const std::int32_t j = s.current_objects.hru;
  const double dnit_before = s.hru_day.dnit_kg_ha;
  const Totals before = mineral_and_organic_totals(s, j);
  if (s.basin_parameters.carbon_model == 1) {
    cycle_soil_carbon_model1(s, j);
  } else {
    mineralize_nutrients_static_carbon(s, j);
  }
  const Totals after = mineral_and_organic_totals(s, j);
  ++c->checked;
  if (c->failures.size() > 5) return true;
  const auto day = s.simulation_clock.day;
  const auto year = s.simulation_clock.calendar_year;
  const Budget budgets[] = {
      {.balance = "soil nitrogen",
       .entity = "HRU",
       .number = j,
       .day = day,
       .year = year,
       .terms = {{"pools before", before.n, BudgetSide::storage_before},
                 {"pools after", after.n, BudgetSide::storage_after},
                 {"denitrified", s.hru_day.dnit_kg_ha - dnit_before, BudgetSide::out}},
       .absolute_tolerance = floors_kg_ha,
       .relative_tolerance = single_precision},
      {.balance = "soil phosphorus",
       .entity = "HRU",
       .number = j,
       .day = day,
       .year = year,
       .terms = {{"pools before", before.p, BudgetSide::storage_before},
                 {"pools after", after.p, BudgetSide::storage_after}},
       .absolute_tolerance = floors_kg_ha,
       .relative_tolerance = single_precision},
  };
  for (const Budget& b : budgets) {
    const auto result = testing::budget_closes(b);
    if (!result) c->failures.emplace_back(result.message());
  }
  return true;
}

TEST(ExampleSoilCarbon, StaticCarbonAndCarbonModel1BudgetsCloseEveryHruDay) {
  struct Option {
    int carbon_model;
    std::string_view process;
  };
  for (const Option option :
       {Option{0, "mineralize_nutrients_static_carbon"}, Option{1, "cycle_soil_carbon_model1"}}) {
    testing::ScratchDir dir;
    copy_example_with_carbon_model(dir, option.carbon_model);
    testing::WorkingDirectory cwd(dir.path());
    auto s = std::make_unique<ModelState>();
    MineralisationCheck check{.s = s.get(), .process = option.process, .failures = {}};
    testing::run_model_traced(*s, {&ignore, &check, &check_mineralisation});
    for (const std::string& failure : check.failures) {
      ADD_FAILURE() << "carbon option " << option.carbon_model << ": " << failure;
    }
    EXPECT_EQ(check.checked, 9L * (10 * 365 + 2)) << option.carbon_model;
  }
}

TEST(ExampleSoilCarbon, CarbonModel1WritesAProfileRowForEveryHruDay) {
  testing::ScratchDir dir;
  copy_example_with_carbon_model(dir, 1);
  const testing::RunResult run = testing::run_velk_in(dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::istringstream rows(dir.read("deruz_profile.txt"));
  std::string line;
  std::getline(rows, line);
  EXPECT_EQ(line, " year;day;hru;cmass;sol_rsd;mancmass");
  long count = 0;
  const std::regex layout(
      R"([ 0-9]{4};[ 0-9]{3};[ 0-9]{4};( *[0-9]+\.[0-9]{3};){2} *[0-9]+\.[0-9]{3})");
  while (std::getline(rows, line)) {
    ++count;
    if (!std::regex_match(line, layout)) {
      ADD_FAILURE() << "row " << count << ": \"" << line << "\"";
      break;
    }
    EXPECT_EQ(line.size(), 49U);
  }
  EXPECT_EQ(count, 9L * (10 * 365 + 2));
}

}  // namespace
}  // namespace velk
