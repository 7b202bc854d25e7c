// The routed-value layout and the access checked in every build for indices
// read from input files.
#include <gtest/gtest.h>

#include <array>

#include "model/state/hydrograph_store.h"
#include "model/state/subbasin_substep.h"

namespace velk {
namespace {

// The names serve as 1-based row numbers of the routed tables, so a renumbered name would silently
// address another quantity.
TEST(RoutedVars, FortyFiveValuesInTheirOrder) {
  using namespace routed_vars;
  const std::array<int, 45> in_order = {
      water_temp_degc, water_m3, sediment_t, org_n_kg,   org_p_kg,    no3_kg,      min_p_kg,
      spare_08,        spare_09, spare_10,   sol_pst_mg, sor_pst_mg,  chla_kg,     nh4_kg,
      no2_kg,          cbod_kg,  disox_kg,   bact_p,     bact_lp,     cmetal1_kg,  cmetal2_kg,
      cmetal3_kg,      sand_t,   silt_t,     clay_t,     small_agg_t, large_agg_t, gravel_t,
      surq_m3,         latq_m3,  flow3_m3,   gw_m3,      spare_33,    salt1,       salt2,
      salt3,           salt4,    salt5,      salt6,      salt7,       salt8,       salt9,
      salt10,          spare_44, spare_45};
  for (int k = 0; k < 45; ++k) EXPECT_EQ(in_order[k], k + 1);
  EXPECT_EQ(count, 45);
  // Neither list is a plain run of numbers: nh4 and no2 (14, 15) come before min_p (7), and the
  // temperature, value 1, is left out.
  EXPECT_EQ(save_file_order, (std::array<int, 18>{2, 3, 4, 5, 6, 14, 15, 7, 16, 17, 13, 11, 12, 18,
                                                  19, 20, 21, 22}));
  EXPECT_EQ(run_total_values, (std::array<int, 8>{2, 3, 4, 5, 6, 7, 11, 12}));
}

TEST(CheckedAt, InputDrivenIndexOutsideATableIsAnError) {
  model_dimensions dims;
  dims.hydrograph_slot_dim = 4;
  dims.routed_variable_count = 45;
  dims.subbasin_dim = 2;
  dims.steps_per_day = 3;
  hydrograph_store store;
  subbasin_substep steps;
  // The tables take their extents from dims here, so the dimensions have to be set before this
  // loop.
  for (FieldBase* f : store.fields.fields()) f->allocate(dims);
  for (FieldBase* f : steps.fields.fields()) f->allocate(dims);

  // Written by name through the checked access and read back by number through the plain one,
  // which shows that both address the same element.
  store.loads.at(routed_vars::water_m3, 4) = 2.5;
  EXPECT_EQ(store.loads(2, 4), 2.5);
  const hydrograph_store& read_only = store;
  EXPECT_EQ(read_only.loads.at(2, 4), 2.5);
  // The second index of this table starts at 0 and runs to steps_per_day, so 0 and 3 are both
  // valid while -1 and 4 throw.
  steps.dry_hours.at(2, 0) = 1;
  steps.dry_hours.at(2, 3) = 1;

  struct Bad {
    std::int64_t i, j;
    const char* message;
  };
  // Slots run from 1 to 4, so 0 is as wrong as 5. The message counts dimensions from 1 and names
  // the one whose index is out of range.
  for (const Bad& bad :
       {Bad{2, 5, "index 5 of dimension 2 is outside table hydrograph_store.loads"},
        Bad{2, 0, "index 0 of dimension 2 is outside table hydrograph_store.loads"},
        Bad{46, 1, "index 46 of dimension 1 is outside table hydrograph_store.loads"}}) {
    try {
      store.loads.at(bad.i, bad.j);
      ADD_FAILURE() << "no error for " << bad.i << ", " << bad.j;
    } catch (const TableError& e) {
      // Searching for a part of the text lets the error carry more around it.
      EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(steps.dry_hours.at(1, -1), TableError);
  EXPECT_THROW(steps.dry_hours.at(1, 4), TableError);
  EXPECT_THROW(store.upstream_area_km2.at(5), TableError);
}

}  // namespace
}  // namespace velk
