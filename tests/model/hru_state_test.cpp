// Declarations of the HRU identity, water, plant, soil-layer and schedule
// tables: extents and index order, start values, the daily reset, run-start
// copies and name aliases.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "model/state/model_state.h"

namespace velk {
namespace {

// Sizes come first because allocate_tables() takes its extents from them, and start values need
// allocated tables to go into. The HRU, layer, reach and operation sizes all differ, so a table
// built on the wrong one of these shows up in the extent check.
std::unique_ptr<ModelState> make_state() {
  auto s = std::make_unique<ModelState>();
  model_dimensions& d = s->model_dimensions;
  d.hru_dim = 3;
  d.reach_dim = 5;
  d.subbasin_dim = 2;
  d.soil_layer_dim = 6;
  d.mgt_record_dim = 4;
  d.planting_dim = 2;
  s->allocate_tables();
  s->set_start_values();
  return s;
}

// The fields declared by the record parts under test.
std::vector<FieldBase*> fields_under_test(ModelState& s) {
  // Identity, water and plants are separate parts of hru_state, and each has its own list under
  // the same member name, fields. The cast selects the part whose list is wanted.
  std::vector<const FieldList*> lists{
      &static_cast<hru_state_identity&>(s.hru_state).fields,
      &static_cast<hru_state_water&>(s.hru_state).fields,
      &static_cast<hru_state_plants&>(s.hru_state).fields,
      &s.hru_layer_state.fields,
      &s.hru_operation.fields,
      &s.hru_planting.fields,
      &s.hru_scheduled_practice.fields,
  };
  std::vector<FieldBase*> out;
  for (const FieldList* list : lists) {
    for (FieldBase* f : list->fields()) out.push_back(f);
  }
  return out;
}

using Extents3 = std::vector<std::int64_t>;

// Extents expected with the dimensions of make_state(): hru 3, reach 5,
// layers 6, operation slots 4, plantings 2.
Extents3 expected_extents(const FieldBase& f) {
  // Holds the tables that depart from the usual shape of their record. TMP_AV is sized by reach
  // (5) instead of HRU, and heat_unit_fraction is {3, 4} where the other operation tables are {4,
  // 3}.
  static const std::map<std::string, Extents3> listed{
      {"hru_state.TMP_AV", {5}},
      {"hru_state.cn_curve_coefs", {2, 3}},
      {"hru_state.random_seeds", {10, 3}},
      {"hru_state.flow_lag_store", {4, 3}},
      {"hru_state.wgen_residuals", {3, 3}},
      {"hru_state.wgen_prev_residuals", {3, 3}},
      {"hru_state.runoff_lag_store", {17, 3}},
      {"hru_state.wtab_balance_ring", {30, 3}},
      {"hru_state.wtab_pet_ring", {30, 3}},
      {"hru_operation.heat_unit_fraction", {3, 4}},  // HRU first
      {"hru_scheduled_practice.day_of_year", {4, 3}},
      {"hru_scheduled_practice.year", {4, 3}},
      {"hru_scheduled_practice.practice_code", {4, 3}},
      {"hru_scheduled_practice.min_residue_kg_ha", {20, 3}},
      {"hru_scheduled_practice.residue_flag", {20, 3}},
      {"hru_scheduled_practice.salt_record_int", {20, 3}},
      {"hru_scheduled_practice.salt_surface_runoff", {20, 3, 10}},
      {"hru_scheduled_practice.salt_lateral_flow", {20, 3, 10}},
      {"hru_scheduled_practice.salt_groundwater", {20, 3, 10}},
      {"hru_scheduled_practice.salt_tile_flow", {20, 3, 10}},
  };
  const auto it = listed.find(f.full_name());
  if (it != listed.end()) return it->second;
  const std::string_view record = f.record();
  if (record == "hru_state") return {3};
  if (record == "hru_layer_state") return {6, 3};
  if (record == "hru_operation") return {4, 3};
  if (record == "hru_planting") return {2, 3};
  // Reached by whatever record was not matched above, which for the lists in fields_under_test()
  // is hru_scheduled_practice. A record added there needs its own branch, or it will be expected
  // to have 21 slots.
  return {21, 3};  // the practice parameter slots
}

// Extents of a declared numeric table, and the flat position of the element
// at (i, j, k) found by writing a marker there; false for text.
bool probe(FieldBase* f, Extents3& extents, std::vector<std::int64_t>& flat,
           const std::vector<Extents3>& points) {
  // The result is that of visit_numeric(), so it tells numeric from text and says nothing about
  // whether the extents are right. The caller has to compare them.
  return visit_numeric(*f, [&](auto& t) {
    using Tab = std::remove_cvref_t<decltype(t)>;
    using T = typename Tab::value_type;
    // A numeric field without extents() is still reported as numeric but leaves the extents empty,
    // so the caller's comparison with the expected shape fails.
    if constexpr (requires { t.extents(); }) {
      constexpr int rank = static_cast<int>(std::tuple_size_v<typename Tab::Extents>);
      for (int d = 0; d < rank; ++d) extents.push_back(t.extent(d));
      for (const Extents3& p : points) {
        // A point with the wrong number of indices is not used, which leaves flat empty. The
        // caller must therefore check the extents before it reads flat.
        if (p.size() != static_cast<std::size_t>(rank)) return;
        // The position is the distance of the cell's address from data(). The fill wipes the
        // table's start values, so a probed state is no use for checking them afterwards.
        t.fill(T{});
        T* cell = nullptr;
        // Each indexing form compiles only for its own rank, hence if constexpr and not a plain
        // if.
        if constexpr (rank == 1) cell = &t(p[0]);
        if constexpr (rank == 2) cell = &t(p[0], p[1]);
        if constexpr (rank == 3) cell = &t(p[0], p[1], p[2]);
        flat.push_back(cell - t.data());
      }
    }
  });
}

TEST(HruStateTables, ExtentsAndFirstIndexFastest) {
  auto s = make_state();
  int multi_dim_tables = 0;
  for (FieldBase* f : fields_under_test(*s)) {
    SCOPED_TRACE(f->full_name());
    const Extents3 want = expected_extents(*f);
    // The last element and one inner element of every table.
    std::vector<Extents3> points{want, want};
    // The last element sits at the end of the storage in either index order, so the inner point is
    // what reveals the order. In a {6, 3} table, (2, 2) lies at 1 + 1 x 6 = 7 with the first index
    // fastest, but at 4 with the last index fastest.
    for (auto& v : points[1]) v = v > 1 ? 2 : 1;
    Extents3 got;
    std::vector<std::int64_t> flat;
    const bool known = probe(f, got, flat, points);
    if (!known) {
      // Text tables: one dimension of HRUs.
      EXPECT_EQ(want.size(), 1u);
      EXPECT_EQ(f->element_count(), static_cast<std::size_t>(want[0]));
      continue;
    }
    // Must stop the test on a mismatch, because flat may then hold no positions and the loop below
    // would read past its end.
    ASSERT_EQ(got, want);
    if (want.size() > 1) ++multi_dim_tables;
    for (std::size_t p = 0; p < points.size(); ++p) {
      // The stride grows by one extent per dimension. For the last element of a {6, 3} table this
      // adds 5 x 1 and then 2 x 6, giving 17.
      std::int64_t expected = 0, stride = 1;
      for (std::size_t d = 0; d < want.size(); ++d) {
        expected += (points[p][d] - 1) * stride;
        stride *= want[d];
      }
      EXPECT_EQ(flat[p], expected);
    }
  }
  // 8 HRU tables, 88 layer tables, 13 operation, 6 planting, 60 practice tables.
  EXPECT_EQ(multi_dim_tables, 8 + 88 + 13 + 6 + 60);
}

TEST(HruStateTables, StartValues) {
  auto s = make_state();
  struct Case {
    const char* field;
    double value;
  };
  const Case cases[] = {
      {"hru_state.random_roughness_mm", 20},
      {"hru_state.wet_dry_state", 1},
      {"hru_state.WTAB_CLI", 0.800000011920929},
      {"hru_state.next_operation", 1},
      {"hru_state.irrigation_efficiency", 1},
      {"hru_state.auto_fert_n_stress_trigger", -1},
      {"hru_planting.plant_number", 1},
      {"hru_state.CN2", 0},
      {"hru_state.harvest_n_target_kg_ha", 0},
      {"hru_layer_state.sol_st", 0},
      {"hru_operation.op_code", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    FieldBase* f = s->find_field(c.field);
    ASSERT_NE(f, nullptr);
    // An empty table would pass the element loop below without a single comparison.
    ASSERT_GT(f->element_count(), 0u);
    const bool numeric = visit_numeric(*f, [&](const auto& t) {
      for (const auto v : t) EXPECT_DOUBLE_EQ(static_cast<double>(v), c.value);
    });
    EXPECT_TRUE(numeric) << "unexpected kind";
  }
  EXPECT_EQ(s->hru_state.WTAB_CLI(1), single(0.8f));
  // Text tables do not pass through visit_numeric(), so their blank start is checked directly.
  EXPECT_TRUE(s->hru_state.Irrig(3).is_blank());
  EXPECT_TRUE(s->hru_state.SoilName(1).is_blank());
}

// Sets every element of a numeric table to a non-zero value.
void mark(FieldBase* f) {
  visit_numeric(*f, [](auto& t) {
    using T = typename std::remove_cvref_t<decltype(t)>::value_type;
    // Integer tables get 7 because 7.5 cannot be held in them; both values differ from zero and
    // from the start values tested above.
    t.fill(std::is_integral_v<T> ? T{7} : static_cast<T>(7.5));
  });
}

// 1 when every element of a numeric table is 0, 0 when one is not, -1 for text.
int all_zero(FieldBase* f) {
  // Stays -1 when the visitor is not called, which is how text tables are told apart from numeric
  // ones.
  int zero = -1;
  visit_numeric(*f, [&](const auto& t) {
    zero = 1;
    for (auto v : t) {
      if (v != 0) zero = 0;
    }
  });
  return zero;
}

TEST(HruStateTables, DailyResetClearsExactlyTheDailyFields) {
  auto s = make_state();
  const std::set<std::string> daily{
      // weather and fluxes of the day
      "hru_state.DAILYCN", "hru_state.day_length_h", "hru_state.SOLAR",
      "hru_state.max_solar_radiation_mj_m2", "hru_state.P_GW", "hru_state.WYLD",
      "hru_state.relative_humidity", "hru_state.PERC", "hru_state.water_use_aquifer_addition_mm",
      "hru_state.PRECIP", "hru_state.SURQ_GEN", "hru_state.TMP_MN", "hru_state.TMP_AV",
      "hru_state.TMP_MX", "hru_state.wind_speed_m_s", "hru_state.VOL",
      // plant stresses and the irrigation switch of the day
      "hru_state.irrigation_type_today", "hru_state.aeration_stress_factor",
      "hru_state.n_stress_factor", "hru_state.p_stress_factor",
      "hru_state.temperature_stress_factor",
      // layer fluxes of the day
      "hru_layer_state.lateral_flow_mm", "hru_layer_state.percolation_mm"};
  std::set<std::string> declared_daily;
  for (FieldBase* f : fields_under_test(*s)) {
    if (f->lifecycle() == Lifecycle::daily) declared_daily.insert(f->full_name());
    // Most tables already start at zero, so without this a reset that did nothing could pass. Once
    // marked, a zero can only come from clear_daily_fields().
    mark(f);
  }
  // Compares the lifecycle each field declares with the list above, so adding or removing a daily
  // field means changing both places.
  EXPECT_EQ(declared_daily, daily);

  s->clear_daily_fields();
  // The plant stress factors start each day at 1 (no stress), the rest at 0.
  const std::set<std::string> start_at_one{"hru_state.aeration_stress_factor",
                                           "hru_state.n_stress_factor", "hru_state.p_stress_factor",
                                           "hru_state.temperature_stress_factor"};
  for (FieldBase* f : fields_under_test(*s)) {
    SCOPED_TRACE(f->full_name());
    // These four are daily fields too, but their reset value is 1, so the zero test below would
    // wrongly reject them.
    if (start_at_one.count(f->full_name()) == 1) {
      visit_numeric(*f, [](const auto& t) {
        for (auto v : t) EXPECT_EQ(v, 1.0);
      });
      continue;
    }
    const int zero = all_zero(f);
    if (zero >= 0) {
      // Works in both directions: a daily table that keeps its mark fails, and so does a
      // carried-over table that was cleared. Text tables return -1 and are passed over.
      EXPECT_EQ(zero == 1, daily.count(f->full_name()) == 1);
    }
  }
}

TEST(HruStateTables, RunStartCopiesRoundTrip) {
  auto s = make_state();
  const std::vector<std::string> layer_pools{
      "active_mineral_p", "active_organic_n", "fresh_organic_n", "sol_fop",    "sol_no3",
      "stable_organic_n", "sol_orgp",         "sol_rsd",         "solution_p", "sol_st",
      "stable_mineral_p", "temperature_c",    "crack_volume_mm"};
  hru_layer_state& layers = s->hru_layer_state;
  std::vector<Table<double, 2>*> live;
  for (const std::string& name : layer_pools) {
    // The cast gives null both for an unknown name and for a table of another element type or
    // rank, so the assertion below covers all of these.
    auto* t = dynamic_cast<Table<double, 2>*>(s->find_field("hru_layer_state." + name));
    ASSERT_NE(t, nullptr) << name;
    ASSERT_NE(s->find_field("hru_layer_state.saved_" + name), nullptr) << name;
    live.push_back(t);
  }
  // Every pool gets its own value in the last cell, 10 for the first up to 22 for the thirteenth,
  // so a copy saved from or restored to the wrong pool is noticed.
  for (std::size_t n = 0; n < live.size(); ++n) (*live[n])(6, 3) = 10.0 + n;
  s->hru_state.heat_units_to_maturity(2) = 1700;

  s->save_run_start_copies();
  EXPECT_EQ(layers.saved_sol_st(6, 3), layers.sol_st(6, 3));
  EXPECT_EQ(s->hru_state.heat_units_to_maturity_run_start(2), 1700);

  // The live tables are overwritten after the save, so the values checked below can only come from
  // the copies. Since -1 replaces the zeros as well, the check at (1, 1) shows that untouched
  // cells are also brought back.
  for (Table<double, 2>* t : live) t->fill(-1);
  s->hru_state.heat_units_to_maturity(2) = 900;
  s->restore_run_start_copies();
  for (std::size_t n = 0; n < live.size(); ++n) {
    EXPECT_EQ((*live[n])(6, 3), 10.0 + n) << layer_pools[n];
    EXPECT_EQ((*live[n])(1, 1), 0) << layer_pools[n];
  }
  EXPECT_EQ(s->hru_state.heat_units_to_maturity(2), 1700);
}

TEST(HruStateTables, AliasesShareStorage) {
  auto s = make_state();
  // Equal addresses mean that both names refer to one table object, so a write through either name
  // changes what the other reads.
  EXPECT_EQ(&s->hru_state.tributary_manning_n, &s->hru_state.tributary_channel_length_km);
  EXPECT_EQ(&s->hru_state.flow_lag_store_mm, &s->hru_state.flow_lag_store);
  EXPECT_EQ(&s->hru_layer_state.initial_soil_water_mm, &s->hru_layer_state.previous_soil_water_mm);
  s->hru_layer_state.initial_soil_water_mm(2, 3) = 12.5;
  EXPECT_EQ(s->hru_layer_state.previous_soil_water_mm(2, 3), 12.5);
  // An alias is not a second table.
  EXPECT_EQ(s->find_field("hru_state.tributary_manning_n"), nullptr);
}

TEST(HruStateTables, ElementLayoutsIndexTheirTables) {
  auto s = make_state();
  s->hru_state.flow_lag_store(flow_lag::tile_no3_kg_ha, 1) = 1;
  s->hru_state.runoff_lag_store(runoff_lag::large_aggregate_t, 1) = 1;
  s->hru_state.wgen_residuals(wgen_residual::solar, 1) = 1;
  s->hru_state.random_seeds(subdaily_rain_seed_stream, 1) = 1;
  // The layout constants count from 1, so the last one must equal the first extent: 4 here, and
  // 17, 3 and 10 for the next three. Adding an element to a layout without enlarging its table
  // breaks this.
  EXPECT_EQ(flow_lag::tile_no3_kg_ha, s->hru_state.flow_lag_store.extent(0));
  EXPECT_EQ(runoff_lag::large_aggregate_t, s->hru_state.runoff_lag_store.extent(0));
  EXPECT_EQ(wgen_residual::solar, s->hru_state.wgen_residuals.extent(0));
  EXPECT_EQ(subdaily_rain_seed_stream, s->hru_state.random_seeds.extent(0));
}

TEST(HruStateTables, DefaultWeatherSeedsByRole) {
  struct Case {
    int role;
    std::int32_t seed;
  };
  const Case cases[] = {
      {seed_role::wet_dry_day, 748932582},
      {seed_role::solar_radiation, 1985072130},
      {seed_role::precipitation_amount, 1631331038},
      {seed_role::half_hour_intensity, 67377721},
      {seed_role::wind_speed, 366304404},
      {seed_role::half_hour_rain_fraction, 1094585182},
      {seed_role::relative_humidity, 1767585417},
      {seed_role::max_temperature, 1980520317},
      {seed_role::min_temperature, 392682216},
  };
  // Roles count from 1 while the seed array starts at 0, so role 1 reads element 0.
  for (const Case& c : cases) EXPECT_EQ(default_weather_seeds[c.role - 1], c.seed) << c.role;
}

}  // namespace
}  // namespace velk
