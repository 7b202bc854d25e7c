// The land phase in a run of the bundled example watershed: every subbasin
// command of every day runs the land phase of each of its HRUs, and the
// subbasin's day reaches its routing storage location.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "core/land_phase_trace.h"
#include "model/state/model_state.h"
#include "run/main_program.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

struct Counts {
  const ModelState* s = nullptr;
  std::map<std::int32_t, int> subbasin_days;  // subbasin command runs by subbasin
  std::map<std::int32_t, int> hru_days;       // HRU-days summed, by HRU
  std::map<std::int32_t, std::int32_t> location_of_subbasin;
};

void count(void* context, std::string_view process) {
  auto* c = static_cast<Counts*>(context);
  const ModelState& s = *c->s;
  if (process == "pump_retention_irrigation_basins") {
    ++c->subbasin_days[s.current_command.inum1];
    c->location_of_subbasin[s.current_command.inum1] = s.current_command.ic;
  }
  if (process == "accumulate_hru_into_subbasin_daily") ++c->hru_days[s.current_objects.hru];
}

TEST(ExampleLandPhase, EverySubbasinCommandRunsEveryHruOfItsSubbasinEveryDay) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing::WorkingDirectory cwd(dir.path());
  auto s = std::make_unique<ModelState>();
  Counts counts;
  counts.s = s.get();
  testing::run_model_traced(*s, {&count, &counts});

  // 2001-2010 with 2004 and 2008 leap years.
  const int days = 10 * 365 + 2;
  EXPECT_EQ(counts.subbasin_days, (std::map<std::int32_t, int>{{1, days}, {2, days}, {3, days}}));
  EXPECT_EQ(counts.location_of_subbasin,
            (std::map<std::int32_t, std::int32_t>{{1, 1}, {2, 2}, {3, 3}}));
  ASSERT_EQ(counts.hru_days.size(), 9U);
  for (const auto& [hru, n] : counts.hru_days) EXPECT_EQ(n, days) << "HRU " << hru;

  // The last day's averaged soil water of each subbasin is the fraction-
  // weighted soil water of its HRUs.
  for (std::int32_t n = 1; n <= 3; ++n) {
    const subbasin_state& sub = s->subbasin_state;
    double weighted = 0;
    double fractions = 0;
    for (std::int32_t h = sub.first_hru(n); h < sub.first_hru(n) + sub.hru_count(n); ++h) {
      weighted += s->hru_state.sol_sw(h) * s->hru_state.subbasin_fraction(h);
      fractions += s->hru_state.subbasin_fraction(h);
    }
    EXPECT_GT(weighted, 0) << "subbasin " << n;
    EXPECT_NEAR(sub.soil_water_mm(n), weighted / fractions, 1e-9 * weighted) << "subbasin " << n;
  }
}

}  // namespace
}  // namespace velk
