// The basin parameter file: watershed-wide process parameters and method
// switches, their defaults and derived constants; opens the stream
// water-quality file and, for the carbon models, the carbon output files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "fileio/input_file.h"
#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "input/readers.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"
#include "output/file_headers.h"

namespace velk {

namespace {

// Columns of the land-use line that count; text beyond them is cut off before the codes are
// counted.
constexpr std::size_t land_use_text_width = 130;
// Upper limit of the code count, tested before the fill loop, so that its index k stays within 1
// .. 30.
constexpr std::int64_t max_excluded_land_uses = 30;

// Reads of the optional part of the file: the first end of file ends the
// reading, every later read then leaves its item unchanged.
class OptionalReads {
 public:
  explicit OptionalReads(InputFile& file) : file_(file) {}
  bool ended() const { return ended_; }

  template <class T>
  void value(T& v) {
    // Only an end of file sets the flag. Any other status leaves it clear, and the next call goes
    // on with the following item.
    if (!ended_ && file_.try_read_list({v}) == ReadStatus::end_of_file) ended_ = true;
  }
  void skip_line() {
    std::string line;
    if (!ended_ && !file_.read_line(line)) ended_ = true;
  }
  // A section line read as a list: its first word is discarded.
  void skip_word() {
    std::string word;
    value(word);
  }

 private:
  InputFile& file_;
  bool ended_ = false;
};

// Number of codes in the land-use list text: the commas up to its last
// non-blank character, plus one unless that character is a comma; one when it
// holds no comma; none when it is shorter than a code.
std::int64_t count_land_use_codes(std::string_view text) {
  // Trailing blanks are dropped first. "URHD,URMD" has one comma and a last character that is no
  // comma, so it counts 1 + 1 = 2; "URHD,URMD," has two commas and also counts 2. A single "URHD"
  // keeps the initial 1.
  const std::size_t last = text.find_last_not_of(' ');
  const std::size_t length = last == std::string_view::npos ? 0 : last + 1;
  std::int64_t n = 1;
  if (length > 0 && text.find(',') != std::string_view::npos) {
    const std::string_view used = text.substr(0, length);
    n = std::count(used.begin(), used.end(), ',');
    if (used.back() != ',') ++n;
  }
  // This test comes last so that it overrides the count above: a blank line has length 0 and would
  // otherwise count as one code, and a text of three characters gives none even if it holds
  // commas.
  if (length < 4) n = 0;
  return n;
}

// Line 109: the urban land uses excluded from the storm-water devices.
void read_excluded_land_uses(InputFile& bsn, basin_parameters& bp) {
  std::string text = bsn.read_line();
  // The tab check sees the whole line, before it is cut to its width.
  refuse_shifting_tab(text, bsn.name(), bsn.line_number(), static_cast<int>(land_use_text_width));
  if (text.size() > land_use_text_width) text.resize(land_use_text_width);
  const std::int64_t n = count_land_use_codes(text);
  require_within_extent(bsn.name(), bsn.line_number(), "excluded urban land-use codes", n,
                        max_excluded_land_uses);
  // The line was read as text only to learn how many codes it holds. It is stepped back and read
  // again as a list with exactly that many items, so the two reads must stay on the same line.
  bsn.backspace();
  std::vector<ListItem> items;
  for (std::int64_t k = 1; k <= n; ++k) items.emplace_back(bp.bmp_excluded_land_uses(k));
  bsn.read_list(std::span<const ListItem>(items));
}

// Zero counts as "not given" here, so a user cannot set such a parameter to 0 unless its fallback
// is 0. A value that is not a number fails the comparison and is kept.
void default_at_or_below_zero(double& v, double fallback) {
  if (v <= 0) v = fallback;
}
void default_at_or_below(double& v, double threshold, double fallback) {
  if (v <= threshold) v = fallback;
}
// Unlike default_at_or_below, this keeps a value equal to the threshold. With a small positive
// threshold, 0 is still replaced.
void default_below(double& v, double threshold, double fallback) {
  if (v < threshold) v = fallback;
}

// Runs once, after all lines are read. An optional parameter that the file ended before still
// holds its earlier value and passes through the same tests, so this is also where lines absent
// from a short file get their defaults. The derived constants in read_basin_parameters rely on the
// results and must be computed afterwards.
void apply_defaults(basin_parameters& bp) {
  // Threshold for parameters where a tiny positive number is to be treated like zero.
  const double tiny = single(1e-6f);
  default_at_or_below_zero(bp.melt_factor_max, 4.5);
  default_at_or_below_zero(bp.melt_factor_min, 4.5);
  default_at_or_below_zero(bp.snowpack_temp_lag, 1);
  default_at_or_below_zero(bp.snow_cover_full_depth, 1);
  default_at_or_below_zero(bp.snow_cover_50pct_fraction, 0.5);
  default_at_or_below_zero(bp.evap_lai_limit, 3);
  default_at_or_below_zero(bp.surface_runoff_lag, 4);
  default_at_or_below_zero(bp.peak_rate_adjust_sediment, 1);
  default_at_or_below_zero(bp.peak_rate_adjust_channel, 1);
  default_at_or_below_zero(bp.channel_sediment_coef, single(0.0001f));
  default_at_or_below_zero(bp.channel_sediment_exp, 1);
  default_at_or_below(bp.rain_n_concentration, tiny, 1);
  default_at_or_below_zero(bp.humus_mineralization_rate, single(0.0003f));
  default_at_or_below_zero(bp.n_uptake_distribution, 20);
  default_at_or_below_zero(bp.p_uptake_distribution, 20);
  default_at_or_below_zero(bp.nitrate_percolation_coef, single(0.2f));
  default_at_or_below_zero(bp.phosphorus_percolation_coef, 10);
  default_at_or_below_zero(bp.phosphorus_partition_coef, 175);
  default_at_or_below_zero(bp.phosphorus_availability_index, single(0.4f));
  default_at_or_below_zero(bp.residue_decomposition_coef, single(0.05f));
  default_at_or_below_zero(bp.pesticide_percolation_coef, 0.5);
  default_at_or_below_zero(bp.bact_soil_partition, 75);
  default_at_or_below_zero(bp.bact_temp_factor, single(1.07f));
  // The weights are replaced only as a pair. A single weight of 0, such as 0 and 1, is a valid
  // choice and is kept; testing each one alone would turn it into 0.75 and 1.
  if (bp.muskingum_weight_normal <= 0 && bp.muskingum_weight_low <= 0) {
    bp.muskingum_weight_normal = 0.75;
    bp.muskingum_weight_low = 0.25;
  }
  default_at_or_below_zero(bp.muskingum_x, single(0.2f));
  default_at_or_below_zero(bp.reach_evaporation_adjust, single(0.6f));
  default_at_or_below_zero(bp.cn_plant_et_coef, 1);
  default_at_or_below_zero(bp.denitrification_rate_exp, single(1.4f));
  default_at_or_below_zero(bp.denitrification_water_threshold, single(1.3f));
  // The threshold is just above zero, so an input of 0 takes 0.15 as well as a negative one.
  default_below(bp.manure_active_bacteria_fraction, tiny, single(0.15f));
  default_at_or_below_zero(bp.bact_percolation_coef, 10);
  // With a fallback of 0 this only raises negative losses to 0; the same holds for the next line.
  default_at_or_below_zero(bp.bact_lp_min_daily_loss, 0);
  default_at_or_below_zero(bp.bact_p_min_daily_loss, 0);
  default_below(bp.impervious_layer_depth, tiny, 6000);
  default_at_or_below_zero(bp.frozen_soil_cn_adjust, single(0.000862f));
  default_at_or_below_zero(bp.cn_retention_max_adjust, 1);
  default_at_or_below_zero(bp.n_fixation_coef, 0.5);
  default_at_or_below_zero(bp.n_fixation_max, 20);
  default_at_or_below(bp.anion_exclusion_fraction, tiny, single(0.2f));
  // Here the fallback is 0, so negative and negligible factors both end as exactly 0.
  default_at_or_below(bp.channel_org_n_factor, tiny, 0);
  default_at_or_below(bp.channel_org_p_factor, tiny, 0);
  default_at_or_below(bp.groundwater_nitrate_half_life, tiny, 5);
  default_at_or_below(bp.nh3_oxidation_rate, tiny, single(0.1f));
  default_at_or_below(bp.no2_oxidation_rate, tiny, single(0.1f));
  default_at_or_below(bp.org_n_hydrolysis_rate, tiny, single(0.02f));
  default_at_or_below(bp.org_p_decay_rate, tiny, single(0.35f));
  default_at_or_below(bp.min_residue_decay, tiny, single(0.01f));
  if (bp.c_factor_method <= 0) bp.c_factor_method = 0;
  default_at_or_below(bp.residue_cover_coef, tiny, single(0.3f));
  default_below(bp.reservoir_settling_coef, tiny, single(0.184f));
  // Any number other than 1 or 2 selects type 1, including the 0 of an item that was never set.
  if (bp.unit_hydrograph_type != 1 && bp.unit_hydrograph_type != 2) bp.unit_hydrograph_type = 1;
  default_below(bp.drainage_coefficient, tiny, 10);
  default_below(bp.retention_adjust_coef, tiny, 0);
  default_below(bp.max_depression_storage, tiny, 20);
}

// Lines 73 to 137 of the file; the first end of file ends the reading.
void read_optional_lines(InputFile& bsn, basin_parameters& bp) {
  // All optional values but the land-use line go through this one object, so that its end-of-file
  // flag carries over from each read to the next.
  OptionalReads opt(bsn);
  // The order of the addresses is the order of the lines in the file. A parameter inserted or
  // moved here shifts every value after it into the wrong member, without an error.
  for (double* v : {&bp.bact_percolation_coef,
                    &bp.bact_lp_min_daily_loss,
                    &bp.bact_p_min_daily_loss,
                    &bp.reach_bact_lp_dieoff,
                    &bp.reach_bact_p_dieoff,
                    &bp.reservoir_bact_lp_dieoff,
                    &bp.reservoir_bact_p_dieoff,
                    &bp.subdaily_uh_time_base_adjust,
                    &bp.impervious_layer_depth,
                    &bp.drain_depth,
                    &bp.drain_time,
                    &bp.drain_lag,
                    &bp.frozen_soil_cn_adjust,
                    &bp.dormancy_threshold_hours,
                    &bp.cn_retention_max_adjust,
                    &bp.n_fixation_coef,
                    &bp.n_fixation_max,
                    &bp.anion_exclusion_fraction,
                    &bp.channel_org_n_factor,
                    &bp.channel_org_p_factor,
                    &bp.groundwater_nitrate_half_life}) {
    opt.value(*v);
    // 0 or less takes the default; above 1 the fixation would extrapolate past the shortfall.
    if (v == &bp.n_fixation_coef && !opt.ended() && bp.n_fixation_coef > 1) {
      require_in_range(bsn.name(), bsn.line_number(), "nitrogen fixation coefficient",
                       bp.n_fixation_coef, 0, 1,
                       "the share of the nitrogen shortfall a legume fixes (0 or less takes 0.5)");
    }
  }
  opt.skip_line();  // 94
  for (double* v : {&bp.nh3_oxidation_rate, &bp.no2_oxidation_rate, &bp.org_n_hydrolysis_rate,
                    &bp.org_p_decay_rate, &bp.min_residue_decay}) {
    opt.value(*v);
  }
  opt.value(bp.c_factor_method);
  opt.value(bp.residue_cover_coef);
  // The line holds a number that is not used, but it must be read to keep the following lines in
  // step.
  double unused = 0;
  opt.value(unused);  // 102
  opt.value(bp.carbon_model);
  opt.value(bp.reservoir_settling_coef);
  opt.value(bp.bflo_dist);
  opt.value(bp.unit_hydrograph_type);
  opt.value(bp.gamma_uh_alpha);
  opt.skip_word();  // 108
  // The land-use line is read from the file directly and not through opt, so an end already met
  // has to stop the reading here.
  if (opt.ended()) return;
  read_excluded_land_uses(bsn, bp);
  opt.skip_word();  // 110
  opt.value(bp.splash_erosion_coef);
  opt.value(bp.rill_erodibility_multiplier);
  opt.value(bp.overland_erosion_exponent);
  opt.value(bp.subdaily_channel_sediment_model);
  for (double* v : {&bp.cover_factor_scaling, &bp.channel_bed_d50, &bp.bed_sediment_geometric_sd,
                    &bp.drain_effective_radius, &bp.drain_spacing, &bp.drainage_coefficient,
                    &bp.pump_capacity, &bp.lateral_k_multiplier}) {
    opt.value(*v);
  }
  opt.value(bp.tile_drain_equation);
  opt.value(bp.water_table_method);
  opt.value(bp.soil_p_model);
  opt.value(bp.impervious_abstraction);
  opt.value(bp.atmospheric_deposition_mode);
  opt.value(bp.retention_adjust_coef);
  opt.value(bp.max_depression_storage);
  opt.value(bp.dynamic_depression_storage);
  opt.value(bp.routing_unit_option);
  for (double* v : {&bp.co2_trend_quadratic, &bp.co2_trend_linear, &bp.sedfil_lognormal_mean,
                    &bp.sedfil_lognormal_sd}) {
    opt.value(*v);
  }
  opt.value(bp.ec_salt_index);
  // An index of 0 or less passes unchecked; only a positive one is used as a table position and
  // must lie in 1 .. 10.
  if (bp.ec_salt_index > 0) {
    // The reach salt tables hold ten salts.
    require_table_index(bsn.name(), bsn.line_number(), "EC salt", bp.ec_salt_index, 1, 10);
  }
  opt.value(bp.skip_land_phase);
}

void open_carbon_files(ModelState& s) {
  // Model 1 gets a profile file and model 2 a profile and a daily file; other values open nothing.
  // Both models write a profile under the same name but on different units, and the switch opens
  // only one of them.
  switch (s.basin_parameters.carbon_model) {
    case 1:
      write_carbon_model1_profile_header(
          s.units.open_output(carbon_model1_profile_unit, "deruz_profile.txt"));
      break;
    case 2:
      write_carbon_model2_profile_header(
          s.units.open_output(carbon_model2_profile_unit, "deruz_profile.txt"));
      write_carbon_model2_daily_header(
          s.units.open_output(carbon_model2_daily_unit, "deruz_daily.txt"));
      break;
    default:
      break;
  }
}

}  // namespace

namespace {

// Refuses, at the line it was read from, a bacteria growth rate above the
// die-off rate it is paired with: a pool decays by exp(-(die-off - growth) x
// a temperature factor) a day, so a net die-off below 0 makes it grow
// without bound.
void refuse_unbounded_bacteria_growth(const InputFile& bsn, const basin_parameters& bp,
                                      const double* growth) {
  struct Pair {
    const double* dieoff;
    const double* growth;
    const char* pool;
  };
  // Each entry ties a die-off rate to its growth rate by address, so the values are those just
  // read. In the file the die-off line comes before its growth line, which is why the check can
  // run as soon as the growth rate is in.
  const Pair pairs[] = {
      {&bp.bact_p_soln_dieoff, &bp.bact_p_soln_growth, "persistent bacteria in soil solution"},
      {&bp.bact_lp_soln_dieoff, &bp.bact_lp_soln_growth,
       "less persistent bacteria in soil solution"},
      {&bp.bact_p_sorbed_dieoff, &bp.bact_p_sorbed_growth, "persistent bacteria sorbed to soil"},
      {&bp.bact_lp_sorbed_dieoff, &bp.bact_lp_sorbed_growth,
       "less persistent bacteria sorbed to soil"},
      {&bp.bact_p_foliage_dieoff, &bp.bact_p_foliage_growth, "persistent bacteria on foliage"},
      {&bp.bact_lp_foliage_dieoff, &bp.bact_lp_foliage_growth,
       "less persistent bacteria on foliage"}};
  for (const Pair& pair : pairs) {
    // The parameter is matched by address, not by value, so a call for a die-off rate or for a
    // parameter without a pair matches nothing and passes. Equal rates are allowed: the net rate
    // is 0 and exp(0) = 1 leaves the pool unchanged. A die-off of 0.1 with a growth of 0.3 is
    // refused, as the pool would grow by exp(0.2), about 1.22 times a day at a temperature factor
    // of 1.
    if (pair.growth != growth || !(*pair.growth > *pair.dieoff)) continue;
    bsn.fail("growth rate " + value_text(*pair.growth) + " per day of " + pair.pool +
             " is above its die-off rate " + value_text(*pair.dieoff) +
             " per day; the pool would grow without bound (the growth rate must not exceed "
             "the die-off rate)");
  }
}

}  // namespace

// Reads the required lines, then the optional ones, applies the defaults and only then derives
// constants from them. The basin file must already be open on its unit; it is closed here. A value
// that must be refused with its line number is checked right after its own read, since the number
// moves on with the next line.
void read_basin_parameters(ModelState& s) {
  basin_parameters& bp = s.basin_parameters;
  // Both of these are optional lines, and a file that ends early leaves them untouched, so they
  // are reset to keep a value from before this call from surviving.
  bp.skip_land_phase = 0;
  bp.retention_adjust_coef = 0;
  bp.stream_quality_file_name.clear();

  InputFile& bsn = s.units.input(basin_file_unit);
  // These two are not kept among the basin parameters: they are held here until the whole file is
  // read and then spread over the HRU tables.
  double basin_esco = 0;
  double basin_epco = 0;

  // Lines 1 to 72 are required.
  bsn.skip_lines(3);
  bsn.read_list({bp.snowfall_temp});
  bsn.read_list({bp.snowmelt_base_temp});
  bsn.read_list({bp.melt_factor_max});
  bsn.read_list({bp.melt_factor_min});
  bsn.read_list({bp.snowpack_temp_lag});
  bsn.read_list({bp.snow_cover_full_depth});
  bsn.read_list({bp.snow_cover_50pct_fraction});
  bsn.read_list({bp.pet_method});
  bp.pet_file_name = bsn.read_fixed().a<13>();
  check_plain_file_name(bp.pet_file_name.trimmed(), bsn.name(), bsn.line_number());
  // Recorded before the next read, while the line number is still that of the file name.
  s.input_sources.record(weather_file_name_source, pet_file_unit, bsn.name(), bsn.line_number());
  bsn.read_list({basin_esco});
  bsn.read_list({basin_epco});
  bsn.read_list({bp.evap_lai_limit});
  bsn.read_list({bp.initial_soil_water_fraction});
  // The share of each layer's available water filled at the start; 0 or
  // less asks for the share derived from the annual precipitation.
  if (bp.initial_soil_water_fraction > 1) {
    bsn.fail("initial soil water fraction " + value_text(bp.initial_soil_water_fraction) +
             " is above 1; it is the share of the field capacity filled at the start and must "
             "lie in 0..1 (0: derived from the annual precipitation)");
  }
  bsn.skip_lines(1);
  bsn.read_list({bp.rainfall_runoff_routing_option});
  bsn.read_list({bp.crack_flow});
  // As in the other loops over addresses, the list order must follow the file's line order.
  for (double* v :
       {&bp.surface_runoff_lag, &bp.peak_rate_adjust_sediment, &bp.peak_rate_adjust_channel,
        &bp.channel_sediment_coef, &bp.channel_sediment_exp}) {
    bsn.read_list({*v});
  }
  bsn.skip_lines(1);
  for (double* v :
       {&bp.rain_n_concentration, &bp.humus_mineralization_rate, &bp.n_uptake_distribution,
        &bp.p_uptake_distribution, &bp.nitrate_percolation_coef, &bp.phosphorus_percolation_coef,
        &bp.phosphorus_partition_coef, &bp.phosphorus_availability_index,
        &bp.residue_decomposition_coef}) {
    bsn.read_list({*v});
  }
  bsn.skip_lines(1);
  bsn.read_list({bp.pesticide_percolation_coef});
  bsn.skip_lines(1);
  bsn.read_list({bp.subbasin_algae_cbod_loads});
  bsn.skip_lines(1);
  for (double* v : {&bp.bact_p_soln_dieoff, &bp.bact_p_soln_growth, &bp.bact_lp_soln_dieoff,
                    &bp.bact_lp_soln_growth, &bp.bact_p_sorbed_dieoff, &bp.bact_p_sorbed_growth,
                    &bp.bact_lp_sorbed_dieoff, &bp.bact_lp_sorbed_growth, &bp.bact_soil_partition,
                    &bp.bact_temp_factor, &bp.bact_p_washoff_fraction, &bp.bact_lp_washoff_fraction,
                    &bp.bact_p_foliage_dieoff, &bp.bact_p_foliage_growth,
                    &bp.bact_lp_foliage_dieoff, &bp.bact_lp_foliage_growth}) {
    bsn.read_list({*v});
    // Called for every rate in the list, but it acts only when v is the growth rate of a pair, so
    // an error names the line that holds the growth rate.
    refuse_unbounded_bacteria_growth(bsn, bp, v);
  }
  bp.halfhour_rain_method = bsn.read_fixed().i(4);
  bsn.skip_lines(1);
  bsn.read_list({bp.routing_method});
  bsn.read_list({bp.muskingum_weight_normal});
  bsn.read_list({bp.muskingum_weight_low});
  bsn.read_list({bp.muskingum_x});
  bsn.read_list({bp.channel_degradation});
  bsn.read_list({bp.instream_water_quality});
  bp.stream_quality_file_name = bsn.read_fixed().a<13>();
  // Kept because the stream water-quality file is opened only after the optional lines are read,
  // when line_number() no longer refers to its name.
  const long stream_quality_line = bsn.line_number();
  check_plain_file_name(bp.stream_quality_file_name.trimmed(), bsn.name(), stream_quality_line);
  bsn.read_list({bp.transmission_loss_to_deep_fraction});
  bsn.read_list({bp.reach_evaporation_adjust});
  bsn.read_list({bp.routed_pesticide_id});
  // An id of 0 or less selects no entry of the pesticide table and skips the check.
  if (bp.routed_pesticide_id > 0) {
    require_table_index(bsn.name(), bsn.line_number(), "routed pesticide", bp.routed_pesticide_id,
                        1, s.model_dimensions.pesticide_db_dim);
  }
  bsn.read_list({bp.cn_method});
  for (double* v : {&bp.cn_plant_et_coef, &bp.denitrification_rate_exp,
                    &bp.denitrification_water_threshold, &bp.manure_active_bacteria_fraction}) {
    bsn.read_list({*v});
  }
  // Below 0 takes the default; above 1 manure would carry more bacteria than it holds.
  if (bp.manure_active_bacteria_fraction > 1) {
    require_in_range(bsn.name(), bsn.line_number(), "active bacteria fraction of manure",
                     bp.manure_active_bacteria_fraction, 0, 1,
                     "the share of the manure's bacteria that are active");
  }

  read_optional_lines(bsn, bp);

  // Steps after reading.
  s.hru_state.ESCO.fill(basin_esco);
  s.hru_state.EPCO.fill(basin_epco);
  apply_defaults(bp);
  if (bp.bflo_dist > 1 || bp.bflo_dist < 0) {
    std::cout << "The range of BFLO_DIST in bsn file should be 0-1\n";
  }
  if (bp.subdaily_channel_sediment_model >= 3) {
    std::cout << "Error in choosing channel erosion model:\t0-Bagnold, 1-Brownlie, 2-Yang\n"
              << "Check *.bsn file to correct the error\n";
  }
  // The names are normalized only after they were checked as written, and the stream file's name
  // must be ready before the open call below uses it.
  lowercase_and_left_adjust(bp.pet_file_name);
  lowercase_and_left_adjust(bp.stream_quality_file_name);
  s.units.open_named_input(stream_quality_unit, std::string(bp.stream_quality_file_name.trimmed()),
                           bsn.name(), stream_quality_line);

  bp.water_uptake_distribution = 10;
  // This is 1 - exp(-10), the same form as the two lines below, worked out for the fixed
  // distribution of 10. If that value changes, this one must change with it.
  bp.water_uptake_normalizer = 0.9999546000702375;
  // The default step has made the distribution positive, so the normalizer cannot be 0. A
  // distribution of 1 gives about 0.632, and the default of 20 gives almost 1.
  bp.n_uptake_normalizer = 1 - std::exp(-bp.n_uptake_distribution);
  bp.p_uptake_normalizer = 1 - std::exp(-bp.p_uptake_distribution);
  // The curve is fitted through two points: half cover at the given fraction, and 0.95 cover at
  // 0.95. With the default, the first point is (0.5, 0.5). The fraction must have its default by
  // now, as 0 or less would not describe such a point.
  const SCurve snow_cover = fit_s_curve_coefficients({.x = bp.snow_cover_50pct_fraction, .y = 0.5},
                                                     {.x = 0.95, .y = 0.95});
  bp.snow_cover_curve_c1 = snow_cover.c1;
  bp.snow_cover_curve_c2 = snow_cover.c2;
  // The growth rates above their die-off rates were refused while reading, so the six net rates
  // are never negative.
  bp.bact_p_foliage_net_dieoff = bp.bact_p_foliage_dieoff - bp.bact_p_foliage_growth;
  bp.bact_lp_foliage_net_dieoff = bp.bact_lp_foliage_dieoff - bp.bact_lp_foliage_growth;
  bp.bact_p_soln_net_dieoff = bp.bact_p_soln_dieoff - bp.bact_p_soln_growth;
  bp.bact_lp_soln_net_dieoff = bp.bact_lp_soln_dieoff - bp.bact_lp_soln_growth;
  bp.bact_p_sorbed_net_dieoff = bp.bact_p_sorbed_dieoff - bp.bact_p_sorbed_growth;
  bp.bact_lp_sorbed_net_dieoff = bp.bact_lp_sorbed_dieoff - bp.bact_lp_sorbed_growth;
  bp.active_humus_fraction = single(0.02f);
  // Taken as read: the default step leaves this parameter alone.
  bp.impervious_abstraction_copy = bp.impervious_abstraction;
  // Closed after the last use of bsn, which refers to the file on this unit; the name and line
  // passed to the open call above still needed it.
  s.units.close(basin_file_unit);
  // Must come after the optional lines, since the carbon model is one of them.
  open_carbon_files(s);
}

}  // namespace velk
