// The small subbasin the landscape-unit tests share: subbasin 2 holds HRUs 3
// and 4 (HRUs 1 and 2 belong to subbasin 1, so a unit that reads HRUs or
// their shares by position alone would take the wrong ones); unit 1 (0.6 km2)
// holds 45 ha of
// HRU 3 and 15 ha of HRU 4, so 1 mm is 450 and 150 m3; unit 2 (0.5 km2) holds
// 60 % of HRU 3 and 40 % of HRU 4. Every HRU has two layers.
#pragma once

#include <cstdint>

#include "model/state/model_state.h"

namespace velk::testing {

inline void lay_out_two_unit_subbasin(ModelState& s) {
  constexpr std::int32_t subbasin = 2;
  subbasin_state& sb = s.subbasin_state;
  sb.first_hru(subbasin) = 3;
  sb.hru_count(subbasin) = 2;
  sb.area_km2(subbasin) = 1;
  landscape_unit& lu = s.landscape_unit;
  lu.area_km2(subbasin, 1) = 0.6;
  lu.hru_fraction(1, 3) = 0.75;
  lu.hru_fraction(1, 4) = 0.25;
  lu.area_km2(subbasin, 2) = 0.5;
  lu.hru_fraction(2, 3) = 0.6;
  lu.hru_fraction(2, 4) = 0.4;
  hru_state& h = s.hru_state;
  h.area_ha(3) = 60;
  h.area_ha(4) = 30;
  for (int j = 1; j <= 4; ++j) {
    h.layer_count(j) = 2;
    s.hru_layer_state.depth_mm(1, j) = 100;
    s.hru_layer_state.depth_mm(2, j) = 300;
    s.hru_layer_state.sol_ul(1, j) = 50;
    s.hru_layer_state.sol_ul(2, j) = 100;
    s.hru_layer_state.sol_st(1, j) = 20;
    s.hru_layer_state.sol_st(2, j) = 40;
  }
}

}  // namespace velk::testing
