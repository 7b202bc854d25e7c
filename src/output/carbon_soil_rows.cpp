/*
 * Writes one day's soil carbon output for a single HRU: a row per soil layer to the profile file
 * and one summary row to the daily file. One pass over the layers writes the profile rows and
 * builds the column totals, which the summary row then joins with HRU fluxes and the water
 * profile. That water profile regroups the layers into fixed depth intervals by the length each
 * layer shares with them. Either file may be absent, and the other is still written.
 */
#include "output/carbon_soil_rows.h"

#include <vector>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "output/row_support.h"

namespace velk {

namespace {

// The soil carbon files follow the first HRU.
constexpr std::int32_t followed_hru = 1;
// The top layer counts this thick for its soil mass, mm.
constexpr double top_layer_thickness_mm = 10;

// A running total kept in single precision: each addition is made in double
// precision and rounded back.
void add_single(float& total, double value) {
  // Rounding after every addition makes the total depend on layer order and drop small terms:
  // 16777216 plus 1 stays 16777216.
  total = static_cast<float>(static_cast<double>(total) + value);
}

}  // namespace

// Length shared by a layer (top to bottom) and an interval (from to to), with the layer inside it,
// crossing its lower end, crossing its upper end or spanning it. A layer from 150 to 400 against
// 100 to 300 takes the second case and gives 150; layers that only touch the interval give 0.
double interval_overlap_mm(double top, double bottom, double from, double to) {
  if (top >= from && bottom <= to) return bottom - top;
  if (top >= from && top < to) return to - top;
  if (top < from && bottom > from && bottom <= to) return bottom - from;
  if (top < from && bottom > to) return to - from;
  return 0;
}

// Slot 0 describes the top layer alone, and slot k + 1 the interval between depth bounds k and k +
// 1. An HRU without layers gets the result as constructed.
SoilWaterProfile soil_water_profile(const ModelState& s, std::int32_t j) {
  const hru_layer_state& L = s.hru_layer_state;
  const std::int32_t layers = s.hru_state.layer_count(j);
  SoilWaterProfile out;
  if (layers < 1) return out;
  // The wilting point water is added to sol_ul here and to sol_st below, so both sides of the
  // filled ratio count from the same zero.
  const auto saturation = [&](std::int32_t l) { return L.wilting_point_mm(l, j) + L.sol_ul(l, j); };
  out.soil_water[0] = L.sol_st(1, j) + L.wilting_point_mm(1, j);
  // A layer without room for water (saturation 0) adds no porosity share.
  if (saturation(1) > 0) out.wfsc[0] = out.soil_water[0] * L.porosity(1, j) / saturation(1);
  for (int k = 0; k + 1 < static_cast<int>(profile_depth_bounds.size()); ++k) {
    const double from = profile_depth_bounds[k];
    const double to = profile_depth_bounds[k + 1];
    double water = 0, filled = 0, length = 0;
    // Starts at layer 2 because layer 1 already has its own slot, and because the top of a layer
    // is the depth of the one above.
    for (std::int32_t l = 2; l <= layers; ++l) {
      const double top = L.depth_mm(l - 1, j);
      const double bottom = L.depth_mm(l, j);
      const double thickness = bottom - top;
      const double overlap = interval_overlap_mm(top, bottom, from, to);
      if (overlap <= 0 || thickness <= 0) continue;
      const double w = L.sol_st(l, j) + L.wilting_point_mm(l, j);
      // The layer's share of water inside the interval, weighted by the overlap. A 200 mm layer
      // holding 60 mm with 100 mm inside adds 60 * 100 * 0.5 = 3000, which the division by a
      // length of 100 turns into 30 mm.
      water += w * overlap * (overlap / thickness);
      // No thickness share is needed here, since water over saturation is already a ratio.
      if (saturation(l) > 0) filled += w * overlap * L.porosity(l, j) / saturation(l);
      length += overlap;
    }
    // An interval below the deepest layer has length 0; skipping it avoids 0 / 0 and leaves its
    // slots as constructed.
    if (length > 0) {
      out.soil_water[k + 1] = water / length;
      out.wfsc[k + 1] = filled / length;
    }
  }
  return out;
}

void write_carbon_soil_rows(ModelState& s) {
  OutputFile* profile = result_file(s.units, carbon_model2_profile_unit);
  OutputFile* daily = result_file(s.units, carbon_model2_daily_unit);
  if (profile == nullptr && daily == nullptr) return;
  // Four integers, then 21 reals: the values of the layer row below must keep this order and
  // number.
  static const Form layer_row("(I4,I4,I2,I8,21F16.3)");
  static const Form summary_row("(I4,I4,I8,48F16.3)");
  const std::int32_t j = followed_hru;
  const hru_state& h = s.hru_state;
  const hru_layer_state& L = s.hru_layer_state;
  const std::int32_t year = s.simulation_clock.calendar_year;
  const std::int32_t day = s.simulation_clock.day;
  const std::int32_t layers = h.layer_count(j);

  float tot_mass = 0, tot_cmass = 0, tot_nmass = 0, tot_LSC = 0, tot_LMC = 0, tot_HSC = 0,
        tot_HPC = 0, tot_BMC = 0, tot_no3_nh3 = 0;
  for (std::int32_t l = 1; l <= layers; ++l) {
    // The top layer is handled apart, which also keeps depth_mm from being read at layer 0.
    const double thickness =
        l == 1 ? top_layer_thickness_mm : L.depth_mm(l, j) - L.depth_mm(l - 1, j);
    // Rock is taken out as a percentage: 10 mm at density 1.5 with 20 percent rock gives 10 *
    // 10000 * 1.5 * 0.8 = 120000.
    const float sol_mass = static_cast<float>(thickness * 10000 * L.bulk_density(l, j) *
                                              (1 - 0.01 * L.rock_pct(l, j)));
    const float sol_cmass = static_cast<float>(L.sol_LMC(l, j) + L.sol_LSC(l, j) + L.sol_HPC(l, j) +
                                               L.sol_HSC(l, j) + L.sol_BMC(l, j));
    const float sol_nmass = static_cast<float>(L.sol_LMN(l, j) + L.sol_LSN(l, j) + L.sol_HPN(l, j) +
                                               L.sol_HSN(l, j) + L.sol_BMN(l, j));
    if (profile != nullptr) {
      profile->write(layer_row, {year,
                                 day,
                                 l,
                                 j,
                                 sol_mass,
                                 sol_cmass,
                                 sol_nmass,
                                 L.sol_LS(l, j),
                                 L.sol_LM(l, j),
                                 L.sol_LSC(l, j),
                                 L.sol_LMC(l, j),
                                 L.sol_HSC(l, j),
                                 L.sol_HPC(l, j),
                                 L.sol_BMC(l, j),
                                 L.sol_LSN(l, j),
                                 L.sol_LMN(l, j),
                                 L.sol_HPN(l, j),
                                 L.sol_HSN(l, j),
                                 L.sol_BMN(l, j),
                                 L.sol_no3(l, j),
                                 L.sol_fop(l, j),
                                 L.sol_orgp(l, j),
                                 L.active_mineral_p(l, j),
                                 L.stable_mineral_p(l, j),
                                 L.solution_p(l, j)});
    }
    add_single(tot_mass, sol_mass);
    add_single(tot_cmass, sol_cmass);
    add_single(tot_nmass, sol_nmass);
    add_single(tot_LSC, L.sol_LSC(l, j));
    add_single(tot_LMC, L.sol_LMC(l, j));
    add_single(tot_HSC, L.sol_HSC(l, j));
    add_single(tot_HPC, L.sol_HPC(l, j));
    add_single(tot_BMC, L.sol_BMC(l, j));
    // Nitrate and ammonium together, whereas the profile row shows sol_no3 alone.
    add_single(tot_no3_nh3, L.sol_no3(l, j) + L.nh4_kg_ha(l, j));
  }
  // The profile rows are already out by now; what follows serves the summary row only.
  if (daily == nullptr) return;

  const SoilWaterProfile water = soil_water_profile(s, j);
  const double biomass_carbon = h.bio_ms(j) * single(0.42f);
  // Reused from day to day: the row is formed without allocating.
  thread_local std::vector<FormValue> row;
  // Clearing drops the previous call's values but keeps the capacity; without it the row would
  // grow with each call.
  row.clear();
  for (FormValue v : {FormValue(year), FormValue(day), FormValue(j)}) row.push_back(v);
  for (double v : {h.rsdc(j), h.sedc(j), h.percc(j), h.latc(j), h.emitc(j), h.grainc(j),
                   h.surfq_c(j), h.stoverc(j), h.NPPC(j), h.foc(j), h.rspc(j)}) {
    row.emplace_back(v);
  }
  for (float v : {tot_mass, tot_cmass, tot_nmass, tot_LSC, tot_LMC, tot_HSC, tot_HPC, tot_BMC}) {
    row.emplace_back(v);
  }
  // The cast is needed because a braced list in a range loop must hold a single type, and the
  // other values are double.
  for (double v : {biomass_carbon, h.rwtf(j), static_cast<double>(tot_no3_nh3),
                   s.hru_day.dnit_kg_ha, s.hru_day.et_mm, h.Tillfactor(j)}) {
    row.emplace_back(v);
  }
  // All water slots come first, then all wfsc slots, not in pairs per depth.
  for (double v : water.soil_water) row.emplace_back(v);
  for (double v : water.wfsc) row.emplace_back(v);
  daily->write(summary_row, row);
}

}  // namespace velk
