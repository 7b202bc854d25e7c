// The readers of "file.cio", the basin and stream water-quality files and the
// databases, run in the main program's order on the files the sizing pass
// has counted: both read the same line layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/reader_test_support.h"
#include "input/readers.h"
#include "model/sizing/sizing_pass.h"

namespace velk {
namespace {

TEST(InputChain, SizingPassAndReadersAgreeOnTheFiles) {
  testing::ScratchDir dir;
  testing::WorkingDirectory cwd(dir.path());
  testing::SizingInputs inputs;
  inputs.cio = testing::cio_lines();
  inputs.cio[77] = "  Septic.Dat   | septic database";
  inputs.cio[78] = "       1    | binary output";
  inputs.files["basins.bsn"] = testing::join_lines(testing::basin_lines());
  inputs.files["stream.wwq"] = "Stream water quality\n  0\n  1\n";
  inputs.files["till.dat"] = "   1   ZEROTILL\n";
  inputs.files["urban.dat"] = "  1 URHD\n    0.24\n";
  inputs.files["septic.dat"] = "t1\nt2\nt3\nt4\n  2 GCON\n     0.227\n\n";
  inputs.write(dir);

  auto s = std::make_unique<ModelState>();
  count_model_dimensions(*s);
  allocate_model_arrays(*s);
  read_master_control_file(*s);
  read_basin_parameters(*s);
  read_stream_quality_parameters(*s);
  read_plant_database(*s);
  read_tillage_database(*s);
  read_pesticide_database(*s);
  read_fertilizer_database(*s);
  read_urban_land_type_database(*s);
  read_septic_database(*s);

  EXPECT_EQ(s->run_control.septic_db_file_name.str(), "septic.dat   ");
  EXPECT_EQ(s->run_control.binary_output, 1);
  EXPECT_EQ(s->model_dimensions.septic_db_dim, 2);
  EXPECT_EQ(s->septic_db_record.effluent_flow_per_capita(2), 0.227);
  EXPECT_EQ(s->stream_quality_parameters.algal_growth_option, 1);
  EXPECT_EQ(s->tillage_db_record.name(1).str(), "ZEROTILL");
  EXPECT_EQ(s->urban_db_record.curb_length_density(1), 0.24);
  EXPECT_EQ(s->plant_db_record.CPNM(1).str(), "AGRL");
  EXPECT_EQ(s->run_control.printed_hru_count, s->model_dimensions.hru_dim);
  // Every input unit of these readers is closed again; the routing
  // configuration and the land-use schedule wait for their readers.
  for (int unit = 101; unit <= 109; ++unit) {
    EXPECT_EQ(s->units.is_open(unit), unit == 102) << unit;
  }
  EXPECT_TRUE(s->units.is_open(122));
  EXPECT_TRUE(s->units.is_open(33333));
  s->units.close_all();
}

}  // namespace
}  // namespace velk
