// Declarations of the output accumulators, the storm-water basins and
// devices and the in-reach storage structures: extents, index order, element
// kinds, start values and the daily reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "model/sizing/allocation.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"

namespace velk {
namespace {

using Extents = std::vector<std::int64_t>;

// Stands in for ElementKind so that the text width is part of the kind: text5 is text of width 5,
// and text of another width becomes unknown, which no expected value matches.
enum class Kind { real, single, integer, text5, unknown };

// The extents of a declared field, whatever its element kind and rank.
Extents extents_of(const FieldBase* field) {
  Extents e;
  for (int d = 0; d < field->rank(); ++d) {
    // The concrete table type is known only inside visit, so the extent is read there. The
    // requires test lets the lambda compile for element holders without an extent(d) member, which
    // then add nothing to the result.
    visit(*field, [&](const auto& t) {
      if constexpr (requires { t.extent(d); }) e.push_back(t.extent(d));
    });
  }
  return e;
}

// Maps the declared kind to the one used in the expectations. The return after the switch covers a
// value outside the four enumerators.
Kind kind_of(const FieldBase* field) {
  switch (field->kind()) {
    case ElementKind::real:
      return Kind::real;
    case ElementKind::single:
      return Kind::single;
    case ElementKind::integer:
      return Kind::integer;
    case ElementKind::text:
      return field->text_width() == 5 ? Kind::text5 : Kind::unknown;
  }
  return Kind::unknown;
}

// Sets every element of a numeric field to 7 (text to "x").
void fill_nonblank(FieldBase* field) {
  visit(*field, [](auto& t) {
    using T = typename std::remove_cvref_t<decltype(t)>::value_type;
    // The branch is chosen at compile time, because T{7} and T("x") do not both compile for
    // numbers and text. Both values differ from T{}, which is what is_blank looks for.
    if constexpr (std::is_arithmetic_v<T>) {
      t.fill(T{7});
    } else {
      t.fill(T("x"));
    }
  });
}

// True when every element of the field is 0 (blank for text).
bool is_blank(const FieldBase* field) {
  // Starts true and can only turn false, so a field without elements counts as blank.
  bool blank = true;
  visit(*field, [&](const auto& t) {
    using T = typename std::remove_cvref_t<decltype(t)>::value_type;
    for (const T& x : t) blank = blank && x == T{};
  });
  return blank;
}

// Small dimensions, all different, so that a swapped or wrong extent shows.
void set_dimensions(model_dimensions& d) {
  // The numbers also differ from fixed extents such as 10 and 12. set_fixed_counts comes last and
  // fills in the counts that do not depend on the model's size.
  d.hru_dim = 3;
  d.subbasin_dim = 2;
  d.reach_dim = 4;
  d.reservoir_dim = 6;
  d.hydrograph_slot_dim = 7;
  d.pesticide_slot_dim = 9;
  d.steps_per_day = 5;
  d.urban_db_dim = 11;
  d.soil_layer_dim = 8;
  set_fixed_counts(d);
}

// Gives each test a newly allocated state, so a test may overwrite tables freely. The helpers
// collect the fields of the eleven records under test.
class OutputAndBmpState : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the extents are taken from the dimensions when the tables are allocated,
    // and start values can be written only into allocated elements.
    set_dimensions(s.model_dimensions);
    s.allocate_tables();
    s.set_start_values();
  }

  // The field lists of the records declared here, by record.
  std::vector<const FieldList*> lists() const {
    // The order must be that of the cases in FieldsHaveTheirExtentsAndKinds, which pairs the two
    // by position. The cast selects the field list of the outlets base, since
    // reach_storage_structure is made of more than that part.
    return {&s.hru_output_sums.fields,
            &s.subbasin_output_sums.fields,
            &s.watershed_sums.fields,
            &s.reach_output_sums.fields,
            &s.reservoir_output_sums.fields,
            &s.subbasin_bmp.fields,
            &s.bmp_substep.fields,
            &s.subbasin_urban_bmp.fields,
            &s.hru_urban_bmp.fields,
            &static_cast<const reach_storage_structure_outlets&>(s.reach_storage_structure).fields,
            &s.reach_trapezoid_structure.fields};
  }
  // Their tables (the scalars are checked with the watershed records).
  std::vector<FieldBase*> own_fields() const {
    // Returns modifiable fields from a const method, because the lists hold pointers to fields.
    // The daily reset test needs this to fill them.
    std::vector<FieldBase*> all;
    for (const FieldList* list : lists()) {
      for (FieldBase* f : list->fields()) {
        if (!f->is_scalar()) all.push_back(f);
      }
    }
    return all;
  }

  ModelState s;
};

// Per record: the number of fields, the extents most fields have, the fields
// with other extents, and the fields that are not real.
struct RecordCase {
  // A field not named in other has the usual extents, and one not named in kinds is real, so a
  // case lists just the exceptions.
  std::string record;
  std::size_t field_count;
  Extents usual;
  std::map<std::string, Extents> other;
  std::map<std::string, Kind> kinds;
};

TEST_F(OutputAndBmpState, FieldsHaveTheirExtentsAndKinds) {
  const Extents hru{3};
  const Extents slots7{7};
  // Extents are written first index first, so {84, 3} is 84 variables for each of 3 HRUs. The
  // numbers trace back to the dimensions: 9 pesticides, 5 steps, 11 land uses, 7 hydrograph slots.
  // The reach extent is max(2, 4) + 1 = 5, which equals the step count, so for step_values the
  // middle extent of 4 tells reaches and steps apart.
  const std::vector<RecordCase> cases = {
      {"hru_output_sums",
       17,
       {84, 3},
       {{"irrigation_run_mm", hru},
        {"biomass_run_t_ha", hru},
        {"biomass_year_t_ha", hru},
        {"irrigation_count_run", hru},
        {"lai_max_run", hru},
        {"lai_max_year", hru},
        {"yield_run_t_ha", hru},
        {"yield_year_t_ha", hru},
        {"pesticide_run", {9, 4, 3}},
        {"pesticide_monthly", {9, 4, 3}},
        {"pesticide_annual", {9, 4, 3}},
        {"impoundment_monthly", {40, 3}},
        {"impoundment_annual", {40, 3}},
        {"impoundment_run", {40, 3}}},
       {{"irrigation_count_run", Kind::integer}}},
      {"subbasin_output_sums", 3, {27, 2}, {}, {}},
      {"watershed_sums",
       10,
       {113},
       {{"qst_values", {16}},
        {"pesticide_run", {9, 5}},
        {"pesticide_monthly", {9, 5}},
        {"pesticide_annual", {9, 5}},
        {"pesticide_daily", {9, 5}},
        {"monthly_climate", {12, 8}}},
       {}},
      // Reach extent: the larger of subbasin_dim and reach_dim, plus 1.
      {"reach_output_sums", 5, {74, 5}, {{"step_values", {74, 4, 5}}}, {}},
      {"reservoir_output_sums", 3, {41, 6}, {}, {}},
      {"subbasin_bmp",
       46,
       {2, 10},
       {},
       {{"sedfil_user_size", Kind::integer},
        {"sedfil_type", Kind::integer},
        {"sedfil_filter_drain_given", Kind::integer},
        {"sedfil_pond_drain_given", Kind::integer},
        {"sedfil_filter_drain_on", Kind::integer},
        {"sedfil_filter_infiltration_mm", Kind::integer}}},
      {"bmp_substep", 3, {10, 5}, {{"ri_pumped_m3", {5}}}, {}},
      {"subbasin_urban_bmp",
       42,
       {2, 11},
       {},
       {{"kind1_on", Kind::integer},
        {"kind2_on", Kind::integer},
        {"kind3_on", Kind::integer},
        {"kind3_bypass", Kind::integer},
        {"kind4_on", Kind::integer},
        {"kind4_soil_from_hru", Kind::integer},
        {"any_on", Kind::integer},
        {"land_use", Kind::text5}}},
      {"hru_urban_bmp", 8, {3, 4}, {}, {}},
      {"reach_storage_structure",
       17,
       {2, 10},
       {{"start_month", slots7},
        {"start_year", slots7},
        {"flow_multiplier", slots7},
        {"stage_count", slots7},
        {"outflow_method", slots7},
        {"rating_form", slots7},
        {"enabled", slots7}},
       {{"start_month", Kind::integer},
        {"start_year", Kind::integer},
        {"flow_multiplier", Kind::integer},
        {"stage_count", Kind::integer},
        {"outflow_method", Kind::integer},
        {"rating_form", Kind::integer},
        {"enabled", Kind::integer},
        {"stage_type", Kind::integer},
        {"stage_size_given", Kind::integer}}},
      {"reach_trapezoid_structure",
       27,
       slots7,
       {},
       {{"enabled", Kind::integer},
        {"start_month", Kind::integer},
        {"start_year", Kind::integer},
        {"geometry_given", Kind::integer},
        {"outflow_method", Kind::integer},
        {"rating_form", Kind::integer}}},
  };

  const auto all_lists = lists();
  // Stops before the loop if a record was added on one side only, since the loop indexes both by
  // the same r.
  ASSERT_EQ(all_lists.size(), cases.size());
  for (std::size_t r = 0; r < cases.size(); ++r) {
    const RecordCase& c = cases[r];
    const FieldList& list = *all_lists[r];
    SCOPED_TRACE(c.record);
    // Catches a wrong order of lists() and cases, which the equal sizes alone would let through.
    EXPECT_EQ(list.record(), c.record);
    std::vector<const FieldBase*> tables;
    // Scalars are left out, so field_count is the number of tables and not the length of the list.
    for (const FieldBase* f : list.fields()) {
      if (!f->is_scalar()) tables.push_back(f);
    }
    EXPECT_EQ(tables.size(), c.field_count);
    std::set<std::string> names;
    for (const FieldBase* f : tables) {
      const std::string name(f->name());
      SCOPED_TRACE(name);
      names.insert(name);
      const auto other = c.other.find(name);
      // Looks the field up among the exceptions and otherwise takes the usual extents; the kind
      // below is chosen the same way.
      EXPECT_EQ(extents_of(f), other == c.other.end() ? c.usual : other->second);
      const auto kind = c.kinds.find(name);
      EXPECT_EQ(kind_of(f), kind == c.kinds.end() ? Kind::real : kind->second);
    }
    // A misspelled or removed name in the exceptions would not be noticed by the loop above, which
    // asks from the declared fields. This asks from the other side.
    for (const auto& [name, e] : c.other) EXPECT_TRUE(names.count(name)) << name;
    for (const auto& [name, k] : c.kinds) EXPECT_TRUE(names.count(name)) << name;
  }
}

// Code that walks data() directly relies on this order, and loops run fastest with the first index
// innermost.
TEST_F(OutputAndBmpState, FirstIndexVariesFastest) {
  // Element (a, b, c) lies at (a-1) + (b-1) e1 + (c-1) e1 e2.
  s.hru_output_sums.pesticide_run(2, 3, 1) = 1.0;
  // With extents 9, 4, 3 the element (2, 3, 1) lies at 1 + 2 * 9 = 19. The next one, (9, 4, 3),
  // lies at 8 + 27 + 72 = 107, the last of 108.
  EXPECT_EQ(s.hru_output_sums.pesticide_run.data()[1 + 2 * 9], 1.0);
  s.hru_output_sums.pesticide_run(9, 4, 3) = 2.0;
  EXPECT_EQ(s.hru_output_sums.pesticide_run.data()[8 + 3 * 9 + 2 * 9 * 4], 2.0);
  s.reach_output_sums.step_values(7, 4, 5) = 3.0;
  EXPECT_EQ(s.reach_output_sums.step_values.data()[6 + 3 * 74 + 4 * 74 * 4], 3.0);
  s.hru_output_sums.monthly(hru_output_vars::irr_mm, 2) = 4.0;
  // The offset 21 pins irr_mm as variable 22, and 84 steps over the whole first HRU.
  EXPECT_EQ(s.hru_output_sums.monthly.data()[21 + 84], 4.0);
  s.watershed_sums.monthly_climate(12, monthly_climate_vars::pet_mm) = 5.0;
  // Row 12 of column 8 is the last of 96 elements, 11 + 84 = 95, which also fixes pet_mm as the
  // eighth column.
  EXPECT_EQ(s.watershed_sums.monthly_climate.data()[11 + 7 * 12], 5.0);
  // The basin, device and stage tables put the subbasin (HRU) first.
  s.subbasin_bmp.sedfil_type(2, 10) = 6;
  // With two subbasins per slot, subbasin 2 of slot 10 is at 1 + 9 * 2 = 19. Had the slot come
  // first, the offset would be 9 + 10 = 19 as well, so the later checks with other positions are
  // what separate the two orders.
  EXPECT_EQ(s.subbasin_bmp.sedfil_type.data()[1 + 9 * 2], 6);
  s.hru_urban_bmp.stored_volume_m3(3, 2) = 7.0;
  EXPECT_EQ(s.hru_urban_bmp.stored_volume_m3.data()[2 + 1 * 3], 7.0);
  s.subbasin_urban_bmp.kind3_on(1, 11) = 8;
  EXPECT_EQ(s.subbasin_urban_bmp.kind3_on.data()[10 * 2], 8);
  s.reach_storage_structure.stage_height_m(2, 3) = 9.0;
  EXPECT_EQ(s.reach_storage_structure.stage_height_m.data()[1 + 2 * 2], 9.0);
  s.bmp_substep.ri_basin_losses_m3(10, 2) = 10.0;
  EXPECT_EQ(s.bmp_substep.ri_basin_losses_m3.data()[9 + 10], 10.0);
}

// Two tables start at a value of their own, and the rest of the tables start at 0 or blank text.
TEST_F(OutputAndBmpState, StartValues) {
  // The start value is 0.4 passed through single precision, so comparing with the double 0.4 would
  // fail.
  const double porosity = single(0.4f);
  EXPECT_EQ(porosity, 0.4000000059604645);
  for (const double v : s.subbasin_bmp.sedfil_filter_porosity) EXPECT_EQ(v, porosity);
  for (const double v : s.reach_storage_structure.stage_discharge_coef) EXPECT_EQ(v, 1.0);
  // The sizes, 2 * 10, make sure that the two loops above had elements to look at.
  EXPECT_EQ(s.subbasin_bmp.sedfil_filter_porosity.size(), 20u);
  EXPECT_EQ(s.reach_storage_structure.stage_discharge_coef.size(), 20u);
  for (const FieldBase* f : own_fields()) {
    // Compared by address, which picks out the two tables whose start values were already checked.
    if (f == &s.subbasin_bmp.sedfil_filter_porosity ||
        f == &s.reach_storage_structure.stage_discharge_coef) {
      continue;
    }
    EXPECT_TRUE(is_blank(f)) << f->full_name();
  }
  // Text starts blank.
  EXPECT_TRUE(s.subbasin_urban_bmp.land_use(2, 11).is_blank());
}

TEST_F(OutputAndBmpState, DailyResetClearsExactlyTheDailyFields) {
  // Adding a field with a daily lifecycle to one of these records means adding it here, or the
  // lifecycle check below fails.
  const std::set<const FieldBase*> daily = {
      &s.watershed_sums.daily, &s.watershed_sums.pesticide_daily, &s.reach_output_sums.daily,
      &s.reach_output_sums.step_values, &s.hru_urban_bmp.retained_water};
  for (FieldBase* f : own_fields()) {
    // The declared lifecycle is checked in both directions: the listed fields must be daily and
    // the others must not be.
    EXPECT_EQ(f->lifecycle() == Lifecycle::daily, daily.count(f) == 1) << f->full_name();
    EXPECT_TRUE(f->copy_of().empty()) << f->full_name();
    // Filled with a nonzero value first, since after allocation most tables are blank already and
    // a reset that did nothing would go unnoticed.
    fill_nonblank(f);
  }
  s.clear_daily_fields();
  for (const FieldBase* f : own_fields()) {
    // The equality also works both ways. A daily field left at 7 fails, and so does a run, yearly
    // or monthly sum that was wiped.
    EXPECT_EQ(is_blank(f), daily.count(f) == 1) << f->full_name();
  }
}

TEST_F(OutputAndBmpState, ReleaseRateIsTheKind3Capacity) {
  auto& b = s.subbasin_urban_bmp;
  // The pointer type pins the table as a two-index table of double, so a change of type stops
  // compilation here.
  const Table<double, 2>* capacity = &b.kind3_capacity_m3;
  EXPECT_EQ(&b.kind3_release_rate, capacity);
  // Written under one name and read under the other, which shows the sharing by value as well as
  // by address.
  b.kind3_capacity_m3(2, 5) = 12.7;
  EXPECT_EQ(b.kind3_release_rate(2, 5), 12.7);
  // One table, one registered name.
  EXPECT_EQ(s.find_field("subbasin_urban_bmp.kind3_release_rate"), nullptr);
  // A lookup by name finds the capacity name alone, so code that goes through the registered
  // fields meets this table once.
  EXPECT_NE(s.find_field("subbasin_urban_bmp.kind3_capacity_m3"), nullptr);
}

// These positions can come from input files, so they are checked at run time through at(). Each
// index is one past its extent: 11 of 10 slots or stages, and 12 of 11 land uses.
TEST_F(OutputAndBmpState, InputDrivenIndexPastTheSlotsFails) {
  // Basin slot 11, stage 11 (the entry after a tenth stage) and land-use
  // position 12 have no element; checked access refuses them in every build.
  EXPECT_THROW(s.subbasin_bmp.ri_water_m3.at(1, 11), TableError);
  EXPECT_THROW(s.reach_storage_structure.stage_type.at(1, 11), TableError);
  EXPECT_THROW(s.subbasin_urban_bmp.kind1_on.at(1, 12), TableError);
  // EXPECT_THROW discards the exception, so the access is repeated here to read the message. It
  // must name the table, which tells the user where the bad index was used.
  try {
    s.subbasin_bmp.ri_water_m3.at(1, 11);
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("subbasin_bmp.ri_water_m3"), std::string::npos)
        << e.what();
  }
}

// Daily reach elements are added into period sums at the position this map gives, and 0 marks an
// element that is not summed. Two elements with one position would be added together.
TEST(OutputVars, ReachPeriodPositionIsAOneToOneMapOntoTheUsedPeriodElements) {
  std::set<int> seen;
  // Elements count from 1, in step with the layout constants, so the map has an entry 0 that no
  // element uses.
  for (int e = 1; e <= reach_output_vars::count; ++e) {
    const int p = reach_period_position[e];
    if (p == 0) continue;
    // insert reports false in second when the position was already taken.
    EXPECT_TRUE(seen.insert(p).second) << "period element " << p << " twice";
    EXPECT_GE(p, 1);
    EXPECT_LE(p, reach_period_used_count);
  }
  // Distinct positions between 1 and the used count, as many as that count, leave no gap: each
  // used period element has exactly one source.
  EXPECT_EQ(static_cast<int>(seen.size()), reach_period_used_count);
  // Not summed: the bed pesticide, the water temperature, the unused tail.
  for (const int e :
       {0, reach_output_vars::bed_pst_mg, reach_output_vars::wtmp_degc, 71, 72, 73, 74}) {
    EXPECT_EQ(reach_period_position[e], 0) << e;
  }
  // The period order is not the daily order, so the pairs are spelled out. They tie names to
  // positions, which the one-to-one check cannot do, as it would accept any permutation.
  const std::vector<std::pair<int, int>> cases = {
      {reach_output_vars::flow_in_cms, 1}, {reach_output_vars::evap_cms, 10},
      {reach_output_vars::sed_in_t, 3},    {reach_output_vars::no3_in_kg, 15},
      {reach_output_vars::nh4_in_kg, 32},  {reach_output_vars::bactlp_out_ct, 41},
      {reach_output_vars::cmetal1_kg, 12}, {reach_output_vars::tss_mg_l, 58},
      {reach_output_vars::salt1, 59},      {reach_output_vars::salt10, 68},
  };
  for (const auto& [daily, period] : cases) EXPECT_EQ(reach_period_position[daily], period);
  // Fixes where the unused tail begins: with salt10 at 70, elements 71 to 74 follow it.
  EXPECT_EQ(reach_output_vars::salt10, 70);
}

// The counts set the first extents of the sum tables, for example 84 in hru_output_sums and 113 in
// watershed_sums, so changing a layout changes storage and the expectations above.
TEST(OutputVars, LayoutsFitTheirVectors) {
  EXPECT_EQ(hru_output_vars::count, 84);
  EXPECT_EQ(impoundment_output_vars::count, 40);
  EXPECT_EQ(subbasin_output_vars::count, 27);
  EXPECT_EQ(reach_output_vars::count, 74);
  EXPECT_EQ(reservoir_output_vars::count, 41);
  EXPECT_EQ(watershed_vars::count, 113);
  EXPECT_EQ(watershed_pesticide_vars::count, 5);
  EXPECT_EQ(forecast_vars::count, 16);
  // The last named element of each layout.
  EXPECT_EQ(hru_output_vars::snow_water_sum_mm, 74);
  EXPECT_EQ(impoundment_output_vars::pot_sed_out_t_ha, 21);
  EXPECT_EQ(subbasin_output_vars::snowe_mm, 23);
  EXPECT_EQ(reservoir_output_vars::res_nh3_ppm, 41);
  EXPECT_EQ(watershed_vars::gw_q_deep_mm, 113);
  EXPECT_EQ(watershed_pesticide_vars::lateral_kg_ha, 4);
  EXPECT_EQ(forecast_vars::tloss_mm, 16);
  // Monthly climate columns: precipitation, snowfall, surface runoff, lateral
  // flow, water yield, ET, sediment, PET.
  const std::array<int, 9> source = {0, 1, 39, 3, 4, 6, 7, 12, 108};
  EXPECT_EQ(monthly_climate_vars::source, source);
}

}  // namespace
}  // namespace velk
