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

#include "core/land_phase_trace.h"
#include "model/state/hydrograph_store.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "routing/reach_routing.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/reach_budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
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

void route_and_check(Watch& w) {
  const testing::SubdailyReachDay out =
      testing::route_and_check_subdaily_reach(*w.s, "sub-daily reach", w.failures);
  ++w.reach_days;
  w.outflow_m3 += out.water_out_m3;
  w.sediment_out_t += out.sediment_out_t;
}

void record(void*, std::string_view) {}

bool replaces(void* context, std::string_view process) {
  if (process != "route_reach") return false;
  route_and_check(*static_cast<Watch*>(context));
  return true;
}

using testing::read_file;

// Rewrites the data lines of a weather file (after its four heading lines).
template <class Edit>
void edit_data_lines(const fs::path& p, Edit edit) {
  std::istringstream in(read_file(p));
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
  testing::run_model_traced(*s, {&record, &w, &replaces});
  w.failures.add_failures();
  EXPECT_EQ(w.reach_days, 31);
  EXPECT_GT(w.outflow_m3, 0) << "the reach releases water";
  for (const char* name : {"output.rch", "output.std", "output.sed", "output.sub", "hyd.out"}) {
    if (!fs::exists(dir / name)) continue;
    std::string text = read_file(dir / name);
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text.find("nan"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace velk
