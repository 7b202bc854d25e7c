// Declarations of the reach, reservoir, database and HRU impoundment and
// septic/urban tables: extents and index order, start values, the daily
// reset, run-start copies and name aliases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/state/model_state.h"

namespace velk {
namespace {

// The records declared here, on their own: hru_state is completed by parts
// declared elsewhere, so the tests drive these field lists directly.
struct OwnedRecords {
  // The velk:: qualifier is needed because each member has the same name as its type; an
  // unqualified type name would change meaning inside the struct.
  velk::reach_state reach_state;
  velk::reach_substep reach_substep;
  velk::reservoir_state reservoir_state;
  velk::reservoir_substep reservoir_substep;
  velk::plant_db_record plant_db_record;
  velk::tillage_db_record tillage_db_record;
  velk::pesticide_db_record pesticide_db_record;
  velk::fertilizer_db_record fertilizer_db_record;
  velk::urban_db_record urban_db_record;
  velk::septic_db_record septic_db_record;
  hru_state_impoundments impoundments;
  hru_state_septic_urban septic_urban;

  // Gathers pointers into this object's own members, in the order of the list below, and builds
  // the vector anew on each call. The pointers are good only while this OwnedRecords object stays
  // alive and in place.
  std::vector<FieldBase*> fields() {
    std::vector<FieldBase*> all;
    for (const FieldList* list :
         {&reach_state.fields, &reach_substep.fields, &reservoir_state.fields,
          &reservoir_substep.fields, &plant_db_record.fields, &tillage_db_record.fields,
          &pesticide_db_record.fields, &fertilizer_db_record.fields, &urban_db_record.fields,
          &septic_db_record.fields, &impoundments.fields, &septic_urban.fields}) {
      // The begin and end iterators come from two separate calls, so fields() has to hand back the
      // same container each time.
      all.insert(all.end(), list->fields().begin(), list->fields().end());
    }
    return all;
  }
  // Linear search by the record name, a dot and the field name, such as "reach_state.storage_m3".
  // Both HRU parts answer to the prefix "hru_state.". A name that is not declared here gives null,
  // which RunStartCopiesRoundTrip uses to tell foreign live fields from local ones.
  FieldBase* find(const std::string& full_name) {
    for (FieldBase* f : fields()) {
      if (f->full_name() == full_name) return f;
    }
    return nullptr;
  }
};

// The HRU, subbasin and reach counts differ (3, 4 and 6), so a reach table sized by the wrong one
// of them fails its extent check. The year count must stay at 4 or more, because the
// three-dimensional index check writes at element (2, 3, 4).
model_dimensions small_dimensions() {
  model_dimensions d;
  d.hru_dim = 3;
  d.subbasin_dim = 4;
  d.reach_dim = 6;  // the main-channel tables then have 7 entries
  d.reservoir_dim = 2;
  d.steps_per_day = 5;
  d.year_dim = 4;
  d.plant_db_dim = 7;
  d.tillage_db_dim = 3;
  d.pesticide_db_dim = 4;
  d.fertilizer_db_dim = 5;
  d.urban_db_dim = 6;
  d.septic_db_dim = 2;
  return d;
}

// Calls f with a table as its own type (the shared typed visit); the scalars
// of these records are checked with the watershed records.
template <class F>
bool visit_table(FieldBase* field, F&& f) {
  // The requires condition is settled at compile time for each field type. For a scalar the call
  // to f is not even instantiated, so callbacks may use extents(), data() and iteration without a
  // case for scalars.
  visit(*field, [&](auto& t) {
    if constexpr (requires { t.extents(); }) f(t);
  });
  return true;
}

// Makes a test value for any element type: 7.0 becomes the number 7 or the text "7". The cast to
// int keeps decimals out of the text, since to_string on a double would give "7.000000".
template <class T>
T sample_value(double v) {
  if constexpr (!std::is_arithmetic_v<T>) {
    return T(std::to_string(static_cast<int>(v)));
  } else {
    return static_cast<T>(v);
  }
}

class OwnedState : public ::testing::Test {
 protected:
  // The order matters: the dimensions must be set before allocation reads them, and the start
  // values need allocated elements to be written to. The test framework builds a new fixture for
  // each test, so tests may overwrite the tables freely.
  void SetUp() override {
    dims = small_dimensions();
    for (FieldBase* f : records.fields()) f->allocate(dims);
    for (FieldBase* f : records.fields()) f->set_start_value();
  }
  model_dimensions dims;
  OwnedRecords records;
};

TEST_F(OwnedState, EveryFieldIsOfAKnownKind) {
  for (FieldBase* f : records.fields()) {
    EXPECT_TRUE(visit_table(f, [](auto&) {})) << f->full_name();
  }
}

TEST_F(OwnedState, OneDimensionalExtents) {
  // The pointer type admits one-dimensional tables of double only; tables of another element type
  // need their own lines after the loop.
  struct Case {
    const Table<double, 1>* table;
    std::int64_t extent;
  };
  const auto& r = records;
  const std::vector<Case> cases = {
      {&r.reach_state.water_temp_fall_slope, 3},  // hru_dim
      {&r.reach_state.storage_m3, 6},             // reach_dim
      {&r.reach_state.bank_alpha_per_day, 7},     // larger of subbasins and reaches, + 1
      {&r.reach_state.drainage_area_km2, 7},
      {&r.reach_state.main_channel_depth_m, 7},
      {&r.reach_state.bankfull_flow_m3_s, 4},       // subbasin_dim
      {&r.reach_state.pesticide_reaction_rate, 7},  // read by subbasin number too
      {&r.reach_substep.transmission_loss_m3, 5},   // steps_per_day
      {&r.reservoir_state.volume_m3, 2},            // reservoir_dim
      {&r.reservoir_substep.sediment_out_t, 5},
      {&r.plant_db_record.max_lai, 7},
      {&r.tillage_db_record.mixing_depth_mm, 3},
      {&r.pesticide_db_record.koc, 4},
      {&r.fertilizer_db_record.organic_n_fraction, 5},
      {&r.urban_db_record.impervious_cn, 6},
      {&r.septic_db_record.fecal_coliform, 3},  // septic_db_dim + 1
      {&r.impoundments.wetland_volume_m3, 3},
      {&r.septic_urban.septic_effluent_mm, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table->extent(0), c.extent) << c.table->name();
    // Indices start at 1, so an extent of 3 means the valid indices 1 to 3.
    EXPECT_EQ(c.table->lower(0), 1) << c.table->name();
  }
  EXPECT_EQ(r.reach_state.sediment_equation.extent(0), 6);
  EXPECT_EQ(r.reach_state.salt_passthrough.extent(0), 6);
  EXPECT_EQ(r.septic_urban.practice_runoff_factor.extent(0), 3);
  // The name tables are far longer than the database dimensions set here: CPNM has 10000 entries
  // although plant_db_dim is 7. Code that loops over records must therefore not take its count
  // from the name table.
  EXPECT_EQ(r.plant_db_record.CPNM.extent(0), 10000);
  EXPECT_EQ(r.tillage_db_record.name.extent(0), 550);
  EXPECT_EQ(r.pesticide_db_record.name.extent(0), 300);
  EXPECT_EQ(r.fertilizer_db_record.name.extent(0), 200);
  EXPECT_EQ(r.urban_db_record.name.extent(0), 1000);
}

// The septic tables have one entry more than septic_db_dim, so a dimension of 0 still leaves index
// 1 readable.
TEST(SepticDatabase, HoldsOneRowWithoutADatabase) {
  septic_db_record septic;
  model_dimensions d;
  d.septic_db_dim = 0;
  // Only allocation runs here, without set_start_value, so the 0 read below comes from allocate
  // itself.
  for (FieldBase* f : septic.fields.fields()) f->allocate(d);
  EXPECT_EQ(septic.effluent_flow_per_capita.extent(0), 1);
  EXPECT_EQ(septic.effluent_flow_per_capita(1), 0);
}

// Every table of two or three dimensions: its extents, and that element
// (a, b[, c]) sits at the flat position the first-index-fastest order gives.
TEST_F(OwnedState, MultiDimensionalExtentsAndIndexOrder) {
  // Extents are listed first index first, and the order is not uniform: the reservoir limits put
  // the 12 first, as in {12, 2}, while the withdrawals put the HRU first, as in {3, 12}.
  const std::map<std::string, std::vector<std::int64_t>> expected = {
      {"reach_state.monthly_erodibility", {6, 12}},
      {"reach_state.hydraulic_table", {13, 6}},
      {"reach_state.monthly_salt_factor", {6, 12}},
      {"reservoir_state.n_settling_rate", {2, 2}},
      {"reservoir_state.p_settling_rate", {2, 2}},
      {"reservoir_state.max_outflow", {12, 2}},
      {"reservoir_state.min_outflow", {12, 2}},
      {"reservoir_state.target_storage", {12, 2}},
      {"reservoir_state.water_use", {12, 2}},
      {"reservoir_state.measured_monthly_outflow", {2, 12, 4}},
      {"plant_db_record.n_uptake_fractions", {3, 7}},
      {"plant_db_record.p_uptake_fractions", {3, 7}},
      {"hru_state.pond_n_settling", {2, 3}},
      {"hru_state.wetland_n_settling", {2, 3}},
      {"hru_state.pond_p_settling", {2, 3}},
      {"hru_state.wetland_p_settling", {2, 3}},
      {"hru_state.deep_aquifer_withdrawal", {3, 12}},
      {"hru_state.pond_withdrawal", {3, 12}},
      {"hru_state.shallow_aquifer_withdrawal", {3, 12}},
      {"hru_state.waterway_table", {13, 3}},
  };
  // Makes the check work in both directions. A table missing from the map fails inside the loop,
  // and a map entry that no table matches leaves this set smaller than the map at the end.
  std::set<std::string> seen;
  for (FieldBase* f : records.fields()) {
    visit_table(f, [&](auto& t) {
      using TableType = std::remove_reference_t<decltype(t)>;
      using T = typename TableType::value_type;
      const int rank = static_cast<int>(t.extents().size());
      if (rank == 1) return;
      const std::string name = f->full_name();
      seen.insert(name);
      // A failed ASSERT returns from the lambda only, so the loop goes on to the next field. The
      // check also has to precede at(), which would throw for an unknown name.
      ASSERT_TRUE(expected.count(name)) << name << " has no expected extents";
      const auto& e = expected.at(name);
      ASSERT_EQ(static_cast<std::size_t>(rank), e.size()) << name;
      for (int d = 0; d < rank; ++d) EXPECT_EQ(t.extent(d), e[d]) << name << " dim " << d + 1;
      const T marker = sample_value<T>(7);
      // The rank must be tested at compile time, because an index call with the wrong number of
      // arguments would not compile for the other ranks.
      if constexpr (std::tuple_size_v<typename TableType::Extents> == 2) {
        t(e[0], 2) = marker;  // last of the first index, second of the second
        // For hydraulic_table, {13, 6}, element (13, 2) must sit at 12 + 1 x 13 = 25. With the
        // last index fastest it would be at 12 x 6 + 1 = 73.
        EXPECT_EQ(t.data()[(e[0] - 1) + 1 * e[0]], marker) << name;
      } else if constexpr (std::tuple_size_v<typename TableType::Extents> == 3) {
        t(2, 3, 4) = marker;
        // For {2, 12, 4}, element (2, 3, 4) must sit at 1 + 2 x 2 + 3 x 2 x 12 = 77.
        EXPECT_EQ(t.data()[1 + 2 * e[0] + 3 * e[0] * e[1]], marker) << name;
      }
    });
  }
  EXPECT_EQ(seen.size(), expected.size());
}

// The fields that do not start at 0, and every other field at 0 (blank).
TEST_F(OwnedState, StartValues) {
  // A field that gains a start value other than 0 or blank has to be entered here under its full
  // name; any table not listed is expected to hold T{}.
  const std::map<std::string, double> non_zero = {
      {"hru_state.pothole_impound_flag", 1},
      {"hru_state.pothole_seepage_conductivity_mm_h", -1},
      {"hru_state.next_practice", 1},
      {"hru_state.practice_runoff_factor", 1},
      {"hru_state.practice_organic_n_factor", 1},
      {"hru_state.practice_nitrate_factor", 1},
      {"hru_state.practice_subsurface_flow_factor", 1},
      {"hru_state.practice_subsurface_sediment_factor", 1},
      {"hru_state.practice_subsurface_organic_p_factor", 1},
      {"hru_state.practice_subsurface_organic_n_factor", 1},
      {"hru_state.practice_tile_nitrate_factor", 1},
      {"hru_state.practice_sediment_factor", 1},
      {"hru_state.practice_particulate_p_factor", 1},
      {"hru_state.practice_soluble_p_factor", 1},
      {"hru_state.practice_bacteria_factor", 1},
      {"hru_state.practice_groundwater_soluble_p_factor", 1},
      {"hru_state.practice_subsurface_nitrate_factor", 1},
  };
  for (FieldBase* f : records.fields()) {
    const std::string name = f->full_name();
    visit_table(f, [&](auto& t) {
      using T = typename std::remove_reference_t<decltype(t)>::value_type;
      const T start = non_zero.count(name) ? sample_value<T>(non_zero.at(name)) : T{};
      // all_of is true for an empty range, so without this check a table that was never allocated
      // would pass.
      ASSERT_GT(t.size(), 0u) << name;
      EXPECT_TRUE(std::all_of(t.begin(), t.end(), [&](const T& x) { return x == start; })) << name;
    });
  }
  // visit_table passes over scalars, so these two are checked by name.
  EXPECT_EQ(records.reservoir_state.release_steps_per_day, 0);
  EXPECT_EQ(records.reservoir_state.nutrient_method, 0);
}

// The pothole's surface area is carried from day to day, like its volume.
TEST_F(OwnedState, DailyResetClearsNoneOfTheseRecords) {
  std::vector<std::string> daily;
  for (FieldBase* f : records.fields()) {
    if (f->lifecycle() == Lifecycle::daily) daily.push_back(f->full_name());
  }
  // Comparing the list of names, not a count, makes a failure print which fields became daily.
  EXPECT_EQ(daily, std::vector<std::string>{});

  auto& imp = records.impoundments;
  imp.pothole_surface_area_ha.fill(0.3);
  imp.pothole_volume_mm.fill(12);
  imp.pothole_inflow_mm.fill(4);  // cleared by the HRU summation, not the daily reset
  imp.pond_seepage_mm.fill(2);    // cleared per HRU-day by the land phase
  records.reach_state.storage_m3.fill(500);
  // Applies the daily rule to these records alone; the test of the whole state at the end does the
  // same through clear_daily_fields. The values filled above are non-zero, so a cleared table
  // would show.
  for (FieldBase* f : records.fields()) {
    if (f->lifecycle() == Lifecycle::daily) f->clear();
  }
  EXPECT_EQ(imp.pothole_surface_area_ha(2), 0.3);
  EXPECT_EQ(imp.pothole_volume_mm(2), 12);
  EXPECT_EQ(imp.pothole_inflow_mm(2), 4);
  EXPECT_EQ(imp.pond_seepage_mm(2), 2);
  EXPECT_EQ(records.reach_state.storage_m3(6), 500);
}

bool named_as_copy(const std::string& name) {
  auto ends_with = [&](std::string_view tail) {
    // The size test must come first: for a name shorter than the tail the subtraction would wrap
    // around and compare would throw.
    return name.size() >= tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  // rfind with position 0 can match only at the very start, so this last test is a prefix check,
  // not a search.
  return ends_with("_run_start") || ends_with("_saved") || name.rfind("saved_", 0) == 0;
}

// Live fields of run-start copies declared by the other parts of hru_state.
const std::set<std::string> live_fields_elsewhere = {
    "hru_state.LAI",    "hru_state.bio_ms", "hru_state.DA_ST", "hru_state.growing_flag",
    "hru_state.phuacc", "hru_state.SA_ST",  "hru_state.SNO",   "hru_state.soil_cover_kg_ha",
    "hru_state.sol_sw", "hru_state.MIXEF",  "hru_state.GW_Q_D"};

// Every field named as a copy declares its live field; each pair has the same
// kind and shape, and save, change, restore brings the live values back.
TEST_F(OwnedState, RunStartCopiesRoundTrip) {
  int pairs = 0;
  std::set<std::string> foreign;
  for (FieldBase* copy : records.fields()) {
    const std::string name(copy->name());
    // Holds both ways: a copy-like name without a live field fails, and so does a declared copy
    // whose name does not show it.
    EXPECT_EQ(named_as_copy(name), !copy->copy_of().empty()) << copy->full_name();
    if (copy->copy_of().empty()) continue;
    FieldBase* live = records.find(std::string(copy->copy_of()));
    if (live == nullptr) {
      // The live field belongs to another part of hru_state, so no round trip is possible here;
      // its name is kept and compared with the expected set at the end.
      foreign.insert(std::string(copy->copy_of()));
      continue;
    }
    ++pairs;
    EXPECT_EQ(live->record(), copy->record());
    visit_table(live, [&](auto& t) {
      using T = typename std::remove_reference_t<decltype(t)>::value_type;
      // Element k gets k + 3, so numeric elements differ by position and a copy that shifted them
      // would be noticed.
      for (std::size_t k = 0; k < t.size(); ++k) t.data()[k] = sample_value<T>(k + 3.0);
      copy->copy_from(*live);  // save
      // Without this overwrite the live table would still hold the saved values, and a restore
      // that did nothing would pass.
      t.fill(sample_value<T>(99));
      live->copy_from(*copy);  // restore
      for (std::size_t k = 0; k < t.size(); ++k) {
        EXPECT_EQ(t.data()[k], sample_value<T>(k + 3.0)) << live->full_name();
      }
    });
  }
  // The count is exact, so adding or removing a copy of a field declared here means changing this
  // sum.
  EXPECT_EQ(pairs, 1 + 10 + 15);  // reach, reservoir, HRU copies of fields declared here
  EXPECT_EQ(foreign, live_fields_elsewhere);
}

TEST_F(OwnedState, AliasesShareStorage) {
  auto& imp = records.impoundments;
  auto& su = records.septic_urban;
  // Equal addresses show that both names denote one table object, not two tables with equal
  // contents.
  const Table<double, 1>* seepage = &imp.pothole_seepage_mm;
  const Table<double, 1>* bod = &su.septic_bod_kg_ha;
  EXPECT_EQ(&imp.pothole_seepage_total_mm, seepage);
  EXPECT_EQ(&su.septic_bod_conc, bod);
  imp.pothole_seepage_total_mm(3) = 1.25;
  EXPECT_EQ(imp.pothole_seepage_mm(3), 1.25);
  // The alias is absent from the field list, so loops that allocate, clear or copy fields meet the
  // shared table once.
  EXPECT_EQ(records.find("hru_state.pothole_seepage_total_mm"), nullptr);  // one table, one name
}

// Input-driven indices fail with the table and the index in the message in
// every build.
TEST_F(OwnedState, RecordNumbersOutsideATableFail) {
  auto& r = records;
  // The last valid index is the extent itself, as counting starts at 1; these two accesses sit
  // right on the upper bounds.
  EXPECT_NO_THROW(r.plant_db_record.CPNM.at(10000));
  EXPECT_NO_THROW(r.reach_state.hydraulic_table.at(13, 6));
  struct Case {
    // Wrapping the access in a function delays it until the try block below; evaluated while the
    // list is built, it would throw outside any handler.
    std::function<void()> access;
    std::string message_part;
  };
  const std::vector<Case> cases = {
      {[&] { r.plant_db_record.CPNM.at(10001); }, "plant_db_record.CPNM"},
      {[&] { r.reach_state.storage_m3.at(7); }, "reach_state.storage_m3"},
      {[&] { r.reservoir_state.volume_m3.at(0); }, "reservoir_state.volume_m3"},
      {[&] { r.septic_db_record.bod_mg_l.at(4); }, "septic_db_record.bod_mg_l"},
      {[&] { r.reach_state.hydraulic_table.at(1, 7); }, "dimension 2"},
  };
  for (const Case& c : cases) {
    try {
      c.access();
      ADD_FAILURE() << "no error for " << c.message_part;
    } catch (const TableError& e) {
      // Only TableError is caught, so an exception of an unrelated type fails the test as well.
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

// The whole state with these records among the others.
TEST(ModelStateWithTheseRecords, AllocatesResetsAndCopies) {
  std::unique_ptr<ModelState> state;
  state = std::make_unique<ModelState>();
  ModelState& s = *state;
  // As in the fixture, dimensions come first, then allocation, then start values.
  s.model_dimensions = small_dimensions();
  s.allocate_tables();
  s.set_start_values();
  EXPECT_EQ(s.reach_state.hydraulic_table.extent(1), 6);
  EXPECT_EQ(s.hru_state.next_practice(3), 1);
  EXPECT_EQ(s.find_field("reservoir_state.volume_saved")->copy_of(), "reservoir_state.volume_m3");

  s.hru_state.pothole_surface_area_ha(1) = 0.5;
  s.hru_state.pothole_volume_mm(1) = 9;
  s.clear_daily_fields();
  EXPECT_EQ(s.hru_state.pothole_surface_area_ha(1), 0.5);
  EXPECT_EQ(s.hru_state.pothole_volume_mm(1), 9);

  // Every pair of the state, with the live fields declared by other parts.
  std::vector<FieldBase*> copies;
  for (FieldBase* f : s.all_fields()) {
    // Keeps only copies whose live field can be found, so the lambda and the final loop can
    // dereference the result of find_field without a null check.
    if (!f->copy_of().empty() && s.find_field(f->copy_of()) != nullptr) copies.push_back(f);
  }
  // A lower bound, not an exact count, since other parts of the state may declare further pairs.
  EXPECT_GE(copies.size(), 1u + 10u + 25u);
  // Writes to the live fields, never directly to the copies, so the copies change only through
  // save_run_start_copies.
  auto fill_live = [&](double base) {
    for (FieldBase* copy : copies) {
      visit_table(s.find_field(copy->copy_of()), [&](auto& t) {
        using T = typename std::remove_reference_t<decltype(t)>::value_type;
        for (std::size_t k = 0; k < t.size(); ++k) t.data()[k] = sample_value<T>(base + k);
      });
    }
  };
  // Numeric element k goes from 5 + k to 50 + k between save and restore. The two differ by 45 at
  // every position, so an element that was not restored cannot match by chance.
  fill_live(5);
  s.save_run_start_copies();
  fill_live(50);
  s.restore_run_start_copies();
  for (FieldBase* copy : copies) {
    visit_table(s.find_field(copy->copy_of()), [&](auto& t) {
      using T = typename std::remove_reference_t<decltype(t)>::value_type;
      for (std::size_t k = 0; k < t.size(); ++k) {
        EXPECT_EQ(t.data()[k], sample_value<T>(5.0 + k)) << copy->copy_of();
      }
    });
  }
}

}  // namespace
}  // namespace velk
