// The whole water of every HRU-day of the bundled example watershed closes:
// the day's precipitation and irrigation leave as evapotranspiration, surface
// runoff, lateral flow, percolation out of the profile and tile flow, or stay
// on the canopy, in the snow, in the soil (liquid and ice) or in the stores
// that hand water to the next day. The aquifers' recharge likewise leaves as
// revap, return flow and deep-aquifer flow, or stays in the two aquifers, and
// the water percolating toward them is recharge or waits in the delay.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/land_phase_trace.h"
#include "core/single.h"
#include "integration/irrigated_example.h"
#include "model/state/model_state.h"
#include "run/main_program.h"
#include "support/budget.h"
#include "support/sizing_inputs.h"
#include "support/traced_run.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using testing::Budget;
using testing::BudgetSide;

// Mass of water per mm of ice held in a layer.
constexpr double ice_density = single(0.917f);
constexpr int max_failures_reported = 5;
// Soil evaporation and plant uptake each leave a layer they empty with
// 1e-6 mm, so a layer they leave at that floor may have gained up to 1e-6 mm.
constexpr double layer_floor_mm = 1e-6;

struct HruWaterWatch {
  const ModelState* s = nullptr;
  // Stores at the start of the day's water processes.
  double canopy_before = 0;
  double snow_before = 0;
  double soil_before = 0;
  double irrigation_runoff_before = 0;
  double pothole_before = 0;
  double pothole_seepage_before = 0;
  bool snow_day = false;
  // Layers left at the floor by soil evaporation.
  int floored_by_evaporation = 0;
  // Aquifers before the aquifer processes.
  double shallow_before = 0;
  double deep_before = 0;
  // The water on its way to the aquifers, and the recharge it gave yesterday.
  double recharge_inflow = 0;
  double recharge_before = 0;
  double aquifer_addition = 0;
  long checked = 0;
  long aquifer_checked = 0;
  long snowy = 0;
  long cropped = 0;
  long bare = 0;
  long irrigated = 0;
  int failures = 0;
  // Kept until the run's output is no longer captured.
  std::vector<std::string> failure_messages;
};

// Liquid water and ice of the HRU's profile, as water.
double profile_water_mm(const ModelState& s, std::int32_t j) {
  const hru_layer_state& ly = s.hru_layer_state;
  double sum = 0;
  for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l) {
    sum += ly.sol_st(l, j) + ice_density * ly.ice_mm(l, j);
  }
  return sum;
}

// Layers of the profile at the floor the soil processes keep.
int layers_at_floor(const ModelState& s, std::int32_t j) {
  int count = 0;
  for (std::int32_t l = 1; l <= s.hru_state.layer_count(j); ++l) {
    if (s.hru_layer_state.sol_st(l, j) <= layer_floor_mm * (1 + 1e-9)) ++count;
  }
  return count;
}

// The septic effluent the percolation added to the biozone layer today: the
// effluent depth over the drain field spread over the HRU, while the system is
// working or failing and the layer is not frozen.
double septic_effluent_added_mm(const ModelState& s, std::int32_t j) {
  const hru_state& h = s.hru_state;
  const std::int32_t layer = h.septic_layer(j);
  if (h.septic_status(j) == 0 || layer < 1 || h.area_ha(j) <= 0) return 0;
  if (!(s.hru_layer_state.temperature_c(layer, j) > 0)) return 0;
  return static_cast<float>(h.septic_effluent_mm(j) * 1e-4 * h.septic_drainfield_area_m2(j) /
                            h.area_ha(j));
}

void report(HruWaterWatch& w, const ::testing::AssertionResult& closes) {
  if (closes || w.failures >= max_failures_reported) return;
  ++w.failures;
  w.failure_messages.emplace_back(closes.message());
}

void check_hru_water(HruWaterWatch& w, std::int32_t j) {
  const ModelState& s = *w.s;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  ++w.checked;
  if (h.IRR(j) > 0 || day.irrigation_runoff_joined_mm > 0) ++w.irrigated;
  if (w.snow_day || h.SNO(j) > 0) ++w.snowy;
  if (h.growing_flag(j) == 1) {
    ++w.cropped;
  } else {
    ++w.bare;
  }
  report(w, testing::budget_closes(Budget{
                .balance = "HRU water",
                .entity = "HRU",
                .number = j,
                .day = s.simulation_clock.day_of_year,
                .year = s.simulation_clock.calendar_year,
                .terms = {{"precipitation_mm", h.PRECIP(j), BudgetSide::in},
                          {"irrigation_mm", h.IRR(j), BudgetSide::in},
                          {"irrigation_runoff_mm", day.irrigation_runoff_joined_mm, BudgetSide::in},
                          {"septic_effluent_mm", septic_effluent_added_mm(s, j), BudgetSide::in},
                          // The soil's evaporation holds the snow's sublimation.
                          {"soil_evaporation_and_sublimation_mm", day.soil_et_mm, BudgetSide::out},
                          {"plant_transpiration_mm", day.plant_et_mm, BudgetSide::out},
                          {"canopy_evaporation_mm", day.canopy_evap_mm, BudgetSide::out},
                          {"surface_runoff_mm", h.SURQ_GEN(j), BudgetSide::out},
                          {"lateral_flow_mm", h.LATQGEN(j), BudgetSide::out},
                          {"percolation_mm", h.PERC(j), BudgetSide::out},
                          {"tile_flow_mm", day.qtile_mm, BudgetSide::out},
                          {"canopy_before_mm", w.canopy_before, BudgetSide::storage_before},
                          {"canopy_after_mm", h.canopy_storage_mm(j), BudgetSide::storage_after},
                          {"snow_before_mm", w.snow_before, BudgetSide::storage_before},
                          {"snow_after_mm", h.SNO(j), BudgetSide::storage_after},
                          {"soil_before_mm", w.soil_before, BudgetSide::storage_before},
                          {"soil_after_mm", profile_water_mm(s, j), BudgetSide::storage_after},
                          {"irrigation_runoff_before_mm", w.irrigation_runoff_before,
                           BudgetSide::storage_before},
                          {"irrigation_runoff_after_mm", h.irrigation_runoff_mm(j),
                           BudgetSide::storage_after},
                          {"pothole_before_mm", w.pothole_before, BudgetSide::storage_before},
                          {"pothole_after_mm", h.pothole_volume_mm(j), BudgetSide::storage_after},
                          {"pothole_seepage_before_mm", w.pothole_seepage_before,
                           BudgetSide::storage_before},
                          {"pothole_seepage_after_mm", h.pothole_seepage_total_mm(j),
                           BudgetSide::storage_after}},
                .absolute_tolerance =
                    1e-6 + layer_floor_mm * (w.floored_by_evaporation + layers_at_floor(s, j)),
            }));
}

void check_aquifers(HruWaterWatch& w, std::int32_t j) {
  const ModelState& s = *w.s;
  const hru_state& h = s.hru_state;
  ++w.aquifer_checked;
  report(w, testing::budget_closes(Budget{
                .balance = "aquifer water",
                .entity = "HRU",
                .number = j,
                .day = s.simulation_clock.day_of_year,
                .year = s.simulation_clock.calendar_year,
                .terms = {{"recharge_mm", h.GW_RCHG(j), BudgetSide::in},
                          {"revap_mm", s.hru_day.revap_mm, BudgetSide::out},
                          {"return_flow_mm", h.GW_Q(j), BudgetSide::out},
                          {"deep_aquifer_flow_mm", h.GW_Q_D(j), BudgetSide::out},
                          {"shallow_before_mm", w.shallow_before, BudgetSide::storage_before},
                          {"shallow_after_mm", h.SA_ST(j), BudgetSide::storage_after},
                          {"deep_before_mm", w.deep_before, BudgetSide::storage_before},
                          {"deep_after_mm", h.DA_ST(j), BudgetSide::storage_after}},
                .absolute_tolerance = 1e-6,
            }));
}

// The recharge delay is a linear store whose water is delay / (1 - delay)
// times the day's recharge.
double delayed_recharge_store_mm(double recharge_mm, double delay_factor) {
  return delay_factor < 1 ? recharge_mm * delay_factor / (1 - delay_factor) : 0;
}

void check_recharge_delay(HruWaterWatch& w, std::int32_t j) {
  const ModelState& s = *w.s;
  const hru_state& h = s.hru_state;
  const double delay = h.gw_delay_factor(j);
  report(w, testing::budget_closes(Budget{
                .balance = "recharge delay",
                .entity = "HRU",
                .number = j,
                .day = s.simulation_clock.day_of_year,
                .year = s.simulation_clock.calendar_year,
                .terms = {{"percolation_and_seepage_mm", w.recharge_inflow, BudgetSide::in},
                          {"water_use_addition_mm", w.aquifer_addition, BudgetSide::in},
                          {"recharge_mm", h.GW_RCHG(j), BudgetSide::out},
                          {"delayed_before_mm", delayed_recharge_store_mm(w.recharge_before, delay),
                           BudgetSide::storage_before},
                          {"delayed_after_mm", delayed_recharge_store_mm(h.GW_RCHG(j), delay),
                           BudgetSide::storage_after}},
                .absolute_tolerance = 1e-6,
            }));
}

void watch(void* context, std::string_view process) {
  auto* w = static_cast<HruWaterWatch*>(context);
  const ModelState& s = *w->s;
  const std::int32_t j = s.current_objects.hru;
  const hru_state& h = s.hru_state;
  const hru_day& day = s.hru_day;
  // The first process after the driver's snowfall test, before soil
  // temperature, evapotranspiration and the surface: the snow before it is
  // the snow now less the day's snowfall so far.
  if (process == "apply_scheduled_conservation_practices") {
    w->canopy_before = h.canopy_storage_mm(j);
    w->snow_before = h.SNO(j) - day.snofall_mm;
    w->snow_day = w->snow_before > 0 || day.snofall_mm > 0;
    w->soil_before = profile_water_mm(s, j);
    w->irrigation_runoff_before = h.irrigation_runoff_mm(j);
    w->pothole_before = h.pothole_volume_mm(j);
    w->pothole_seepage_before = h.pothole_seepage_total_mm(j);
  }
  // The first process after evapotranspiration, before the surface and the
  // percolation refill the layers.
  if (process == "update_phenology_reset") w->floored_by_evaporation = layers_at_floor(s, j);
  // After percolation, drains, plant uptake and dormancy, before the flows
  // are lagged and the aquifers recharged.
  if (process == "nitrify_and_volatilize_ammonium") check_hru_water(*w, j);
  if (process == "balance_shallow_aquifer") {
    w->shallow_before = h.SA_ST(j);
    w->deep_before = h.DA_ST(j);
    w->recharge_inflow =
        day.tloss_mm + h.PERC(j) + h.landscape_recharge_in_mm(j) + h.wetland_seepage_mm(j);
    w->aquifer_addition = h.water_use_aquifer_addition_mm(j);
    w->recharge_before = h.GW_RCHG(j);
  }
  // The first process called on every day after both aquifers.
  if (process == "decay_soil_pesticides") {
    check_aquifers(*w, j);
    check_recharge_delay(*w, j);
  }
}

// Runs the example (with the maize HRU irrigated when asked) under the watch.
void run_watched_example(HruWaterWatch& w, ModelState& s, bool irrigated) {
  testing::ScratchDir dir;
  fs::copy(fs::path(VELK_SOURCE_DIR) / "examples" / "basin", dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (irrigated) testing::irrigate_maize_hru(dir.path());
  testing::WorkingDirectory cwd(dir.path());
  w.s = &s;
  testing::run_model_traced(s, {&watch, &w});
  for (const std::string& message : w.failure_messages) ADD_FAILURE() << message;
}

TEST(ExampleHruWaterBalance, EveryHruDayClosesItsWaterAndAquifers) {
  auto s = std::make_unique<ModelState>();
  HruWaterWatch w;
  run_watched_example(w, *s, false);

  // 9 HRUs over 2001-2010.
  EXPECT_EQ(w.checked, 9L * (10 * 365 + 2));
  EXPECT_EQ(w.aquifer_checked, w.checked);
  // The example holds snowy, cropped and bare HRU-days.
  EXPECT_GT(w.snowy, 0);
  EXPECT_GT(w.cropped, 0);
  EXPECT_GT(w.bare, 0);
}

TEST(ExampleHruWaterBalance, IrrigatedHruClosesItsWaterEveryDay) {
  auto s = std::make_unique<ModelState>();
  HruWaterWatch w;
  run_watched_example(w, *s, true);
  EXPECT_EQ(w.checked, 9L * (10 * 365 + 2));
  EXPECT_GT(w.irrigated, 0);
}

}  // namespace
}  // namespace velk
