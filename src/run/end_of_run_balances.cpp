// The watershed, pond and reservoir budgets computed at the end of a run.

#include <vector>

#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "model/table/table.h"
#include "run/setup.h"
#include "run/setup_stages.h"

namespace velk {

namespace {

// Smallest budget area (ha) for which a budget is formed.
const double min_budget_area_ha = single(0.0001f);

// Sums the ponds' closing water and sediment over the HRUs and closes the budget against the run
// totals. The opening values in watershed_sums are overwritten with the balance errors.
void compute_pond_budget(ModelState& s) {
  auto& w = s.watershed_sums;
  // The area is a divisor later on. When it is too small the opening values stay as they are.
  if (!(w.pond_budget_area_ha > min_budget_area_ha)) return;
  const auto& h = s.hru_state;
  double end_volume = 0;
  double end_sediment = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    end_volume += h.pond_volume_m3(j);
    // Concentration is in t/m3, so volume times concentration gives tonnes.
    end_sediment += h.pond_volume_m3(j) * h.pond_sediment_concentration(j);
  }
  const auto& run = w.run;
  compute_budget_balance_errors(
      run(watershed_vars::pond_evap), run(watershed_vars::pond_seep),
      run(watershed_vars::pond_precip), run(watershed_vars::pond_inflow),
      run(watershed_vars::pond_outflow), w.initial_pond_volume, w.initial_pond_sediment,
      run(watershed_vars::pond_sed_in), run(watershed_vars::pond_sed_out),
      run(watershed_vars::pond_sed_other), end_volume, end_sediment, w.pond_budget_area_ha);
}

// Budget over the reservoirs that the reservoir commands name, each once.
void compute_reservoir_budget(ModelState& s) {
  auto& w = s.watershed_sums;
  if (!(w.reservoir_budget_area_ha > min_budget_area_ha)) return;
  const auto& res = s.reservoir_state;
  const auto& out = s.reservoir_output_sums.run;
  const auto& cmd = s.routing_command;
  // One element more than there are reservoirs, so that the 1-based reservoir number indexes it
  // directly.
  std::vector<bool> counted(static_cast<std::size_t>(res.volume_m3.extent(0)) + 1, false);
  double end_volume = 0;
  double end_sediment = 0;
  double evaporation = 0;
  double seepage = 0;
  double precipitation = 0;
  double inflow = 0;
  double outflow = 0;
  double sediment_in = 0;
  double sediment_out = 0;
  for (std::int32_t k = 1; k <= s.model_dimensions.hydrograph_slot_dim; ++k) {
    if (cmd.icode(k) != command_code::reservoir) continue;
    const std::int32_t r = cmd.inum1(k);
    // This range-checked read comes before the unchecked index into counted, so a bad reservoir
    // number is stopped here.
    const double volume = res.volume_m3.at(r);
    // Several commands may name the same reservoir; adding it twice would double its volumes and
    // flows.
    if (counted[static_cast<std::size_t>(r)]) continue;
    counted[static_cast<std::size_t>(r)] = true;
    end_volume += volume;
    end_sediment += volume * res.sediment_t_m3(r);
    sediment_in += out(reservoir_output_vars::sed_in_t, r);
    sediment_out += out(reservoir_output_vars::sed_out_t, r);
    evaporation += out(reservoir_output_vars::evap_m3, r);
    seepage += out(reservoir_output_vars::seepage_m3, r);
    precipitation += out(reservoir_output_vars::precip_m3, r);
    inflow += out(reservoir_output_vars::inflow_m3, r);
    outflow += out(reservoir_output_vars::outflow_m3, r);
  }
  compute_budget_balance_errors(evaporation, seepage, precipitation, inflow, outflow,
                                w.initial_reservoir_volume, w.initial_reservoir_sediment,
                                sediment_in, sediment_out, 0, end_volume, end_sediment,
                                w.reservoir_budget_area_ha);
}

}  // namespace

void compute_watershed_water_balance(ModelState& s, double final_snow, double irrigation) {
  auto& w = s.watershed_sums;
  const auto& run = w.run;
  // The field goes in as opening soil water and comes out as the balance error in mm. Opening snow
  // 10, soil 100 and precipitation 800 make 910; if closing storage and losses total 915 and
  // tloss_mm is 5, the result is 0.
  w.initial_soil_water =
      w.initial_snow_water + w.initial_soil_water + run(watershed_vars::precip_mm) -
      (final_snow + run(watershed_vars::surq_mm) + run(watershed_vars::latq_mm) +
       run(watershed_vars::et_mm) + run(watershed_vars::perc_mm) + w.daily(watershed_vars::sw_mm)) +
      run(watershed_vars::tloss_mm) + irrigation;
}

// start_volume and start_sediment are both input and output: the opening stocks are replaced by
// what the budget leaves unexplained, so a second call on the same fields would give nonsense.
void compute_budget_balance_errors(double evaporation, double seepage, double precipitation,
                                   double inflow, double outflow, double& start_volume,
                                   double& start_sediment, double sediment_in, double sediment_out,
                                   double other_sediment_loss, double end_volume,
                                   double end_sediment, double area_ha) {
  // One mm over one hectare is 10 m3, hence the factor 0.1: an excess of 500 m3 over 25 ha becomes
  // 2 mm.
  start_volume =
      (start_volume - (evaporation + seepage) + inflow + precipitation - (outflow + end_volume)) *
      single(0.1f) / area_ha;
  // The result is in t/ha: 30 t in plus 10 t at the start, less 38 t out, lost or left, is 2 t, or
  // 0.5 t/ha over 4 ha.
  start_sediment =
      (sediment_in + start_sediment - (sediment_out + other_sediment_loss + end_sediment)) /
      area_ha;
}

void compute_end_of_run_balances(ModelState& s) {
  const auto& h = s.hru_state;
  double irrigation = 0;
  double final_snow = 0;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    if (h.irrsc(j) > 0) {
      // Weighting by area fraction turns HRU depths into a watershed mean: 40 mm on a quarter of
      // the watershed adds 10 mm.
      irrigation += s.hru_output_sums.irrigation_run_mm(j) * h.watershed_fraction(j);
    }
    final_snow += h.SNO(j) * h.watershed_fraction(j);
  }
  compute_watershed_water_balance(s, final_snow, irrigation);
  compute_pond_budget(s);
  compute_reservoir_budget(s);
}

}  // namespace velk
