/*
 * Forms 40-value rows of an HRU's pond, wetland and pothole water, sediment and quality, and
 * writes them daily or from month, year or run sums. The daily path scales the values in
 * s.hru_day, while the three period writers share write_period_rows, which loops over the HRUs
 * with a pair of sum tables. Both paths fill the storage columns through put_state, so even a
 * monthly or annual row shows volumes and concentrations as they stand when it is written.
 * has_impoundment_rows picks the HRUs, and write_row puts eight leading fields before the row in
 * the order the Form expects.
 */
#include "output/impoundment_rows.h"

#include <string_view>
#include <vector>

#include "core/single.h"
#include "fileio/form.h"
#include "fileio/output_file.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/output_codes.h"
#include "output/row_support.h"

namespace velk {

namespace {

namespace v = impoundment_output_vars;
namespace h = hru_output_vars;

// Printed columns of the state values and of the three groups of sums.
namespace col {
// Pond columns start at 1, wetland at 15 and pothole at 29. Each group opens with seven flows, and
// the state columns named here follow them, so moving one number means changing the offsets in
// both row formers and the Form.
inline constexpr int pond_volume = 8;
inline constexpr int pond_concentrations = 9;  // organic N, nitrate, organic P, mineral P, chl-a
inline constexpr int pond_secchi = 14;
inline constexpr int wetland_volume = 22;
inline constexpr int wetland_concentrations = 23;
inline constexpr int wetland_secchi = 28;
inline constexpr int pothole_volume = 36;
inline constexpr int pothole_surface_area = 37;
inline constexpr int hru_surface_runoff = 38;
inline constexpr int plant_et = 39;
inline constexpr int soil_et = 40;
}  // namespace col

// The period vector element each summed column prints.
constexpr std::array<int, 7> pond_sum_elements{
    v::pnd_precip_mm, v::pnd_in_mm,  v::pnd_sed_in_t_ha, v::pnd_evap_mm,
    v::pnd_seep_mm,   v::pnd_out_mm, v::pnd_sed_out_t_ha};
// Entry k goes to column 15 + k, so the order must match the pond list: wet_seep_mm at k = 4 lands
// in column 19, where form_daily_row puts wetsep_m3.
constexpr std::array<int, 7> wetland_sum_elements{
    v::wet_precip_mm, v::wet_in_mm,  v::wet_sed_in_t_ha, v::wet_evap_mm,
    v::wet_seep_mm,   v::wet_out_mm, v::wet_sed_out_t_ha};
constexpr std::array<int, 7> pothole_sum_elements{
    v::pot_precip_mm, v::pot_in_mm,  v::pot_sed_in_t_ha, v::pot_evap_mm,
    v::pot_seep_mm,   v::pot_out_mm, v::pot_sed_out_t_ha};

// The stored masses of one impoundment, kg, and its volume, m3.
struct ImpoundmentStore {
  // The designated initializers in put_state name these members in this order, which C++ requires;
  // reordering them here breaks those calls.
  double volume_m3, organic_n, nitrate, organic_p, mineral_p, chlorophyll_a;
};

// Organic N, nitrate, organic P, mineral P and chlorophyll-a in mg/L (kg per
// m3 times 1000); 0 for a store of 1 m3 or less.
void put_concentrations(const ImpoundmentStore& store, impoundment_row& row, int first) {
  // 2 kg of nitrate in 500 m3 gives r = 2 and prints 4 mg/L. The test also keeps an empty store
  // from dividing by zero.
  const double r = store.volume_m3 > 1.0 ? 1000 / store.volume_m3 : 0.0;
  row[first] = store.organic_n * r;
  row[first + 1] = store.nitrate * r;
  row[first + 2] = store.organic_p * r;
  row[first + 3] = store.mineral_p * r;
  row[first + 4] = store.chlorophyll_a * r;
}

// Columns 8-14, 22-28, 36 and 37: the impoundments as they stand now.
void put_state(const ModelState& s, std::int32_t j, impoundment_row& row) {
  const hru_state& u = s.hru_state;
  // Nitrate and mineral P are held in several parts, by form or by the path they came in on; each
  // is summed to one mass before it is turned into a concentration.
  put_concentrations({.volume_m3 = u.pond_volume_m3(j),
                      .organic_n = u.pond_organic_n_kg(j),
                      .nitrate = u.pond_nitrate_surface_kg(j) + u.pond_nitrate_groundwater_kg(j) +
                                 u.pond_nitrate_lateral_kg(j),
                      .organic_p = u.pond_organic_p_kg(j),
                      .mineral_p = u.pond_stable_mineral_p_kg(j) + u.pond_soluble_p_surface_kg(j) +
                                   u.pond_soluble_p_groundwater_kg(j),
                      .chlorophyll_a = u.pond_chlorophyll_a_kg(j)},
                     row, col::pond_concentrations);
  put_concentrations(
      {.volume_m3 = u.wetland_volume_m3(j),
       .organic_n = u.wetland_organic_n_kg(j),
       .nitrate = u.wetland_nitrate_surface_kg(j) + u.wetland_nitrate_groundwater_kg(j) +
                  u.wetland_nitrate_lateral_kg(j),
       .organic_p = u.wetland_organic_p_kg(j),
       .mineral_p = u.wetland_stable_mineral_p_kg(j) + u.wetland_soluble_p_surface_kg(j) +
                    u.wetland_soluble_p_groundwater_kg(j),
       .chlorophyll_a = u.wetland_chlorophyll_a_kg(j)},
      row, col::wetland_concentrations);
  row[col::pond_volume] = u.pond_volume_m3(j);
  row[col::pond_secchi] = u.pond_secchi_depth_m(j);
  row[col::wetland_volume] = u.wetland_volume_m3(j);
  row[col::wetland_secchi] = u.wetland_secchi_depth_m(j);
  // The pothole volume is a depth in mm, unlike the m3 of columns 8 and 22.
  row[col::pothole_volume] = u.pothole_volume_mm(j);
  row[col::pothole_surface_area] = u.pothole_surface_area_ha(j);
}

void form_period_row(const ModelState& s, std::int32_t j, const Table<double, 2>& I,
                     const Table<double, 2>& H, impoundment_row& row) {
  // One k fills the same quantity in all three groups: k = 2 sets columns 3, 17 and 31, the
  // sediment inflow in t/ha.
  for (std::size_t k = 0; k < 7; ++k) {
    row[1 + k] = I(pond_sum_elements[k], j);
    row[15 + k] = I(wetland_sum_elements[k], j);
    row[29 + k] = I(pothole_sum_elements[k], j);
  }
  put_state(s, j, row);
  row[col::hru_surface_runoff] = H(h::surq_cnt_mm, j);
  row[col::plant_et] = H(h::plant_et_mm, j);
  row[col::soil_et] = H(h::soil_et_mm, j);
}

void form_daily_row(const ModelState& s, std::int32_t j, impoundment_row& row) {
  const hru_day& day = s.hru_day;
  // One mm over one hectare is 10 m3. For 50 ha, f is 0.002 and g is 0.02, so 1000 m3 prints as 2
  // mm and 100 t as 2 t/ha.
  const double area_ha = s.hru_state.area_ha(j);
  // m3 over the HRU to mm, t to t/ha; an HRU without area shows 0.
  const double f = area_ha > 0 ? 1 / (10 * area_ha) : 0.0;
  const double g = area_ha > 0 ? 1 / area_ha : 0.0;
  row[1] = day.pndpcp_m3 * f;
  row[2] = day.pnd_in_m3 * f;
  row[3] = day.psed_i_t * g;
  row[4] = day.pndevp_m3 * f;
  row[5] = day.pndsep_m3 * f;
  row[6] = day.pnd_out_m3 * f;
  row[7] = day.psed_o_t * g;
  row[15] = day.wetpcp_m3 * f;
  row[16] = day.wet_in_m3 * f;
  row[17] = day.wsed_i_t * g;
  row[18] = day.wetevp_m3 * f;
  row[19] = day.wetsep_m3 * f;
  row[20] = day.wet_out_m3 * f;
  row[21] = day.wsed_o_t * g;
  row[29] = day.potpcp_mm;
  row[30] = s.hru_state.pothole_inflow_mm(j) * f;
  row[31] = s.hru_state.pothole_sediment_in_t(j) * g;
  // Pothole evaporation, seepage and outflow are already depths in mm, so f is not applied to
  // them.
  row[32] = day.potevp_mm;
  row[33] = day.potsep_mm;
  row[34] = day.pot_out_mm;
  row[35] = day.pothole_sediment_out_t * g;
  put_state(s, j, row);
  row[col::hru_surface_runoff] = day.surq_cnt_mm + day.tloss_mm;
  row[col::plant_et] = day.plant_et_mm;
  row[col::soil_et] = day.soil_et_mm;
}

// The cover number is tested before the plant table is indexed with it. Both results feed an A4
// field, which "BARR" fills exactly.
std::string_view cover_label(const ModelState& s, std::int32_t j) {
  const std::int32_t cover = s.hru_state.land_cover(j);
  if (cover < 1) return "BARR";
  return s.plant_db_record.CPNM.at(cover).view();
}

// "output.wtr" when the impoundment rows are asked for.
OutputFile* impoundment_file(ModelState& s) {
  // Callers take a null pointer as "write nothing", so a run without this output needs no other
  // test.
  if (s.run_control.impoundment_output != switch_on) return nullptr;
  return result_file(s.units, impoundment_water_output_unit);
}

// `time` is the day of the year, month, calendar year or number of years, depending on the caller;
// the Form passed in must have a time field of the matching type.
void write_row(OutputFile& out, const Form& form, const ModelState& s, std::int32_t j,
               std::int32_t subbasin, FormValue time, const impoundment_row& row) {
  // Each thread keeps its own list, and clear() leaves its capacity in place, so later rows need
  // no allocation. The 48 places are the 8 leading fields and the 40 columns.
  thread_local std::vector<FormValue> values = [] {
    std::vector<FormValue> v;
    v.reserve(48);
    return v;
  }();
  values.clear();
  values.emplace_back(cover_label(s, j));
  values.emplace_back(j);
  values.emplace_back(s.hru_state.gis_label_subbasin(j));
  values.emplace_back(s.hru_state.gis_label_hru(j));
  values.emplace_back(subbasin);
  values.emplace_back(s.hru_state.management_number(j));
  values.push_back(time);
  values.emplace_back(s.hru_state.area_km2(j));
  for (std::size_t k = 1; k < row.size(); ++k) values.emplace_back(row[k]);
  out.write(form, values);
}

// The first of the 8F10.3 fields takes the HRU area, which puts the three E10.4 fields on columns
// 8, 22 and 36, the volumes.
const Form& row_form() {
  static const Form form(
      "(A4,I5,1X,A5,A4,1X,I4,1X,I4,1X,I4,8F10.3,E10.4,13F10.3,E10.4,13F10.3,E10.4,5F10.3)");
  return form;
}

void write_period_rows(ModelState& s, const Table<double, 2>& I, const Table<double, 2>& H,
                       const Form& form, FormValue time) {
  OutputFile* out = impoundment_file(s);
  if (out == nullptr) return;
  // One row serves all HRUs: form_period_row sets every column from 1 to 40, so nothing carries
  // over from the HRU before.
  impoundment_row row{};
  for (std::int32_t j = 1; j <= s.model_dimensions.hru_count; ++j) {
    if (!has_impoundment_rows(s, j)) continue;
    form_period_row(s, j, I, H, row);
    write_row(*out, form, s, j, s.hru_state.subbasin(j), time, row);
  }
}

}  // namespace

bool has_impoundment_rows(const ModelState& s, std::int32_t j) {
  const hru_state& u = s.hru_state;
  // 0.01f is slightly below 0.01 in double precision, so a fraction stored as a single-precision
  // 0.01 still passes the >= test.
  const double hundredth = single(0.01f);
  return u.pothole_fraction(j) > 0 || u.wetland_fraction(j) >= hundredth ||
         u.pond_fraction(j) >= hundredth;
}

// The subbasin field comes from the current routing command, not from the HRU's own record as in
// the period rows, so this must run while that command is current.
void write_daily_pothole_output(ModelState& s, std::int32_t j) {
  if (!has_impoundment_rows(s, j)) return;
  OutputFile* out = impoundment_file(s);
  if (out == nullptr) return;
  impoundment_row row{};
  form_daily_row(s, j, row);
  write_row(*out, row_form(), s, j, s.current_command.inum1, s.simulation_clock.day_of_year, row);
}

// The label is previous_month, so the clock must already have moved past the month whose sums are
// printed.
void write_impoundment_monthly_output(ModelState& s) {
  write_period_rows(s, s.hru_output_sums.impoundment_monthly, s.hru_output_sums.monthly, row_form(),
                    s.simulation_clock.previous_month);
}

// Here the label is the clock's current year, so the rows must be written before the clock enters
// the next one.
void write_impoundment_annual_output(ModelState& s) {
  write_period_rows(s, s.hru_output_sums.impoundment_annual, s.hru_output_sums.annual, row_form(),
                    s.simulation_clock.calendar_year);
}

// Differs from row_form only in the time field: F4.1 instead of I4, because `years` is a real
// number. Both are four wide, so the later columns stay aligned; 10 years prints as 10.0.
void write_impoundment_average_annual_output(ModelState& s, double years) {
  static const Form form(
      "(A4,I5,1X,A5,A4,1X,I4,1X,I4,1X,F4.1,8F10.3,E10.4,13F10.3,E10.4,13F10.3,E10.4,5F10.3)");
  write_period_rows(s, s.hru_output_sums.impoundment_run, s.hru_output_sums.run, form, years);
}

}  // namespace velk
