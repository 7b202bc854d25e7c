#include "output/reservoir_pesticide_rows.h"

#include "model/model_state.h"
#include "model/output_vars.h"

namespace velk {

void write_pesticide_daily_rows(ModelState&) {
  // Does nothing yet.
}

void write_pesticide_monthly_rows(ModelState&) {
  // Does nothing yet.
}

void write_pesticide_annual_rows(ModelState&) {
  // Does nothing yet.
}

void write_reservoir_monthly_rows(ModelState&) {
  // Does nothing yet.
}

void average_reservoir_annual_sums(ModelState& s) {
  namespace v = reservoir_output_vars;
  static constexpr int averaged[] = {v::flow_in_cms,   v::flow_out_cms,  v::sed_conc_ppm,
                                     v::pstcncw_mg_m3, v::pstcncb_mg_m3, v::res_orgp_ppm,
                                     v::res_minp_ppm,  v::res_orgn_ppm,  v::res_no3_ppm,
                                     v::res_no2_ppm,   v::res_nh3_ppm};
  // A closed year holds at least one day; the guard keeps a zero off the sums.
  const std::int32_t days = s.simulation_clock.period_days;
  if (days < 1) return;
  auto& annual = s.reservoir_output_sums.annual;
  for (std::int32_t j = 1; j <= s.model_dimensions.reservoir_command_count; ++j) {
    for (int e : averaged) annual(e, j) /= days;
  }
}

void write_reservoir_annual_rows(ModelState&) {
  // Does nothing yet.
}

void write_channel_degradation_year_lines(ModelState&) {
  // Does nothing yet.
}

}  // namespace velk
