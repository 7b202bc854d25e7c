// The subbasin file: the subbasin's area, gages, elevation bands, tributary
// channel and climate-change block, one line per HRU naming its files, and the
// per-subbasin sums of its HRUs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/temperature_limits.h"
#include "fileio/file_error.h"
#include "fileio/unit_numbers.h"
#include "fileio/value_range.h"
#include "input/reader_support.h"
#include "input/subbasin_readers.h"
#include "model/rules/subbasin_rules.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "model/table/extent_check.h"

namespace velk {

namespace {

using BandRow = std::array<double, 10>;

// Ten F8.1 fields of one line.
BandRow read_band_row(InputFile& file) {
  return read_fixed_row<10>(file, 8, 1);
}

// Six F8.1 fields of one line into months first..first+5 of table(i, month).
void read_month_row(InputFile& file, Table<double, 2>& table, std::int32_t i, int first) {
  // Both this helper and its caller count months from 1, so first is 1 or 7. The fields are taken
  // from left to right, which ties the order of the loop to the order of the columns.
  FixedLine line = file.read_fixed();
  for (int m = first; m < first + 6; ++m) table(i, m) = line.f(8, 1);
}

// Refuses a monthly temperature change of the row just read that is larger
// than the whole range of air temperatures on land: it would move every air
// temperature out of that range.
void refuse_temperature_change(const InputFile& sub, const subbasin_month& month, std::int32_t i,
                               int first) {
  // The limit is the width of the range, not one of its ends. The message below spells it out as
  // 145.9, so that text has to follow when either constant changes.
  constexpr double span = highest_air_temperature_c - lowest_air_temperature_c;
  for (int m = first; m < first + 6; ++m) {
    const double change = month.temperature_change_c(i, m);
    // The sign does not matter and a change exactly as large as the span passes. A NaN compares
    // false here and so goes on to the failure.
    if (std::fabs(change) <= span) continue;
    sub.fail("temperature change " + value_text(change) + " deg C of month " + std::to_string(m) +
             " is larger than the whole range of air temperatures on land (" +
             air_temperature_range_text + "); it must lie in -145.9..145.9 deg C");
  }
}

// Line 34 names a band-parameter file unless it is blank or reads exactly
// "Climate Change".
bool names_band_file(std::string text) {
  // Padding or cutting to 80 characters makes both substr calls below valid for a short or empty
  // line. The text is passed by value, so the caller's line keeps its length.
  text.resize(80, ' ');
  const std::string_view t(text);
  if (t.find_first_not_of(' ') == std::string_view::npos) return false;
  const std::string_view marker = "Climate Change";
  // Only blanks may follow the marker, and case counts: "Climate Change" alone gives false, while
  // "Climate Change.bnd" or "climate change" is taken as a file name.
  return !(t.substr(0, marker.size()) == marker &&
           t.substr(marker.size()).find_first_not_of(' ') == std::string_view::npos);
}

bool same_code(const FixedText<4>& a, const FixedText<4>& b) {
  return a == b;
}

// The urban code of an urban type stands in the basin's list of land uses
// whose runoff the storm-water devices do not treat (scanned up to the first
// blank entry).
bool excluded_from_bmp_treatment(const ModelState& s, const FixedText<4>& code) {
  const Table<FixedText<4>, 1>& list = s.basin_parameters.bmp_excluded_land_uses;
  for (std::int64_t e = 1; e <= 30; ++e) {
    // The blank test comes first, so a code that stands behind a gap in the list is not found and
    // a blank code never matches. A full list of 30 has no blank and ends with the loop instead.
    if (list(e).is_blank()) return false;
    if (same_code(list(e), code)) return true;
  }
  return false;
}

// The six drainage values of an HRU that names no drainage file take the
// basin values where they are 0 or less.
void default_drainage_values(ModelState& s, std::int32_t h) {
  hru_state& hru = s.hru_state;
  const basin_parameters& b = s.basin_parameters;
  // Zero and negative both count as not given; a positive HRU value is left alone.
  const auto take = [](double& value, double basin_value) {
    if (value <= 0) value = basin_value;
  };
  take(hru.drain_effective_radius_mm(h), b.drain_effective_radius);
  take(hru.drain_spacing_mm(h), b.drain_spacing);
  take(hru.drainage_coefficient_mm(h), b.drainage_coefficient);
  take(hru.drain_pump_capacity_mm_h(h), b.pump_capacity);
  take(hru.lateral_k_multiplier(h), b.lateral_k_multiplier);
  take(hru.max_depression_storage_input_mm(h), b.max_depression_storage);
}

// Reads one HRU line, then the files it names, then adds the HRU to the sums of subbasin i. The
// file readers receive only the state, so the caller has to put h into current_objects.hru before
// this call. The sums at the end use areas, shares, curve numbers and urban types that this
// function does not set itself, so they must stay below the reader calls.
void read_hru_files(ModelState& s, InputFile& sub, std::int32_t i, std::int32_t h) {
  hru_state& hru = s.hru_state;
  const std::string line = sub.read_line();
  // The names start 13 columns apart, at 1, 14, 27 and so on up to 92. The landscape flag follows
  // the eighth name at column 105, which is 1 + 8 * 13.
  const FileName general = name_in_columns(sub, line, 1);
  const FileName management = name_in_columns(sub, line, 14);
  const FileName soil = name_in_columns(sub, line, 27);
  const FileName chemistry = name_in_columns(sub, line, 40);
  const FileName groundwater = name_in_columns(sub, line, 53);
  const FileName practices = name_in_columns(sub, line, 66);
  const FileName septic = name_in_columns(sub, line, 79);
  const FileName drainage = name_in_columns(sub, line, 92);
  // Built on the line already read, so no further line is taken from the file. The flag is the
  // integer in columns 105 to 110.
  FixedLine fixed(line, sub.name(), sub.line_number());
  hru.landscape_routing_flag(h) = fixed.t(105).i(6);

  if (!septic.is_blank()) {
    // A septic file must exist: no warning, the error below.
    InputFile& file = s.units.open_input(hru_septic_unit, checked_input_name(s, septic.str(), sub));
    if (!file.exists()) {
      throw FileLayerError(sub.name(), sub.line_number(),
                           "septic file '" + file.name() + "' does not exist");
    }
    // Set only once the file is known to exist, since the throw above leaves the function first.
    hru.septic_file_flag(h) = 1;
    read_septic_file(s);
  }
  if (!drainage.is_blank()) {
    open_named_input(s, drainage_unit, drainage, sub);
    read_hru_drainage_file(s);
    // With a drainage file, only the spacing falls back on the basin value at this point; the
    // other five values of default_drainage_values are not replaced here.
    if (hru.drain_spacing_mm(h) <= 0) hru.drain_spacing_mm(h) = s.basin_parameters.drain_spacing;
  } else {
    default_drainage_values(s, h);
  }
  // These five files are required, unlike the septic, drainage and practice files, whose names may
  // be blank. All five are opened before the first of them is read.
  open_required_input(s, chemistry_unit, chemistry, sub, "soil chemistry file");
  open_required_input(s, soil_unit, soil, sub, "soil file");
  open_required_input(s, hru_general_unit, general, sub, "HRU general file");
  open_required_input(s, management_file_unit, management, sub, "management file");
  open_required_input(s, groundwater_unit, groundwater, sub, "groundwater file");
  read_hru_general_file(s);
  read_soil_chemical_file(s);
  read_management_file(s);
  read_soil_file(s);
  read_groundwater_file(s);
  if (!practices.is_blank()) {
    open_named_input(s, practice_unit, practices, sub);
    read_conservation_practices_file(s);
  }

  // Landscape units 1 (upland) and 2 (flagged HRUs).
  std::int32_t unit = 1;
  // One flagged HRU is enough to switch the option on for the whole subbasin.
  // set_landscape_unit_shares tests that option, so it can run only after the last HRU line.
  if (hru.landscape_routing_flag(h) != 0) {
    s.subbasin_state.landscape_routing_option(i) = 1;
    unit = 2;
  }
  require_within_extent(sub.name(), sub.line_number(), "landscape units", unit,
                        s.model_dimensions.landscape_unit_dim);

  // The type doubles as the 1-based record number in the urban database, so 0 or less means there
  // is no record to look up.
  const std::int32_t type = hru.urban_type(h);
  if (type > 0) {
    hru.urban_bmp_treated_flag(h) = 1;
    // Excluded land uses lose the flag and stay out of both area sums. A treated HRU of 10 ha with
    // an impervious fraction of 0.6 adds 6 ha to the impervious sum and 10 ha to the urban one.
    if (excluded_from_bmp_treatment(s, s.urban_db_record.name(type))) {
      hru.urban_bmp_treated_flag(h) = 0;
    } else {
      s.subbasin_state.bmp_impervious_area_ha(i) +=
          s.urban_db_record.impervious_fraction(type) * hru.area_ha(h);
      s.subbasin_state.bmp_urban_area_ha(i) += hru.area_ha(h);
    }
  }
  if (hru.urban_method(h) > 0) {
    // Urban HRUs add to the storage location numbered as the subbasin.
    require_table_index(sub.name(), sub.line_number(), "storage location (the subbasin number)", i,
                        1, s.model_dimensions.hydrograph_slot_dim);
    // This sum is in km2 and depends on the urban method alone, so it also takes in HRUs whose
    // land use was excluded from treatment above.
    s.hydrograph_store.urban_weighted_area(i) +=
        s.urban_db_record.impervious_fraction(type) * hru.area_km2(h);
  }
  // Builds the subbasin mean HRU by HRU: shares of 0.6 and 0.4 with curve numbers 70 and 80 give
  // 42 + 32 = 74. The result is a true mean only if the shares sum to 1, which warn_of_share_sum
  // looks at later.
  s.subbasin_state.area_weighted_cn2(i) += hru.subbasin_fraction(h) * hru.CN2(h);
}

// Runs after the HRU lines and after set_landscape_unit_shares, which works with the area as read.
// The watershed area and the sub-daily erosion factor are computed afterwards and use the area
// left here.
void apply_subbasin_defaults(ModelState& s, std::int32_t i) {
  subbasin_state& sub = s.subbasin_state;
  const basin_parameters& b = s.basin_parameters;
  sub.area_km2(i) = subbasin_area_or_default(sub.area_km2(i));
  sub.hargreaves_coef(i) = hargreaves_coef_or_default(sub.hargreaves_coef(i));
  sub.cn_plant_et_coef(i) =
      cn_plant_et_coef_or_default(sub.cn_plant_et_coef(i), b.cn_plant_et_coef);
  sub.forecast_region(i) = forecast_region_or_default(sub.forecast_region(i));
  sub.co2_ppm(i) = co2_ppm_or_default(sub.co2_ppm(i));
  channel_geometry& channel = s.channel_geometry;
  channel.slope(1, i) = channel_slope_or_default(channel.slope(1, i));
  channel.manning_n(1, i) = tributary_manning_n_from_input(channel.manning_n(1, i));
  elevation_band& band = s.elevation_band;
  // All ten bands are treated, whether or not the subbasin gives them an area. Band and channel
  // tables take the subbasin as their second index, while the subbasin tables take it first.
  for (int k = 1; k <= 10; ++k) {
    band.snowmelt_base_temp_c(k, i) =
        band_snow_parameter_or_default(band.snowmelt_base_temp_c(k, i), b.snowmelt_base_temp);
    band.snowfall_temp_c(k, i) =
        band_snow_parameter_or_default(band.snowfall_temp_c(k, i), b.snowfall_temp);
    band.melt_factor_max(k, i) =
        band_snow_parameter_or_default(band.melt_factor_max(k, i), b.melt_factor_max);
    band.melt_factor_min(k, i) =
        band_snow_parameter_or_default(band.melt_factor_min(k, i), b.melt_factor_min);
    band.snowpack_temp_lag(k, i) =
        band_snow_parameter_or_default(band.snowpack_temp_lag(k, i), b.snowpack_temp_lag);
  }
}

void check_band_fractions(ModelState& s, std::int32_t i) {
  double sum = 0;
  for (int k = 1; k <= 10; ++k) sum += s.elevation_band.area_fraction(k, i);
  // A sum of practically 0 means no bands are in use and passes. Fractions of 0.4, 0.3 and 0.2 sum
  // to 0.9 and bring the message; the upper bound of 0.99 leaves room for rounded input. The
  // message goes to the input summary and the run continues.
  if (sum > single(1e-5f) && sum < single(0.99f)) {
    static const Form message(
        "('ERROR: Elevation Band Fractions in Subbasin ',i4,' do not add up to 100% of subbasin "
        "area!')");
    s.units.output(input_summary_unit).write(message, {i});
  }
}

// Retention-irrigation basins irrigate the pervious part of the urban HRUs
// with deep, permeable soils on gentle slopes whose land use is not excluded.
void mark_retention_irrigation_hrus(ModelState& s, std::int32_t i, std::int32_t first,
                                    std::int32_t count) {
  subbasin_state& sub = s.subbasin_state;
  hru_state& hru = s.hru_state;
  // Keeps the scan within the 30 codes that a subbasin's list holds, whatever the count says.
  const std::int32_t excluded = std::min<std::int32_t>(sub.ri_excluded_land_use_count(i), 30);
  for (std::int32_t h = first; h < first + count; ++h) {
    const std::int32_t type = hru.urban_type(h);
    if (type <= 0) continue;
    // The depth of the HRU's last soil layer stands for the depth of the whole profile, so the
    // soil must have been read before this function runs.
    const double bottom = s.hru_layer_state.depth_mm(hru.layer_count(h), h);
    // All three conditions must hold, each strictly. A profile of 1500 mm with a top-layer
    // conductivity of 5 mm/h and a slope of 0.02 qualifies; one of exactly 300 mm does not. HRUs
    // that drop out keep the flag they had.
    if (!(bottom > 300 && s.hru_layer_state.ksat_mm_h(1, h) > single(0.76f) &&
          hru.Slope(h) < single(0.1f))) {
      continue;
    }
    // The flag is set first and withdrawn if the land use turns up in the subbasin's list, so an
    // empty list leaves every qualifying HRU marked.
    hru.urban_infiltration_bmp_flag(h) = 1;
    for (std::int32_t e = 1; e <= excluded; ++e) {
      if (same_code(sub.ri_excluded_land_uses(i, e), s.urban_db_record.name(type))) {
        hru.urban_infiltration_bmp_flag(h) = 0;
        break;
      }
    }
    if (hru.urban_infiltration_bmp_flag(h) == 1) {
      // Only the pervious part counts: 0.2 km2 with an impervious fraction of 0.4 adds 0.12 km2.
      sub.ri_irrigated_area_km2(i) +=
          (1 - s.urban_db_record.impervious_fraction(type)) * hru.area_km2(h);
    }
  }
}

// Warns when the shares of the subbasin taken by its `count` HRUs, from HRU
// `first` on, do not sum to 1: the HRUs' areas, and every watershed sum of
// their water, then differ from the subbasin's area.
void warn_of_share_sum(ModelState& s, const InputFile& sub, long count_line, std::int32_t first,
                       std::int32_t count) {
  // Without HRUs the sum would be 0 and would bring a warning that has no meaning.
  if (count < 1) return;
  double sum = 0;
  for (std::int32_t h = first; h < first + count; ++h) sum += s.hru_state.subbasin_fraction(h);
  // The tolerance absorbs rounded shares: a sum of 0.9995 passes, 0.998 is reported.
  if (std::abs(sum - 1) <= 1e-3) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", sum);
  // The line is passed in because the file has moved on to the last HRU line by now. The shares
  // are not rescaled.
  s.units.warn(sub.name(), count_line,
               (count == 1 ? std::string("the share of the subbasin that its HRU takes (line 2 of "
                                         "its HRU file) is ")
                           : "the shares of the subbasin that its " + std::to_string(count) +
                                 " HRUs take (line 2 of each HRU file) sum to ") +
                   text +
                   ", not 1: their areas, and the watershed's sums of their water, follow the "
                   "shares as given");
}

}  // namespace

// Works in two passes: the first sums the area of each landscape unit, the second divides by those
// sums. For 10 km2 with upland shares 0.5 and 0.3 and a flagged share of 0.2, unit 1 has 8 km2 and
// its HRUs get 0.625 and 0.375, while the flagged HRU gets 1 of unit 2.
void set_landscape_unit_shares(ModelState& s, std::int32_t i, double subbasin_area_km2) {
  const subbasin_state& sub = s.subbasin_state;
  const hru_state& hru = s.hru_state;
  landscape_unit& lu = s.landscape_unit;
  const std::int32_t units = std::min<std::int32_t>(s.model_dimensions.landscape_unit_dim, 2);
  const std::int32_t first = sub.first_hru(i);
  const std::int32_t last = first + sub.hru_count(i) - 1;
  // Must split the HRUs as read_hru_files does: flag 0 is unit 1, any other value is unit 2.
  auto unit_of = [&](std::int32_t h) { return hru.landscape_routing_flag(h) == 0 ? 1 : 2; };
  // The areas are added up below, so they start from 0 here and a second call for the same
  // subbasin does not double them.
  for (std::int32_t u = 1; u <= units; ++u) lu.area_km2(i, u) = 0;
  for (std::int32_t h = first; h <= last; ++h) {
    const std::int32_t u = unit_of(h);
    if (u <= units) lu.area_km2(i, u) += subbasin_area_km2 * hru.subbasin_fraction(h);
  }
  // Shares under the HRU's number, so that no other subbasin's units read or
  // replace them. Without the upland shares the land phase's aggregation of
  // unit 1 would drop the upland HRUs' water.
  if (sub.landscape_routing_option(i) <= 0 || units < 2) return;
  for (std::int32_t h = first; h <= last; ++h) {
    const std::int32_t u = unit_of(h);
    const double unit_area_km2 = lu.area_km2(i, u);
    // A unit without area would mean a division by zero; its HRUs keep the fraction they had.
    if (unit_area_km2 <= 0) continue;
    lu.hru_fraction(u, h) = subbasin_area_km2 * hru.subbasin_fraction(h) / unit_area_km2;
  }
}

void read_subbasin_file(ModelState& s) {
  InputFile& sub = s.units.input(subbasin_unit);
  // During input the day counter holds the number of the subbasin being read, and the device file
  // reader takes it from the same place.
  const std::int32_t i = s.simulation_clock.day;
  subbasin_state& state = s.subbasin_state;
  elevation_band& band = s.elevation_band;

  sub.read_line();
  sub.read_list({state.area_km2(i)});
  // Remembered because the area is checked only once the HRU count is known, many lines further
  // down.
  const long area_line = sub.line_number();
  // Both branches use up exactly one line, which keeps the rest of the file in step. In mode 3 the
  // line gives one set of snow values, stored in band 1 and copied to the other nine.
  if (s.run_control.special_project_mode == 3) {
    FixedLine line = sub.read_fixed();
    state.hargreaves_coef(i) = line.f(8, 4);
    state.cn_plant_et_coef(i) = line.f(4, 2);
    band.melt_factor_max(1, i) = line.f(8, 3);
    band.melt_factor_min(1, i) = line.f(8, 3);
    band.snowfall_temp_c(1, i) = line.f(8, 3);
    band.snowmelt_base_temp_c(1, i) = line.f(8, 3);
    band.snowpack_temp_lag(1, i) = line.f(8, 3);
    for (int k = 2; k <= 10; ++k) {
      band.melt_factor_max(k, i) = band.melt_factor_max(1, i);
      band.melt_factor_min(k, i) = band.melt_factor_min(1, i);
      band.snowfall_temp_c(k, i) = band.snowfall_temp_c(1, i);
      band.snowmelt_base_temp_c(k, i) = band.snowmelt_base_temp_c(1, i);
      band.snowpack_temp_lag(k, i) = band.snowpack_temp_lag(1, i);
    }
  } else {
    sub.read_line();
  }
  sub.read_line();
  sub.read_list({state.Latitude(i)});
  sub.read_list({state.Elev(i)});
  // The order of this list is the order of the gage lines in the file. Each line number is
  // recorded right after its read, while it still points at that gage.
  for (const auto& [gage, source] : {std::pair{&state.precip_gage, precipitation_gage_source},
                                     std::pair{&state.temperature_gage, temperature_gage_source},
                                     std::pair{&state.solar_gage, solar_gage_source},
                                     std::pair{&state.humidity_gage, humidity_gage_source},
                                     std::pair{&state.wind_gage, wind_gage_source}}) {
    sub.read_list({(*gage)(i)});
    s.input_sources.record(source, i, sub.name(), sub.line_number());
  }
  // Only opened here; its values are read near the end of this function, as are those of the pond
  // and water-use files opened further down.
  open_required_input(s, weather_generator_unit, name_in_columns(sub, sub.read_line(), 1), sub,
                      "weather-generator statistics file");
  sub.read_list({state.forecast_region(i)});
  // With forecast weather the region indexes the forecast statistics.
  if (s.run_control.forecast_year >= 1 && s.run_control.forecast_day >= 1) {
    // The region is still as read, since the defaults are applied later, so the check uses the
    // value that the default rule will give.
    require_table_index(sub.name(), sub.line_number(), "forecast region",
                        forecast_region_or_default(state.forecast_region(i)), 1,
                        s.forecast_region_month.tmax_mean_c.extent(1));
  }
  sub.skip_lines(2);
  const BandRow elevations = read_band_row(sub);
  sub.skip_lines(1);
  const BandRow fractions = read_band_row(sub);
  sub.skip_lines(1);
  // Held back, like the initial snow and the tributary length below, until the HRUs have their
  // numbers; the last loop over them copies the values. The rows count from 0, the tables from 1.
  const BandRow band_snow = read_band_row(sub);
  for (int k = 1; k <= 10; ++k) {
    band.elevation_m(k, i) = elevations[k - 1];
    band.area_fraction(k, i) = fractions[k - 1];
  }
  sub.read_list({state.precip_lapse_rate(i)});
  sub.read_list({state.temperature_lapse_rate(i)});
  double initial_snow_mm = 0;
  sub.read_list({initial_snow_mm});
  sub.skip_lines(1);
  double tributary_length_km = 0;
  sub.read_list({tributary_length_km});
  sub.read_list({s.channel_geometry.slope(1, i)});
  sub.read_list({s.channel_geometry.width_m(1, i)});
  sub.read_list({s.channel_geometry.conductivity_mm_hr(1, i)});
  sub.read_list({s.channel_geometry.manning_n(1, i)});
  sub.skip_lines(1);
  open_named_input(s, pond_unit, name_in_columns(sub, sub.read_line(), 1), sub);
  sub.skip_lines(1);
  open_named_input(s, water_use_unit, name_in_columns(sub, sub.read_line(), 1), sub);
  const std::string line34 = sub.read_line();
  refuse_shifting_tab(line34, sub.name(), sub.line_number(), 80);
  if (names_band_file(line34)) {
    s.units.open_named_input(elevation_band_unit, checked_input_name(s, line34.substr(0, 80), sub),
                             sub.name(), sub.line_number());
    read_band_parameter_file(s);
  }
  sub.read_list({state.co2_ppm(i)});
  sub.skip_lines(1);
  subbasin_month& month = s.subbasin_month;
  // Each table takes four lines: months 1 to 6, a skipped line, months 7 to 12 and another skipped
  // line. The temperature check follows each row at once so that its message names the right line.
  for (Table<double, 2>* table : {&month.rainfall_change_pct, &month.temperature_change_c,
                                  &month.radiation_change, &month.humidity_change}) {
    read_month_row(sub, *table, i, 1);
    if (table == &month.temperature_change_c) refuse_temperature_change(sub, month, i, 1);
    sub.skip_lines(1);
    read_month_row(sub, *table, i, 7);
    if (table == &month.temperature_change_c) refuse_temperature_change(sub, month, i, 7);
    sub.skip_lines(1);
  }
  sub.read_list({state.hru_count(i)});
  const long hru_count_line = sub.line_number();
  s.input_sources.record(hru_count_source, i, sub.name(), hru_count_line);
  // From here until the first HRU line is read, the current line minus 8 is the line of the HRU
  // count, and the checks below rely on that.
  sub.skip_lines(8);

  model_dimensions& dims = s.model_dimensions;
  const std::int32_t count = state.hru_count(i);
  // dims.hru_count holds the HRUs of the subbasins before this one and is not raised in this
  // function, so both HRU loops arrive at the same numbers.
  const std::int32_t first = dims.hru_count + 1;
  require_within_extent(sub.name(), sub.line_number() - 8, "HRUs of the subbasin", count,
                        dims.hru_dim);
  // Added in 64 bits so that a very large count cannot overflow before it is compared.
  require_within_extent(sub.name(), sub.line_number() - 8, "HRUs of the watershed",
                        std::int64_t{dims.hru_count} + count, dims.hru_dim);
  // The HRUs take their areas from the subbasin's; a subbasin without HRUs takes 1 km2.
  if (count > 0) {
    require_above_zero(sub.name(), area_line, "subbasin area (km2)", state.area_km2(i),
                       "it gives its HRUs their areas");
  }
  const double area_as_read_km2 = state.area_km2(i);
  // A file that ends before the last HRU line names the count that asked for it.
  const long count_line = sub.line_number() - 8;
  sub.set_count_note(count_note("HRU", count, "line " + std::to_string(count_line), count_line + 9,
                                count_line + 8 + count));
  long flagged_line = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    const std::int32_t h = dims.hru_count + k;
    s.current_objects.hru = h;
    // A subbasin without HRUs leaves first_hru as it was, so the entry means something only
    // together with a count above 0.
    if (k == 1) state.first_hru(i) = h;
    read_hru_files(s, sub, i, h);
    // Keeps the first flagged line for the refusal further down, which needs basin counts that are
    // tested only after the pond file has been read.
    if (flagged_line == 0 && s.hru_state.landscape_routing_flag(h) != 0) {
      flagged_line = sub.line_number();
    }
  }
  sub.set_count_note("");
  warn_of_share_sum(s, sub, hru_count_line, dims.hru_count + 1, count);
  set_landscape_unit_shares(s, i, area_as_read_km2);

  apply_subbasin_defaults(s, i);
  check_band_fractions(s, i);
  for (std::int32_t k = 1; k <= count; ++k) {
    const std::int32_t h = dims.hru_count + k;
    hru_state& hru = s.hru_state;
    hru.subbasin(h) = i;
    hru.hru_in_subbasin(h) = k;
    hru.subbasin_gis_number(h) = state.gis_number(i);
    for (int b = 1; b <= 10; ++b) s.hru_elevation_band.snow_mm(b, h) = band_snow[b - 1];
    hru.SNO(h) = initial_snow_mm;
    hru.tributary_channel_length_km(h) = tributary_length_km;
    s.current_objects.hru = h;
  }
  s.watershed_constants.area_km2 += state.area_km2(i);

  read_weather_generator_file(s);
  // Turns a yearly lapse rate into one per wet day: 500 over 100 wet days becomes 5. It changes
  // the value in place, so it may run only once per read of the file.
  state.precip_lapse_rate(i) /= state.annual_wet_days(i);
  read_pond_and_urban_bmp_files(s);
  // Needs the excluded land uses as well as the soils of the HRUs, so it comes after both the HRU
  // loop and the pond file.
  if (state.ri_count(i) > 0) mark_retention_irrigation_hrus(s, i, first, count);
  // The landscape units' routing hands the network its own sums of the HRUs'
  // yields, so the storm-water basins' share of the subbasin's runoff would
  // reach the network as well as stay in the basins.
  if (flagged_line > 0 && (state.ri_count(i) > 0 || state.sedfil_count(i) > 0)) {
    throw FileLayerError(sub.name(), flagged_line,
                         "HRU flagged for landscape routing in a subbasin with "
                         "retention-irrigation or sedimentation-filtration basins (the "
                         "landscape units would pass on the runoff the basins take)");
  }
  read_water_use_file(s);
  state.subdaily_erosion_factor(i) = subdaily_erosion_factor(state.area_km2(i));
  s.units.close(subbasin_unit);
}

}  // namespace velk
