// The five storm-water device files a pond file names: one value per line,
// or one row of values per line continued over as many lines as the row's
// count needs. Every read stops quietly at the end of the file; what is not
// read keeps its value.
#include "input/storm_water_device_files.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/input_file.h"
#include "input/reader_support.h"
#include "model/state/model_state.h"

namespace velk {

namespace {

// Width of a land-use list line that is looked at.
constexpr std::size_t land_use_line_width = 200;

// Value and row reads of one device file; after the end of the file every
// read does nothing.
class DeviceReader {
 public:
  explicit DeviceReader(InputFile& file) : f_(file) {}

  bool ended() const { return ended_; }
  InputFile& file() { return f_; }

  void text() {
    if (!ended_) ended_ = !skip_line_or_end(f_);
  }

  // The first value of the next line that holds one.
  template <class T>
  void value(T& item) {
    const std::array<ListItem, 1> items{ListItem(item)};
    read(items);
  }

  // Slots 1 to n of table t for subbasin i; a count of 0 takes one line.
  template <class T>
  void row(Table<T, 2>& t, std::int32_t i, std::int32_t n) {
    if (ended_) return;
    items_.clear();
    for (std::int32_t k = 1; k <= n; ++k) items_.emplace_back(t(i, k));
    read(items_);
  }

  // n free-format texts of 10 characters that no process uses, continuing
  // over as many lines as they need.
  void ignored_texts(std::int32_t n) {
    if (ended_) return;
    ignored_texts_.assign(static_cast<std::size_t>(std::max(0, n)), FixedText<10>());
    items_.clear();
    for (FixedText<10>& t : ignored_texts_) items_.emplace_back(t);
    read(items_);
  }

  // Steps back n lines from the position reached.
  void back(int n) {
    if (ended_) return;
    for (int k = 0; k < n; ++k) f_.backspace();
  }

  // A row whose values no process uses.
  void ignored_row(std::int32_t n) {
    if (ended_) return;
    ignored_.assign(static_cast<std::size_t>(std::max(0, n)), 0.0);
    items_.clear();
    for (double& v : ignored_) items_.emplace_back(v);
    read(items_);
  }

  // The next line, for the land-use lists; false at the end of the file.
  bool line(std::string& out) {
    if (ended_) return false;
    ended_ = !f_.read_line(out);
    // The codes are counted by their separators, blanks and commas: a tab
    // between two codes would hide one from the count.
    if (!ended_) {
      refuse_shifting_tab(out, f_.name(), f_.line_number(), static_cast<int>(land_use_line_width));
    }
    return !ended_;
  }

  // Reads the codes of the line just read (stepping back to its start) into
  // slots 1 to n of the text table.
  template <class T>
  void codes(Table<T, 2>& t, std::int32_t i, std::int32_t n) {
    if (ended_ || n <= 0) return;
    f_.backspace();
    row(t, i, n);
  }

 private:
  void read(std::span<const ListItem> items) {
    switch (f_.try_read_list(items)) {
      case ReadStatus::ok:
        return;
      case ReadStatus::end_of_file:
        ended_ = true;
        return;
      case ReadStatus::unreadable:
        f_.fail("expected a number");
    }
  }

  InputFile& f_;
  bool ended_ = false;
  std::vector<ListItem> items_;
  std::vector<double> ignored_;
  std::vector<FixedText<10>> ignored_texts_;
};

// A count read from a file, cut to what the tables hold, with a warning at
// its line. Negative counts read no slot.
std::int32_t clamped_count(ModelState& s, const InputFile& f, std::int32_t count,
                           std::int32_t limit, std::string_view what) {
  if (count <= limit) return count;
  s.units.warn(f.name(), f.line_number(),
               std::to_string(count) + ' ' + std::string(what) + " given, the first " +
                   std::to_string(limit) + " are read");
  return limit;
}

std::int32_t slots(std::int32_t count) {
  return std::max<std::int32_t>(0, count);
}

}  // namespace

std::int32_t count_land_use_codes(std::string_view line) {
  line = line.substr(0, std::min(line.size(), land_use_line_width));
  std::size_t length = line.size();
  while (length > 0 && line[length - 1] == ' ') --length;
  if (length < 2) return 0;
  auto separator = [](char c) { return c == ' ' || c == ','; };
  std::int32_t count = 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (separator(line[i]) && !separator(line[i - 1])) ++count;
  }
  return count;
}

void read_staged_structure_file(ModelState& s, InputFile& file, std::int32_t i) {
  reach_storage_structure& st = s.reach_storage_structure;
  DeviceReader r(file);
  r.text();
  r.value(st.enabled(i));
  r.value(st.start_month(i));
  r.value(st.start_year(i));
  r.value(st.evaporation_coef(i));
  r.value(st.flow_multiplier(i));
  r.value(st.stage_count(i));
  if (r.ended()) return;
  st.stage_count(i) = clamped_count(s, file, st.stage_count(i), max_structure_stages, "stages");
  const std::int32_t n = slots(st.stage_count(i));
  // The shape factor of the stage-volume relation.
  r.value(st.length_width_ratio(i));
  // The crest length of the overflow weir above the top stage.
  r.value(st.overflow_weir_coef(i));
  r.value(st.outflow_method(i));
  r.value(st.rating_form(i));
  r.value(st.rating_constant(i));
  r.value(st.rating_exponent(i));
  r.value(st.rating_coef(i));
  r.value(st.rating_square_coef(i));
  r.value(st.rating_linear_coef(i));
  r.row(st.stage_type, i, n);
  r.row(st.stage_size_given, i, n);
  r.row(st.stage_weir_length_factor, i, n);
  // Head over the outlet at the design flow.
  r.row(st.stage_design_head_m, i, n);
  r.row(st.stage_orifice_diameter_m, i, n);
  // Height of the outlet above the structure bottom.
  r.row(st.stage_height_m, i, n);
  r.row(st.stage_design_flow_cms, i, n);
  r.row(st.stage_discharge_coef, i, n);
  r.ignored_row(n);
  r.row(st.stage_design_rain_mm, i, n);
}

void read_trapezoid_structure_file(ModelState& s, InputFile& file, std::int32_t i) {
  reach_trapezoid_structure& t = s.reach_trapezoid_structure;
  DeviceReader r(file);
  r.text();
  r.value(t.enabled(i));
  r.value(t.start_month(i));
  r.value(t.start_year(i));
  r.value(t.bottom_conductivity(i));
  r.value(t.evaporation_coef(i));
  r.value(t.settling_coef(i));
  r.value(t.particle_size(i));
  r.value(t.initial_volume_m3(i));
  r.value(t.initial_sediment_mg_l(i));
  r.value(t.min_sediment_mg_l(i));
  r.value(t.geometry_given(i));
  r.value(t.volume_m3(i));
  r.value(t.depth_m(i));
  r.value(t.side_slope(i));
  r.value(t.length_width_ratio(i));
  r.value(t.outflow_method(i));
  r.value(t.rating_form(i));
  r.value(t.rating_constant(i));
  r.value(t.rating_exponent(i));
  r.value(t.rating_coef(i));
  r.value(t.rating_square_coef(i));
  r.value(t.rating_linear_coef(i));
  r.value(t.design_max_stage_m(i));
  r.value(t.pipe_diameter_m(i));
  r.value(t.pipe_length_m(i));
  r.value(t.pipe_roughness(i));
  r.value(t.entrance_loss_coef(i));
}

void read_retention_irrigation_file(ModelState& s, InputFile& file, std::int32_t i) {
  subbasin_state& sub = s.subbasin_state;
  subbasin_bmp& b = s.subbasin_bmp;
  DeviceReader r(file);
  r.text();
  r.value(sub.ri_count(i));
  if (r.ended()) return;
  sub.ri_count(i) = clamped_count(s, file, sub.ri_count(i), max_storm_water_basins, "RI basins");
  const std::int32_t n = slots(sub.ri_count(i));
  std::string list;
  if (!r.line(list)) return;
  const std::int32_t codes = count_land_use_codes(list);
  if (codes > 0) {
    sub.ri_excluded_land_use_count(i) =
        clamped_count(s, file, codes, max_excluded_land_uses, "excluded land uses");
    r.codes(sub.ri_excluded_land_uses, i, sub.ri_excluded_land_use_count(i));
  }
  r.text();
  r.row(b.ri_runoff_fraction, i, n);
  r.row(b.ri_user_size, i, n);
  r.row(b.ri_start_month, i, n);
  r.row(b.ri_start_year, i, n);
  r.row(b.ri_surface_area_m2, i, n);
  r.row(b.ri_volume_m3, i, n);
  r.row(b.ri_water_m3, i, n);
  r.row(b.ri_seepage_mm_hr, i, n);
  r.row(b.ri_drawdown_hr, i, n);
  r.row(b.ri_evaporation_coef, i, n);
}

void read_sedimentation_filtration_file(ModelState& s, InputFile& file, std::int32_t i) {
  subbasin_state& sub = s.subbasin_state;
  subbasin_bmp& b = s.subbasin_bmp;
  DeviceReader r(file);
  r.text();
  r.value(sub.sedfil_count(i));
  if (r.ended()) return;
  sub.sedfil_count(i) =
      clamped_count(s, file, sub.sedfil_count(i), max_storm_water_basins, "Sed-Fil basins");
  const std::int32_t n = slots(sub.sedfil_count(i));
  r.text();
  r.row(b.sedfil_runoff_fraction, i, n);
  r.row(b.sedfil_type, i, n);
  r.row(b.sedfil_user_size, i, n);
  // The underdrain switch: 1 when filtered water leaves through the drain.
  r.row(b.sedfil_filter_drain_on, i, n);
  r.row(b.sedfil_start_month, i, n);
  r.row(b.sedfil_start_year, i, n);
  r.row(b.sedfil_pond_surface_area_m2, i, n);
  r.row(b.sedfil_pond_volume_m3, i, n);
  r.row(b.sedfil_pond_drain_given, i, n);
  r.row(b.sedfil_pond_drain_diameter_mm, i, n);
  r.row(b.sedfil_pond_water_m3, i, n);
  r.row(b.sedfil_pond_weir_length, i, n);
  r.row(b.sedfil_pond_seepage_mm_hr, i, n);
  r.ignored_row(n);
  r.row(b.sedfil_pond_sed_conc, i, n);
  r.row(b.sedfil_pond_equilibrium_conc, i, n);
  r.row(b.sedfil_filter_surface_area_m2, i, n);
  r.row(b.sedfil_filter_area_fraction, i, n);
  r.row(b.sedfil_filter_drain_given, i, n);
  r.row(b.sedfil_filter_drain_diameter_mm, i, n);
  r.row(b.sedfil_filter_depth_mm, i, n);
  r.ignored_row(n);
  r.row(b.sedfil_filter_ksat_mm_hr, i, n);
  r.row(b.sedfil_particle_size_mm, i, n);
  r.row(b.sedfil_media_grain_size_mm, i, n);
  r.row(b.sedfil_max_ponding_mm, i, n);
  r.row(b.sedfil_filter_porosity, i, n);
  // The filter's pore share of its volume: at 1 or more the filter holds no
  // media (below 0.1 the sizing takes its default).
  for (std::int32_t k = 1; k <= n && !r.ended(); ++k) {
    const double porosity = b.sedfil_filter_porosity(i, k);
    if (porosity < 1) continue;
    file.fail("sedimentation-filtration basin " + std::to_string(k) + ": filter porosity " +
              value_text(porosity) +
              " is 1 or more; it is a fraction of the filter volume "
              "and must be below 1");
  }
  r.row(b.sedfil_particle_density, i, n);
  // The coefficient of the exponential removal in the filter.
  r.row(b.sedfil_attachment_coef, i, n);
}

void read_urban_device_table(ModelState& s, InputFile& file, std::int32_t i) {
  subbasin_urban_bmp& u = s.subbasin_urban_bmp;
  DeviceReader r(file);
  r.text();
  r.text();
  // The header: as many texts as the urban database has records, none of
  // them kept, then two lines back the one land use of the table. Its code
  // stands on the line before the last one those texts took; the rows begin
  // on the line after the code. A file that ends within the header leaves the
  // subbasin without land-use slots.
  r.ignored_texts(s.model_dimensions.urban_db_dim);
  if (r.ended()) return;
  const std::int32_t n = 1;
  s.subbasin_state.urban_bmp_land_use_count(i) = n;
  r.back(2);
  r.row(u.land_use, i, n);

  // Kind 1: storage over its own soil, with evaporation.
  r.row(u.kind1_on, i, n);
  r.ignored_row(n);  // start month and year
  r.ignored_row(n);
  r.row(u.kind1_drainage_fraction, i, n);
  r.row(u.kind1_soil_from_hru, i, n);
  r.row(u.kind1_et_coef, i, n);
  r.row(u.kind1_soil_fc, i, n);
  r.row(u.kind1_soil_residual_wc, i, n);
  r.row(u.kind1_soil_ksat_mm_hr, i, n);
  r.row(u.kind1_soil_saturated_wc, i, n);
  r.row(u.kind1_drain_coef, i, n);
  r.row(u.kind1_soil_depth_m, i, n);
  for (int k = 13; k <= 17; ++k) r.ignored_row(n);

  // Kind 2: basin over a soil, with a raised outlet.
  r.row(u.kind2_on, i, n);
  r.ignored_row(n);
  r.ignored_row(n);
  r.row(u.kind2_drainage_fraction, i, n);
  r.row(u.kind2_soil_from_hru, i, n);
  r.row(u.kind2_et_coef, i, n);
  r.row(u.kind2_soil_fc, i, n);
  r.row(u.kind2_soil_residual_wc, i, n);
  r.row(u.kind2_soil_ksat_mm_hr, i, n);
  r.row(u.kind2_soil_saturated_wc, i, n);
  r.row(u.kind2_drain_coef, i, n);
  r.row(u.kind2_soil_depth_m, i, n);
  r.ignored_row(n);
  r.row(u.kind2_area_ratio, i, n);
  r.ignored_row(n);
  r.row(u.kind2_max_depth_m, i, n);
  for (int k = 34; k <= 36; ++k) r.ignored_row(n);
  r.row(u.kind2_outlet_on, i, n);
  r.row(u.kind2_outlet_height_m, i, n);
  r.row(u.kind2_outlet_diameter_m, i, n);
  for (int k = 40; k <= 44; ++k) r.ignored_row(n);

  // Kind 3: a tank released to the top soil after dry weather.
  r.row(u.kind3_on, i, n);
  r.ignored_row(n);
  r.ignored_row(n);
  r.row(u.kind3_bypass, i, n);
  r.row(u.kind3_drainage_fraction, i, n);
  r.row(u.kind3_capacity_m3, i, n);
  r.row(u.kind3_capture_depth_mm, i, n);
  for (int k = 52; k <= 56; ++k) r.ignored_row(n);

  // Kind 4: a porous medium over a soil.
  r.row(u.kind4_on, i, n);
  r.ignored_row(n);
  r.ignored_row(n);
  r.row(u.kind4_drainage_fraction, i, n);
  r.row(u.kind4_media_depth_mm, i, n);
  // The media's porosity: its saturated water content.
  r.row(u.kind4_saturated_wc, i, n);
  r.row(u.kind4_soil_from_hru, i, n);
  // The coefficient that multiplies the kind-4 drainage first.
  r.row(u.kind4_drain_coef, i, n);
  r.row(u.kind4_soil_fc, i, n);
  r.row(u.kind4_soil_residual_wc, i, n);
  r.row(u.kind4_soil_ksat_mm_hr, i, n);
  r.ignored_row(n);
  // Its second factor.
  r.row(u.kind4_drain_factor, i, n);
  for (int k = 70; k <= 74; ++k) r.ignored_row(n);
}

void read_storm_water_device_files(ModelState& s) {
  if (s.basin_parameters.rainfall_runoff_routing_option <= 0) return;
  const std::int32_t i = s.simulation_clock.day;
  using Reader = void (*)(ModelState&, InputFile&, std::int32_t);
  const current_objects& names = s.current_objects;
  const std::array<std::pair<const FixedText<13>*, Reader>, 5> files{{
      {&names.bmp_file_name_1, &read_staged_structure_file},
      {&names.bmp_file_name_2, &read_trapezoid_structure_file},
      {&names.bmp_file_name_3, &read_retention_irrigation_file},
      {&names.bmp_file_name_4, &read_sedimentation_filtration_file},
      {&names.bmp_file_name_5, &read_urban_device_table},
  }};
  for (const auto& [name, reader] : files) {
    if (name->is_blank()) continue;
    // Used as written: neither lower-cased nor left-adjusted.
    const std::string file_name(name->trimmed());
    if (s.units.was_opened_for_writing(file_name)) {
      throw FileLayerError(file_name, 0, "is an output file of this run and cannot be read");
    }
    InputFile file = InputFile::open(file_name);
    s.units.note_read(file_name);
    // A device file that is named must be there: reading nothing from it
    // would leave the device silently without its values.
    if (!file.exists()) throw FileLayerError(file_name, 0, "file is missing");
    reader(s, file, i);
  }
}

}  // namespace velk
