/*
 * Prints daily rows from the model state: soil nutrients and soil water with one row per HRU,
 * channel velocity and depth with one row for all reaches together. Each writer asks result_file
 * for its unit and writes nothing when that gives no file. The soil water and reach rows are built
 * in one shared list, so a row has to be written before the next one is started. HRUs, layers and
 * reaches are counted from 1.
 */
#include "output/soil_channel_rows.h"

#include <string>
#include <vector>

#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "output/output_steps.h"
#include "output/row_forms.h"
#include "output/row_support.h"

namespace velk {

namespace {

// The returned reference points to a single static list that the next call empties, so a caller
// must not hold two rows at once. Clearing keeps the memory, and the list grows only when a larger
// capacity is asked for.
std::vector<FormValue>& row_values(std::size_t capacity) {
  static std::vector<FormValue> values;
  if (values.capacity() < capacity) values.reserve(capacity);
  values.clear();
  return values;
}

// The reach number is ignored because all reaches print alike.
std::string_view reach_item(int) {
  return "F12.4";
}
// One field per reach, so that the day stays on one line for any number of
// reaches.
std::string reach_row(int reaches) {
  return "(2I5" + join_value_items(reaches, reach_item) + ")";
}

// Both reach files share this layout: day, year, then the value of reach 1 to n. The two extra
// places in the capacity are for day and year, and the form is picked for the same n so that
// fields and values match.
void write_reach_values(ModelState& s, int unit, const Table<double, 1>& value, CountedForm& form) {
  OutputFile* out = result_file(s.units, unit);
  if (out == nullptr) return;
  const std::int32_t n = s.model_dimensions.route_command_count;
  std::vector<FormValue>& values = row_values(static_cast<std::size_t>(n) + 2);
  values.emplace_back(s.simulation_clock.day_of_year);
  values.emplace_back(s.simulation_clock.calendar_year);
  for (std::int32_t r = 1; r <= n; ++r) values.emplace_back(value(r));
  out->write(form.for_count(n), values);
}

// basin_parameters.carbon_model and the layer field that holds its organic
// nitrogen.
constexpr std::int32_t static_humus_model = 0;
constexpr std::int32_t one_pool_model = 1;
constexpr std::int32_t three_pool_model = 2;

// A model number outside the three cases yields 0, so the organic nitrogen column then prints 0.
double layer_organic_n(const hru_layer_state& layer, std::int32_t model, std::int32_t k,
                       std::int32_t j) {
  switch (model) {
    case static_humus_model:
      return layer.stable_organic_n(k, j);
    case one_pool_model:
      return layer.organic_n_pct(k, j);
    case three_pool_model:
      return layer.sol_HSN(k, j) + layer.sol_HPN(k, j);
    default:
      return 0;
  }
}

}  // namespace

// The nutrients are summed over the HRU's layers, while the residue comes from the top layer
// alone.
void write_soil_nutrient_daily_output(ModelState& s) {
  static const Form form("('SNU   ',I4,1X,A5,A4,1X,6F10.2)");
  OutputFile* out = result_file(s.units, soil_nutrient_output_unit);
  if (out == nullptr) return;
  const hru_state& h = s.hru_state;
  const hru_layer_state& layer = s.hru_layer_state;
  const std::int32_t model = s.basin_parameters.carbon_model;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    double solution_p = 0;
    double nitrate = 0;
    double organic_n = 0;
    double organic_p = 0;
    for (std::int32_t k = 1; k <= h.layer_count(j); ++k) {
      solution_p += layer.solution_p(k, j);
      nitrate += layer.sol_no3(k, j);
      organic_n += layer_organic_n(layer, model, k, j);
      organic_p += layer.sol_orgp(k, j);
    }
    out->write(form,
               {s.simulation_clock.day, h.gis_label_subbasin(j), h.gis_label_hru(j),
                layer.sol_rsd(1, j), solution_p, nitrate, organic_n, organic_p, h.DAILYCN(j)});
  }
}

void write_soil_storage_daily_rows(ModelState& s) {
  static const Form form("(I5,1X,I5,1X,A5,A4,1X,500E12.4)");
  OutputFile* out = result_file(s.units, soil_storage_output_unit);
  if (out == nullptr) return;
  const hru_state& h = s.hru_state;
  // The 4 covers the day, the HRU number and the two labels ahead of the layer values.
  const std::size_t capacity = static_cast<std::size_t>(s.model_dimensions.soil_layer_dim) + 4;
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    std::vector<FormValue>& values = row_values(capacity);
    values.emplace_back(s.simulation_clock.day_of_year);
    values.emplace_back(j);
    values.emplace_back(h.gis_label_subbasin(j));
    values.emplace_back(h.gis_label_hru(j));
    // Rows differ in length with the HRU's own layer count; the form has room for 500 layers.
    for (std::int32_t k = 1; k <= h.layer_count(j); ++k) {
      values.emplace_back(s.hru_layer_state.sol_st(k, j));
    }
    out->write(form, values);
  }
}

void write_velocity_depth_daily_rows(ModelState& s) {
  static CountedForm velocity_form(reach_row);
  static CountedForm depth_form(reach_row);
  write_reach_values(s, velocity_output_unit, s.reach_state.ch_vel, velocity_form);
  write_reach_values(s, depth_output_unit, s.reach_state.water_depth_m, depth_form);
}

}  // namespace velk
