// The sub-daily fixture made warm and wet enough to run off: its reach is
// routed step by step over the flow ring and every reach-day closes its water
// and its sediment; the result files hold no NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "land/land_phase_trace.h"
#include "model/hydrograph_store.h"
#include "model/model_state.h"
#include "model/output_vars.h"
#include "routing/reach_routing.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/reach_budget.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
namespace v = routed_vars;
using testing::Budget;
using testing::BudgetSide;

struct Watch {
  ModelState* s = nullptr;
  long reach_days = 0;
  double outflow_m3 = 0;
  double sediment_out_t = 0;
  testing::BudgetFailures failures;
};

void report(Watch& w, const ::testing::AssertionResult& closes) {
  w.failures.report(closes);
}

void route_and_check(Watch& w) {
  ModelState& s = *w.s;
  const current_command& c = s.current_command;
  const std::int32_t r = c.inum1;
  const std::int32_t n = s.model_dimensions.steps_per_day;
  const double step_s = 3600 * s.run_control.time_step_hours;
  const double keep = 1 - c.real_value;
  const hydrograph_store& h = s.hydrograph_store;
  const std::int32_t today = s.simulation_clock.step_ring_day_slots(1);
  // The routing takes the day's inflow from today's ring row.
  double water_in = 0;
  double sediment_in = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    water_in += static_cast<float>(h.step_flow_ring(k, c.inum2, today) * step_s);
    sediment_in += h.step_loads(v::sediment_t, c.inum2, k) * keep;
  }
  const testing::ReachWaterBefore before = testing::reach_water_before(s, r);
  const double suspended_before = s.reach_state.sediment_storage_t(r);
  const double deposit_before = s.reach_state.channel_deposit_t(r);
  route_reach(s);
  ++w.reach_days;
  const double water_out = h.loads(v::water_m3, c.ic);
  const double sediment_out = h.loads(v::sediment_t, c.ic);
  w.outflow_m3 += water_out;
  w.sediment_out_t += sediment_out;
  const std::int32_t day = s.simulation_clock.day_of_year;
  const std::int32_t year = s.simulation_clock.calendar_year;
  report(w, testing::budget_closes(testing::reach_water_budget(
                s, r, "sub-daily reach water", "ring_inflow_m3", water_in, water_out, before)));
  // Eroded channel material comes in, deposits go to the channel deposit.
  report(w, testing::budget_closes(Budget{
                .balance = "sub-daily reach sediment",
                .entity = "reach",
                .number = r,
                .day = day,
                .year = year,
                .terms = {{"inflow_t", sediment_in, BudgetSide::in},
                          {"degraded_t", s.reach_output_sums.daily(reach_output_vars::ch_bed_t, r),
                           BudgetSide::in},
                          {"outflow_t", sediment_out, BudgetSide::out},
                          {"suspended_before_t", suspended_before, BudgetSide::storage_before},
                          {"deposit_before_t", deposit_before, BudgetSide::storage_before},
                          {"suspended_after_t", s.reach_state.sediment_storage_t(r),
                           BudgetSide::storage_after},
                          {"deposit_after_t", s.reach_state.channel_deposit_t(r),
                           BudgetSide::storage_after}},
                .absolute_tolerance = 1e-5,
                .relative_tolerance = 1e-11}));
}

void record(void*, std::string_view) {}

bool replaces(void* context, std::string_view process) {
  if (process != "route_reach") return false;
  route_and_check(*static_cast<Watch*>(context));
  return true;
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Rewrites the data lines of a weather file (after its four heading lines).
template <class Edit>
void edit_data_lines(const fs::path& p, Edit edit) {
  std::istringstream in(read(p));
  std::string out;
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i >= 4) line = edit(line);
    out += line + "\n";
  }
  std::ofstream(p) << out;
}

TEST(SubdailyReachRouting, AWarmWetMonthClosesEveryReachDayAndWritesNoNan) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "tests" / "fixtures" / "subdaily", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Temperatures 20 degrees warmer: "YYYY DDD" then two 5-column values.
  edit_data_lines(dir / "tmp1.tmp", [](const std::string& l) {
    if (l.size() < 17) return l;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5.1f%5.1f", std::stod(l.substr(7, 5)) + 20,
                  std::stod(l.substr(12, 5)) + 20);
    return l.substr(0, 7) + buf;
  });
  // Hourly rain twelve times as heavy: the value ends the line.
  edit_data_lines(dir / "pcp1.pcp", [](const std::string& l) {
    const std::size_t last = l.find_last_of(' ');
    if (last == std::string::npos || last + 1 >= l.size()) return l;
    const std::string value = l.substr(last + 1);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::stod(value) * 12);
    std::string scaled = buf;
    const std::size_t width = value.size();
    return l.substr(0, last + 1 + (width > scaled.size() ? width - scaled.size() : 0)) + scaled;
  });
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  Watch w;
  w.s = s.get();
  land_phase_trace = {&record, &w, &replaces};
  ::testing::internal::CaptureStdout();
  main_program(*s);
  ::testing::internal::GetCapturedStdout();
  land_phase_trace = {};
  w.failures.add_failures();
  EXPECT_EQ(w.reach_days, 31);
  EXPECT_GT(w.outflow_m3, 0) << "the reach releases water";
  for (const char* name : {"output.rch", "output.std", "output.sed", "output.sub", "hyd.out"}) {
    if (!fs::exists(dir / name)) continue;
    std::string text = read(dir / name);
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text.find("nan"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace velk
