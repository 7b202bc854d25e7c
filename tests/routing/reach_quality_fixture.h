// A reach routed by the route command for the in-stream quality tests: a
// trapezoidal channel without losses (no evaporation, seepage or bank
// storage), so the water of each day is the outflow plus the storage after.
#pragma once

#include "core/single.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "model/state/routing_command.h"
#include "routing_test_support.h"

namespace velk::testing {

class ReachQualityTest : public RoutingTest {
 protected:
  explicit ReachQualityTest(SmallDimensions d = {.steps_per_day = 0, .command_lines = 4})
      : RoutingTest(d) {
    reach_state& rs = s.reach_state;
    channel_geometry& g = s.channel_geometry;
    rs.main_channel_depth_m(1) = 1;
    g.width_m(2, 1) = 10;
    rs.main_channel_side_slope(1) = 2;
    rs.hydraulic_table(6, 1) = 6;
    rs.hydraulic_table(1, 1) = 8;
    g.manning_n(2, 1) = 0.05;
    g.slope(2, 1) = 0.001;
    rs.main_channel_length_km(1) = 5;
    rs.salt_passthrough(1) = 1;
    rs.sediment_equation(1) = -1;  // no channel sediment routing
    s.subbasin_state.first_hru(1) = 1;
    s.subbasin_state.hru_count(1) = 1;
    // Winter water temperature equals the air temperature of the first HRU.
    rs.water_temp_winter_slope(1) = 1;
    s.hru_state.TMP_AV(1) = 15;
    s.hru_state.day_length_h(1) = 12;
    s.hru_state.SOLAR(1) = 20;
    stream_quality_parameters& q = s.stream_quality_parameters;
    q.algal_growth_option = 2;
    q.chla_to_algae_ratio = 50;
    q.algal_n_fraction = 0.08;
    q.algal_p_fraction = 0.015;
    q.o2_production_per_algal_growth = 1.6;
    q.o2_uptake_per_algal_respiration = 2;
    q.o2_uptake_per_nh3_oxidation = 3.5;
    q.o2_per_no2_oxidized = 1.07;
    q.algal_max_growth_rate = 2;
    q.algal_respiration_rate = 0.1;
    q.photosynthetic_light_fraction = 0.3;
    q.light_half_saturation = 0.045;
    q.n_half_saturation = 0.02;
    q.p_half_saturation = 0.025;
    q.light_extinction_nonalgal = 1;
    q.light_extinction_linear = 0.03;
    q.light_extinction_nonlinear = 0.054;
    q.algal_n_preference = 0.5;
    current(command(command_code::route, 3, 1, 2));
  }
  double& load(int column, std::int32_t location) {
    return s.hydrograph_store.loads(column, location);
  }
};

}  // namespace velk::testing
