#include "model/state/hru_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>

#include "model/state/model_state.h"

namespace velk {
namespace {

TEST(HruDay, EveryValueIsADeclaredRealClearedBeforeEachHruDay) {
  ModelState s;
  std::set<std::string> names;
  for (const FieldBase* f : s.hru_day.fields.fields()) {
    names.insert(std::string(f->name()));
    EXPECT_TRUE(f->is_scalar()) << f->full_name();
    EXPECT_EQ(f->kind(), ElementKind::real) << f->full_name();
    EXPECT_EQ(f->lifecycle(), Lifecycle::hru_day) << f->full_name();
    EXPECT_EQ(s.find_field(f->full_name()), f);
  }
  EXPECT_EQ(names.size(), 104u);
  for (const char* name : {"et_mm", "snofall_mm", "usle_t_ha", "layer_percolation_mm", "yld",
                           "bactlp_percolated", "wetsep_m3", "sol_ram1"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  // Two values have a second name.
  EXPECT_EQ(&s.hru_day.impervious_depth_today, &s.hru_day.water_table_height_mm);
  EXPECT_EQ(&s.hru_day.n_uptake_shortfall, &s.hru_day.plant_n_demand_kg_ha);
}

TEST(HruDay, ClearingSetsEveryValueToZeroAtOnce) {
  ModelState s;
  for (FieldBase* f : s.hru_day.fields.fields()) {
    visit_numeric(*f, [](auto& value) { value.fill(2.5); });
  }
  // Every value lies inside the one block that the clear fills.
  const auto* first = reinterpret_cast<const char*>(static_cast<hru_day_values*>(&s.hru_day));
  for (FieldBase* f : s.hru_day.fields.fields()) {
    visit_numeric(*f, [&](auto& value) {
      const auto* at = reinterpret_cast<const char*>(value.data());
      EXPECT_TRUE(at >= first && at < first + sizeof(hru_day_values)) << f->full_name();
    });
  }
  EXPECT_EQ(s.hru_day.et_mm, 2.5);
  // The bytes just past the block belong to the record's field list: the
  // clear leaves them as they are.
  std::array<unsigned char, 16> after{};
  std::memcpy(after.data(), first + sizeof(hru_day_values), after.size());
  clear_hru_day(s);
  for (const FieldBase* f : s.hru_day.fields.fields()) {
    visit_numeric(*f, [&](const auto& value) { EXPECT_EQ(*value.data(), 0) << f->full_name(); });
  }
  // Zero bits in every byte: positive zeros.
  const auto* values = reinterpret_cast<const unsigned char*>(first);
  EXPECT_TRUE(
      std::all_of(values, values + sizeof(hru_day_values), [](unsigned char b) { return b == 0; }));
  EXPECT_EQ(std::memcmp(after.data(), first + sizeof(hru_day_values), after.size()), 0);
  EXPECT_EQ(s.hru_day.fields.fields().size(), 104u);
}

}  // namespace
}  // namespace velk
