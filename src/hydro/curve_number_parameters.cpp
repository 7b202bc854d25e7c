/*
 * Turns one average-moisture curve number into the HRU's full set of retention values and stores
 * them in the model state. The check comes first, so a refused number changes nothing.
 */
#include "hydro/curve_number_parameters.h"

#include <string>

#include "core/numeric.h"
#include "model/rules/hru_rules.h"
#include "model/state/model_state.h"

namespace velk {

void set_curve_number_parameters(ModelState& s, double cn2, std::int32_t hru) {
  if (cn2 >= 100) {
    s.input_sources.refuse(curve_number_source, hru,
                           "HRU " + std::to_string(hru) + ": curve number " + std::to_string(cn2) +
                               " must be below 100");
  }
  auto& h = s.hru_state;
  // Read before CN1 is overwritten below, because the retention update needs the old value.
  const double old_cn1 = h.CN1(hru);
  const CurveNumbers cn = curve_numbers_from_cn2(cn2);
  h.CN2(hru) = cn2;
  h.CN1(hru) = cn.cn1;
  h.CN3(hru) = cn.cn3;
  h.max_retention_mm(hru) = cn.max_retention_mm;
  const SCurve curve =
      fit_s_curve_coefficients({.x = h.ProfileAWC(hru), .y = cn.curve_y_field_capacity},
                               {.x = h.profile_saturation_mm(hru), .y = cn.curve_y_saturation});
  h.cn_curve_coefs(1, hru) = curve.c1;
  h.cn_curve_coefs(2, hru) = curve.c2;
  // Takes the stored retention as input and replaces it, so calling this twice is not the same as
  // calling it once.
  h.retention_mm(hru) = retention_after_new_curve_number(
      s.simulation_clock.year_index != 0, cn.max_retention_mm, h.retention_mm(hru), old_cn1);
}

}  // namespace velk
