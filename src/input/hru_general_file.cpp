// The HRU general file: the HRU's share of its subbasin, topography, canopy,
// pothole, water-quality caps, carbon-model coefficients and per-HRU nutrient
// coefficients, with their defaults, the HRU area, the USLE slope factor and
// the pothole start values.
#include <algorithm>

#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/hru_nutrient_rules.h"
#include "model/rules/hru_rules.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Lines 9 to 53, each read while the file lasts; false once it has ended.
class TolerantReader {
 public:
  explicit TolerantReader(InputFile& file) : file_(file) {}
  template <class T>
  void value(T& item) {
    // Once the end has been met, later items are not touched and keep the value they had before
    // the call. The reader can therefore name every line in order without testing for the end
    // itself.
    if (ended_) return;
    ended_ = !read_value_or_end(file_, item);
  }
  void text() {
    // A text line has to be consumed like a value line, or each value after it would be taken from
    // the wrong line.
    if (!ended_) ended_ = !skip_line_or_end(file_);
  }

 private:
  InputFile& file_;
  bool ended_ = false;
};

}  // namespace

// Works in three stages whose order matters: read the lines, complete the raw values with defaults
// and bounds, then derive area, slope factor and pothole masses from the completed values.
// Deriving earlier would use raw slopes, lengths and fractions.
void read_hru_general_file(ModelState& s) {
  InputFile& file = s.units.input(hru_general_unit);
  const std::int32_t h = s.current_objects.hru;
  // Despite its source in the clock, i serves here as the subbasin index for the area below, so
  // that field must hold the subbasin number while this runs.
  const std::int32_t i = s.simulation_clock.day;
  hru_state& hru = s.hru_state;
  const basin_parameters& basin = s.basin_parameters;

  file.read_line();
  file.read_list({hru.subbasin_fraction(h)});
  // 0 or less takes a tiny share; above 1 the HRU would weigh more than its subbasin in every sum.
  if (hru.subbasin_fraction(h) > 1) {
    require_in_range(file.name(), file.line_number(), "subbasin fraction", hru.subbasin_fraction(h),
                     0, 1, "the share of the subbasin's area the HRU covers");
  }
  file.read_list({hru.SlpLgth(h)});
  file.read_list({hru.Slope(h)});
  file.read_list({hru.Ovrlnd_N(h)});
  s.input_sources.record(overland_manning_n_source, h, file.name(), file.line_number());
  file.read_list({hru.lateral_flow_lag_factor(h)});
  file.read_list({hru.flow_sediment_conc(h)});
  file.read_list({hru.lateral_flow_slope_length_m(h)});

  // On entry these two elements hold the basin values. They are saved and the file's values go to
  // locals, so that the rules below can weigh one against the other; a file that ends early leaves
  // the locals at 0.
  const double basin_esco = hru.ESCO(h);
  const double basin_epco = hru.EPCO(h);
  double esco = 0;
  double epco = 0;
  TolerantReader r(file);
  r.value(hru.canopy_storage_max_mm(h));
  r.value(esco);
  r.value(epco);
  r.value(hru.initial_residue_kg_ha(h));
  r.value(hru.enrichment_ratio_organic(h));
  r.value(hru.enrichment_ratio_phosphorus(h));
  r.value(hru.pothole_fraction(h));
  // The cap is applied whether or not the line was there, and only from above: 1.3 becomes 1,
  // while a negative value passes unchanged.
  hru.pothole_fraction(h) = std::min(hru.pothole_fraction(h), 1.0);
  r.value(hru.spare_fraction_1(h));
  hru.spare_fraction_1(h) = std::min(hru.spare_fraction_1(h), 1.0);
  r.value(hru.spare_fraction_2(h));
  hru.spare_fraction_2(h) = std::min(hru.spare_fraction_2(h), 1.0);
  r.text();
  r.value(hru.pothole_tile_rate_mm(h));
  r.value(hru.pothole_max_volume_mm(h));
  r.value(hru.pothole_initial_volume_mm(h));
  r.value(hru.pothole_normal_sediment_concentration(h));
  r.value(hru.pothole_nitrate_decay_rate(h));
  r.value(hru.impervious_layer_depth_mm(h));
  // Three lines in a row carry no value for the model. They are skipped to keep the pothole
  // evaporation coefficient on its own line.
  r.text();
  r.text();
  r.text();
  r.value(hru.pothole_evap_coef(h));
  r.value(hru.lateral_no3_reduction_param(h));
  r.value(hru.carbon_model_rate_exponent(h));
  r.value(hru.carbon_model_humification_factor(h));
  r.value(hru.carbon_model_turnover_rate(h));
  r.value(hru.max_sediment_concentration_mg_l(h));
  r.value(hru.max_organic_n_concentration_mg_l(h));
  r.value(hru.max_organic_p_concentration_mg_l(h));
  r.value(hru.max_nitrate_concentration_mg_l(h));
  r.value(hru.max_soluble_p_concentration_mg_l(h));
  r.value(hru.pothole_soluble_p_decay_rate(h));
  r.value(hru.pothole_seepage_conductivity_mm_h(h));
  r.value(hru.spare_value_1(h));
  r.value(hru.nitrate_concentration_lag_days(h));
  r.value(hru.nitrate_concentration_log_exponent(h));
  r.value(hru.nitrate_concentration_log_coefficient(h));
  r.value(hru.surface_runoff_lag(h));
  r.value(hru.retention_adjust_coef(h));
  r.value(hru.humus_mineralization_rate(h));
  r.value(hru.denitrification_rate_exp(h));
  r.value(hru.nitrate_percolation_coef(h));
  r.value(hru.phosphorus_partition_coef(h));
  r.value(hru.phosphorus_availability_index(h));
  r.value(hru.denitrification_water_threshold(h));
  r.value(hru.spare_switch_1(h));
  r.value(hru.spare_switch_2(h));

  hru.subbasin_fraction(h) = hru_subbasin_fraction(hru.subbasin_fraction(h));
  hru.SlpLgth(h) = hru_slope_length_m(hru.SlpLgth(h));
  hru.Slope(h) = bounded_hru_slope(hru.Slope(h));
  // Scales by a thousandth, so 500 in the file is kept as 0.5. It must run once per read, as the
  // result replaces the input in the same element.
  hru.flow_sediment_conc(h) *= single(0.001f);
  // Comes after the slope length has been completed, so the fallback is the final length and not a
  // raw blank or 0.
  if (hru.lateral_flow_slope_length_m(h) <= 0) hru.lateral_flow_slope_length_m(h) = hru.SlpLgth(h);
  hru.ESCO(h) = hru_esco(basin_esco, esco);
  hru.EPCO(h) = hru_epco(basin_epco, epco);
  // Here and below, an HRU value that is not positive gives way to the basin-wide one or to a
  // fixed number. The basin parameters must therefore be read before this file.
  hru.impervious_layer_depth_mm(h) =
      positive_or_default(hru.impervious_layer_depth_mm(h), basin.impervious_layer_depth);
  hru.pothole_evap_coef(h) = positive_or_default(hru.pothole_evap_coef(h), 0.5);
  hru.lateral_no3_reduction_param(h) =
      lateral_no3_reduction_param(hru.lateral_no3_reduction_param(h));
  hru.carbon_model_rate_exponent(h) = positive_or_default(hru.carbon_model_rate_exponent(h), 1);
  hru.carbon_model_humification_factor(h) =
      positive_or_default(hru.carbon_model_humification_factor(h), 1);
  hru.carbon_model_turnover_rate(h) =
      positive_or_default(hru.carbon_model_turnover_rate(h), default_carbon_model_turnover_rate);
  hru.spare_value_1(h) = positive_or_default(hru.spare_value_1(h), 300);
  hru.nitrate_concentration_lag_days(h) =
      positive_or_default(hru.nitrate_concentration_lag_days(h), 0.25);
  hru.nitrate_concentration_log_exponent(h) =
      positive_or_default(hru.nitrate_concentration_log_exponent(h), 2);
  hru.nitrate_concentration_log_coefficient(h) =
      positive_or_default(hru.nitrate_concentration_log_coefficient(h), 2);
  hru.surface_runoff_lag(h) =
      positive_or_default(hru.surface_runoff_lag(h), basin.surface_runoff_lag);
  hru.retention_adjust_coef(h) =
      positive_or_default(hru.retention_adjust_coef(h), basin.retention_adjust_coef);
  // The cap follows the fallback, so it holds for the basin's coefficient too: 1.2 from either
  // source ends as 0.95.
  if (hru.retention_adjust_coef(h) > single(0.95f)) hru.retention_adjust_coef(h) = single(0.95f);
  hru.humus_mineralization_rate(h) =
      positive_or_default(hru.humus_mineralization_rate(h), basin.humus_mineralization_rate);
  hru.denitrification_rate_exp(h) =
      positive_or_default(hru.denitrification_rate_exp(h), basin.denitrification_rate_exp);
  hru.nitrate_percolation_coef(h) =
      positive_or_default(hru.nitrate_percolation_coef(h), basin.nitrate_percolation_coef);
  hru.phosphorus_partition_coef(h) =
      positive_or_default(hru.phosphorus_partition_coef(h), basin.phosphorus_partition_coef);
  hru.phosphorus_availability_index(h) = positive_or_default(hru.phosphorus_availability_index(h),
                                                             basin.phosphorus_availability_index);
  hru.denitrification_water_threshold(h) = positive_or_default(
      hru.denitrification_water_threshold(h), basin.denitrification_water_threshold);
  // Anything below 1, negative values included, switches off; 1 and above is kept as read.
  if (hru.spare_switch_1(h) < 1) hru.spare_switch_1(h) = 0;
  if (hru.spare_switch_2(h) < 1) hru.spare_switch_2(h) = 0;

  // Takes the bounded slope and the completed length set above, not the numbers in the file.
  hru.USLE_LS(h) = usle_ls_factor(hru.Slope(h), hru.SlpLgth(h));
  // With a fraction of 0.25 and a subbasin of 40 km2 the HRU gets 10 km2, which the next line
  // turns into 1000 ha.
  hru.area_km2(h) = hru.subbasin_fraction(h) * s.subbasin_state.area_km2(i);
  hru.area_ha(h) = 100 * hru.area_km2(h);

  hru.pothole_volume_mm(h) = hru.pothole_initial_volume_mm(h);
  // This and the tile rate are copied as read, so the input values remain available apart from the
  // working ones.
  hru.pothole_max_volume_input(h) = hru.pothole_max_volume_mm(h);
  hru.pothole_tile_rate_input(h) = hru.pothole_tile_rate_mm(h);
  // Square kilometres times millimetres times 0.001 gives millions of cubic metres: 10 km2 under
  // 20 mm holds 0.2. The area must be set first, and the product is narrowed to float before it is
  // used.
  const float pothole_water =
      static_cast<float>(hru.area_km2(h) * 0.001 * hru.pothole_initial_volume_mm(h));
  hru.pothole_sediment_t(h) = pothole_water * hru.pothole_normal_sediment_concentration(h);
  // The starting sediment is counted wholly as clay and the other classes are set to 0, so the
  // classes add up to the total.
  hru.pothole_clay_t(h) = hru.pothole_sediment_t(h);
  hru.pothole_sand_t(h) = 0;
  hru.pothole_silt_t(h) = 0;
  hru.pothole_small_aggregate_t(h) = 0;
  hru.pothole_large_aggregate_t(h) = 0;
  s.units.close(hru_general_unit);
}

}  // namespace velk
