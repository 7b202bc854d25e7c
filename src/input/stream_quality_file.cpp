// The stream water-quality file: constants of the in-stream algae, nutrient
// and oxygen kinetics, each replaced by its default when 0 or less.
#include <string>

#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "input/readers.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

struct RealWithDefault {
  double* value;
  double fallback;
};

}  // namespace

void read_stream_quality_parameters(ModelState& s) {
  stream_quality_parameters& q = s.stream_quality_parameters;
  InputFile& file = s.units.input(stream_quality_unit);

  const RealWithDefault reals[] = {
      {&q.chla_to_algae_ratio, 50.0},
      {&q.algal_n_fraction, single(0.08f)},
      {&q.algal_p_fraction, single(0.015f)},
      {&q.o2_production_per_algal_growth, single(1.6f)},
      {&q.o2_uptake_per_algal_respiration, 2.0},
      {&q.o2_uptake_per_nh3_oxidation, 3.5},
      {&q.o2_per_no2_oxidized, single(1.07f)},
      {&q.algal_max_growth_rate, 2.0},
      {&q.algal_respiration_rate, 2.5},
      {&q.photosynthetic_light_fraction, single(0.3f)},
      {&q.light_half_saturation, 0.75},
      {&q.n_half_saturation, single(0.02f)},
      {&q.p_half_saturation, single(0.025f)},
      {&q.light_extinction_nonalgal, 1.0},
      {&q.light_extinction_linear, single(0.03f)},
      {&q.light_extinction_nonlinear, single(0.054f)},
      {&q.algal_n_preference, 0.5},
      {&q.subbasin_chla_coef, 40.0},
  };

  // Every read accepts the end of the file; the values not read stay 0.
  std::string title;
  if (file.read_line(title) &&
      file.try_read_list({q.light_averaging_option}) != ReadStatus::end_of_file &&
      file.try_read_list({q.algal_growth_option}) != ReadStatus::end_of_file) {
    for (const RealWithDefault& r : reals) {
      if (file.try_read_list({*r.value}) == ReadStatus::end_of_file) break;
    }
  }

  if (q.algal_growth_option <= 0) q.algal_growth_option = 2;
  for (const RealWithDefault& r : reals) {
    if (*r.value <= 0) *r.value = r.fallback;
  }
  // Held per MJ/(m2 h); the factor is the one the kinetics were fitted with.
  q.light_half_saturation *= 0.06000000284984708;
  if (s.basin_parameters.rainfall_runoff_routing_option > 0) {
    q.algal_max_growth_rate *= 0.041666666666666664;
    q.algal_respiration_rate *= 0.041666666666666664;
  }
  s.units.close(stream_quality_unit);
}

}  // namespace velk
