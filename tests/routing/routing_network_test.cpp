// A small network run through the command walk: a constant record through a
// reach, an add with a second (yearly) record, a reservoir and the two save
// commands, with the save rows worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "routing_test_support.h"
#include "run/routing_commands.h"

namespace velk {
namespace {

namespace v = routed_vars;

class RoutingNetwork : public testing::RoutingTest {
 protected:
  RoutingNetwork() {
    s.simulation_clock.calendar_year = 2001;
    s.simulation_clock.day = 5;
    s.simulation_clock.day_of_year = 5;
    // Record 1: 86400 m3 and 1 t a day; yearly record 1: 43200 m3, 0.5 t and
    // 100 persistent bacteria.
    s.point_source_record.constant_water_m3(1) = 86400;
    s.point_source_record.constant_sed_t(1) = 1;
    s.point_source_record.annual_water_m3(1, 1) = 43200;
    s.point_source_record.annual_sed_t(1, 1) = 0.5;
    s.point_source_record.annual_bactp_ct(1, 1) = 100;
    // A reach of no length: everything leaves on the day, nothing is lost.
    reach_state& rs = s.reach_state;
    rs.main_channel_depth_m(1) = 1;
    rs.hydraulic_table(6, 1) = 6;
    rs.hydraulic_table(1, 1) = 8;
    rs.main_channel_side_slope(1) = 2;
    s.channel_geometry.width_m(2, 1) = 10;
    s.channel_geometry.manning_n(2, 1) = 0.05;
    s.channel_geometry.slope(2, 1) = 0.001;
    rs.sediment_equation(1) = 0;
    // A reservoir releasing its measured 64800 m3 a day, without surface
    // area and without settling.
    reservoir_state& res = s.reservoir_state;
    res.start_year(1) = 1990;
    res.subbasin(1) = 1;
    res.outflow_method(1) = 1;
    res.volume_m3(1) = 1e6;
    res.principal_volume_m3(1) = 2e6;
    res.emergency_volume_m3(1) = 3e6;
    res.target_days(1) = 1;
    res.measured_monthly_outflow(1, 1, 1) = 64800;
    res.equilibrium_sediment_t_m3(1) = 1;
    s.units.open_output(save_file_unit(1), path("save1.dat"));
    s.units.open_output(concentration_file_unit(1), path("conc1.dat"));

    command(command_code::constant_record, 1, 1);
    command(command_code::route, 2, 1, 1);  // the reach's own inflow: sediment passes
    command(command_code::annual_record, 3, 1);
    command(command_code::add, 4, 2, 3);
    command(command_code::reservoir, 5, 1, 4);
    command(command_code::save, 5, 1);
    command(command_code::save_concentrations, 5, 1);
    command(command_code::end, 0, 0);
  }
};

std::string e11(const char* mantissa_exponent) {
  return std::string(mantissa_exponent) + " ";
}

TEST_F(RoutingNetwork, SaveAndConcentrationRowsAsWorkedByHand) {
  run_routing_commands(s);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 2), 86400);
  EXPECT_DOUBLE_EQ(load(v::silt_t, 2), 1);
  EXPECT_DOUBLE_EQ(load(v::water_m3, 4), 129600);
  EXPECT_DOUBLE_EQ(load(v::bact_p, 4), 100.0 * 43200 / 129600);
  // Reservoir: 1e6 + 129600 - 64800 m3 stay; 1.5 t mixes into them and the
  // 64800 m3 released.
  EXPECT_DOUBLE_EQ(s.reservoir_state.volume_m3(1), 1064800);
  EXPECT_DOUBLE_EQ(load(v::sediment_t, 5), 1.5 / 1129600 * 64800);
  s.units.close_all();
  const std::string zero = e11("0.00000E+00");
  std::string expected = "   5 2001    " + e11("0.64800E+05") + e11("0.86048E-01");
  for (int i = 3; i <= 13; ++i) expected += zero;
  expected += e11("0.33333E+02");
  for (int i = 15; i <= 18; ++i) expected += zero;
  expected += "        0.0\n";
  EXPECT_EQ(read_file("save1.dat"), expected);
  std::string conc = " 2001    5      0  0.750E+00  0.133E+01";
  for (int i = 3; i <= 13; ++i) conc += "  0.000E+00";
  conc += "  0.333E+02";
  for (int i = 15; i <= 19; ++i) conc += "  0.000E+00";
  EXPECT_EQ(read_file("conc1.dat"), conc + "\n");
}

TEST_F(RoutingNetwork, RunningTotalsFollowTheLinesThatTakeThem) {
  run_routing_commands(s);
  run_routing_commands(s);
  const Table<double, 2>& t = s.hydrograph_store.run_totals;
  EXPECT_DOUBLE_EQ(t(1, 1), 2 * 86400);
  EXPECT_DOUBLE_EQ(t(1, 2), 2 * 86400);
  EXPECT_DOUBLE_EQ(t(1, 4), 2 * 129600);
  EXPECT_DOUBLE_EQ(t(1, 5), 2 * 64800);
}

}  // namespace
}  // namespace velk
