#include "input/subbasin_readers.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace velk {
namespace {

using testing::layer_row;
using testing::lj;
using testing::rj;

// A soil file with the given depth fields; every other layer row holds
// `value_rows` (rows 9 to 18 in order), then the optional rows.
std::vector<std::string> soil_lines(const std::vector<std::string>& depths,
                                    const std::vector<std::vector<std::string>>& rows,
                                    const std::string& group = "B") {
  std::vector<std::string> lines = {
      "soil title",
      lj(" Soil Name:", 12) + "TESTSOIL",
      lj(" Soil Hydrologic Group:", 24) + group,
      lj(" Maximum rooting depth(m) :", 28) + rj("1500.00", 12),
      lj(" Porosity fraction from which anions are excluded:", 51) + rj("0.000", 5),
      lj(" Crack volume potential of soil:", 33) + rj("0.200", 5),
      " Texture 1                :",
      layer_row(depths)};
  for (const auto& row : rows) lines.push_back(layer_row(row));
  return lines;
}

class SoilFile : public testing::InputFixture {
 protected:
  void read(const std::vector<std::string>& lines) {
    open(107, "hru1.sol", lines);
    read_soil_file(*s);
  }
  double depth(int layer) const { return s->hru_layer_state.depth_mm(layer, 1); }
};

const std::vector<std::vector<std::string>> two_layer_rows = {
    {"1.40", "2.40"},   // bulk density
    {"0.00", "0.90"},   // available water capacity
    {"0.00", "12.00"},  // conductivity
    {"0.00", "1.10"},   // organic carbon
    {"20.00", "30.00"}, {"40.00", "40.00"}, {"40.00", "30.00"}, {"99.00", "5.00"},  // rock
    {"0.05"},                                                                       // albedo
    {"0.30"},                                                                       // USLE K
};

TEST_F(SoilFile, TopLayerInsertedAndLayerDefaults) {
  s->basin_parameters.anion_exclusion_fraction = 0.5;
  read(soil_lines({"300.00", "1000.00"}, two_layer_rows));
  const hru_state& hru = s->hru_state;
  const hru_layer_state& l = s->hru_layer_state;
  EXPECT_EQ(hru.SoilName(1).trimmed(), "TESTSOIL");
  EXPECT_EQ(hru.Hydgrp(1).trimmed(), "B");
  EXPECT_DOUBLE_EQ(hru.MaxRtDpth(1), 1500);
  EXPECT_DOUBLE_EQ(hru.crack_volume_potential(1), 0.2);
  ASSERT_EQ(hru.layer_count(1), 3);
  EXPECT_DOUBLE_EQ(depth(1), 10);
  EXPECT_DOUBLE_EQ(depth(2), 300);
  EXPECT_DOUBLE_EQ(depth(3), 1000);
  // The new top layer is a copy of the first layer read.
  for (int layer : {1, 2}) {
    EXPECT_DOUBLE_EQ(l.bulk_density(layer, 1), 1.4);
    EXPECT_DOUBLE_EQ(l.available_water_capacity(layer, 1), single(0.01f));
    EXPECT_DOUBLE_EQ(l.ksat_mm_h(layer, 1), 20);  // group B
    EXPECT_DOUBLE_EQ(l.organic_carbon_pct(layer, 1), single(0.10f));
    EXPECT_DOUBLE_EQ(l.rock_pct(layer, 1), 98);
  }
  EXPECT_DOUBLE_EQ(l.bulk_density(3, 1), 2.0);
  EXPECT_DOUBLE_EQ(l.available_water_capacity(3, 1), single(0.80f));
  EXPECT_DOUBLE_EQ(l.organic_n_pct(3, 1), 1.1 / 11);
  EXPECT_DOUBLE_EQ(hru.Albedo(1), single(0.1f));
  EXPECT_DOUBLE_EQ(hru.USLE_K(1), 0.3);
  EXPECT_DOUBLE_EQ(hru.anion_exclusion_fraction(1), 0.5);
  // The file ends after row 11: rows 13 and 14 take their defaults in every layer.
  for (int layer = 1; layer <= 3; ++layer) {
    EXPECT_DOUBLE_EQ(l.soil_row13_value(layer, 1), 6.5);
    EXPECT_DOUBLE_EQ(l.soil_row14_p_input(layer, 1), single(2.8f));
    EXPECT_DOUBLE_EQ(l.soil_row12_value(layer, 1), 0);
  }
}

TEST_F(SoilFile, OptionalRowsAndLowerCaseGroup) {
  std::vector<std::vector<std::string>> rows = two_layer_rows;
  rows.push_back({"3.00", "bad"});  // row 12: the faulty field keeps 0
  rows.push_back({"", "7.00"});     // row 13; row 14 is missing
  read(soil_lines({"300.00", "1000.00"}, rows, "b"));
  const hru_layer_state& l = s->hru_layer_state;
  ASSERT_EQ(s->hru_state.layer_count(1), 3);
  const double row12[] = {3.0, 3.0, 0};
  const double row13[] = {6.5, 6.5, 7.0};
  const double ksat[] = {10, 10, 12};  // a group other than "A" to "D"
  for (int layer = 1; layer <= 3; ++layer) {
    EXPECT_DOUBLE_EQ(l.soil_row12_value(layer, 1), row12[layer - 1]) << layer;
    EXPECT_DOUBLE_EQ(l.soil_row13_value(layer, 1), row13[layer - 1]) << layer;
    EXPECT_DOUBLE_EQ(l.soil_row14_p_input(layer, 1), single(2.8f)) << layer;
    EXPECT_DOUBLE_EQ(l.ksat_mm_h(layer, 1), ksat[layer - 1]) << layer;
  }
}

TEST_F(SoilFile, LayerCountStopsAtTheFirstDepthNotBelowTheOneBefore) {
  struct Case {
    std::vector<std::string> depths;
    int layers;
  };
  for (const Case& c : std::vector<Case>{
           {{"10.10", "300.00", "300.00", "500.00"}, 2}, {{"10.20", "300.00"}, 3}, {{}, 10}}) {
    read(soil_lines(c.depths, two_layer_rows));
    EXPECT_EQ(s->hru_state.layer_count(1), c.layers) << c.depths.size();
  }
}

TEST_F(SoilFile, SepticBiozoneBoundaries) {
  struct Case {
    std::vector<std::string> depths;
    double biozone_depth, thickness;
    std::vector<double> expected_depths;
    int septic_layer;
    double stored_depth;
  };
  const std::vector<Case> cases = {
      // Split a layer at 200 and at 250 mm.
      {{"10.00", "400.00", "1000.00"}, 200, 50, {10, 200, 250, 400, 1000}, 3, 200},
      // Boundaries within 10 mm of existing ones move them.
      {{"10.00", "205.00", "1000.00"}, 200, 52, {10, 200, 252, 1000}, 3, 200},
      // A biozone below the profile moves up to end at its bottom.
      {{"10.00", "300.00"}, 500, 50, {10, 250, 300}, 3, 250},
      // In a profile only 40 mm deep the biozone starts at the bottom, which deepens.
      {{"10.00", "40.00"}, 500, 50, {10, 40, 90}, 3, 40},
  };
  for (const Case& c : cases) {
    s->hru_state.septic_status(1) = 1;
    s->hru_state.septic_biozone_depth_mm(1) = c.biozone_depth;
    s->hru_state.septic_biozone_thickness_mm(1) = c.thickness;
    read(soil_lines(c.depths, two_layer_rows));
    ASSERT_EQ(s->hru_state.layer_count(1), static_cast<int>(c.expected_depths.size()));
    for (std::size_t k = 0; k < c.expected_depths.size(); ++k) {
      EXPECT_DOUBLE_EQ(depth(static_cast<int>(k) + 1), c.expected_depths[k]) << k;
    }
    EXPECT_EQ(s->hru_state.septic_layer(1), c.septic_layer);
    EXPECT_DOUBLE_EQ(s->hru_state.septic_biozone_depth_mm(1), c.stored_depth);
  }
}

TEST_F(SoilFile, BoundaryThatWouldLeaveAnEmptyLayerIsRefused) {
  // Layers end at 10, 100 and 105 mm: a boundary requested at 108 mm lies
  // within 10 mm of 100 but below the next boundary.
  read(soil_lines({"10.00", "100.00", "105.00"}, two_layer_rows));
  s->units.open_input(107, "hru1.sol");
  const FileLayerError e = error_of([&] { insert_soil_layer_boundary(*s, 108); });
  EXPECT_EQ(e.file(), "hru1.sol");
  EXPECT_NE(e.what_expected().find("zero or negative thickness"), std::string::npos);
  // Above the 10 mm top layer.
  const FileLayerError top = error_of([&] { insert_soil_layer_boundary(*s, 5); });
  EXPECT_NE(top.what_expected().find("zero or negative thickness"), std::string::npos);
  // Below the profile nothing changes.
  EXPECT_EQ(insert_soil_layer_boundary(*s, 400), 4);
  EXPECT_EQ(s->hru_state.layer_count(1), 3);
}

TEST_F(SoilFile, TextInANumericFieldIsAnError) {
  std::vector<std::vector<std::string>> rows = two_layer_rows;
  rows[2] = {"fast", "12.00"};
  const FileLayerError e = error_of([&] { read(soil_lines({"300.00", "1000.00"}, rows)); });
  EXPECT_EQ(e.file(), "hru1.sol");
  EXPECT_EQ(e.line(), 11);
}

TEST_F(SoilFile, ConductivityFromClay) {
  for (const auto& [clay, expected] :
       std::vector<std::pair<double, double>>{{100, 1.0}, {0, 13.01}, {30, 6.06}}) {
    double ksat = 0;
    estimate_conductivity_from_clay(clay, ksat);
    EXPECT_NEAR(ksat, expected, 0.01) << clay;
  }
}

}  // namespace
}  // namespace velk
