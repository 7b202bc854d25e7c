#include "output/watershed_lines.h"

#include <array>
#include <utility>

#include "fileio/form.h"
#include "fileio/unit_numbers.h"
#include "model/state/model_state.h"
#include "model/state/output_vars.h"
#include "output/file_headers.h"
#include "output/output_codes.h"
#include "output/output_steps.h"
#include "output/row_support.h"

namespace velk {

namespace {

namespace wv = watershed_vars;

// The watershed elements of columns 2 to 20 of a line, in printed order.
// Column 8 (soil water) always comes from the day's vector, and column 12
// (sediment) is printed per hectare.
constexpr std::array<int, 19> line_elements{
    wv::precip_mm,  wv::surq_mm,        wv::latq_mm,        wv::gw_q_mm,        wv::perc_mm,
    wv::qtile_mm,   wv::sw_mm,          wv::et_mm,          wv::pet_mm,         wv::wyld_mm,
    wv::sed_t,      wv::no3_surq_kg_ha, wv::no3_latq_kg_ha, wv::no3_perc_kg_ha, wv::n_uptake_kg_ha,
    wv::orgn_kg_ha, wv::solp_kg_ha,     wv::orgp_kg_ha,     wv::no3_tile_kg_ha};

// Writes one line: the time field, then the 19 values of `sums`, with the
// soil water of the day's vector and the sediment divided by sediment_divisor.
void write_line(ModelState& s, const Form& form, std::int32_t time, const Table<double, 1>& sums,
                double sediment_divisor) {
  OutputFile* out = watershed_output_file(s);
  if (out == nullptr) return;
  const auto value = [&](std::size_t k) {
    const int e = line_elements[k];
    if (e == wv::sw_mm) return s.watershed_sums.daily(wv::sw_mm);
    if (e == wv::sed_t) return sums(e) / sediment_divisor;
    return sums(e);
  };
  const std::array<FormValue, 20> values = [&]<std::size_t... k>(std::index_sequence<k...>) {
    return std::array<FormValue, 20>{FormValue(time), FormValue(value(k))...};
  }
  (std::make_index_sequence<line_elements.size()>());
  out->write(form, values);
}

}  // namespace

OutputFile* watershed_output_file(ModelState& s) {
  if (s.current_objects.run_index <= 1) return result_file(s.units, watershed_output_unit);
  if (s.run_control.special_project_mode == project_mode::two_runs)
    return result_file(s.units, second_watershed_output_unit);
  return nullptr;
}

void write_watershed_year_header(ModelState& s) {
  // The banner without date and time: the year header gives no items for
  // them, so its line ends after the banner text.
  static const Form banner("('1',/,T5,A80)");
  static const Form year("('Annual Summary for Watershed in year ',I4,' of simulation',/)");
  static const Form columns(
      "('UNIT',T41,'PERCO',T50,'TILE',T81,'WATER',T91,'SED',T99,'NO3',T107,'NO3',T115,'NO3',"
      "T123,'NO3',T134,'N',T142,'P',T150,'P',/,'TIME',T10,'PREC',T18,'SURQ',T26,'LATQ',T35,"
      "'GWQ',T42,'LATE',T53,'Q',T59,'SW',T68,'ET',T75,'PET',T81,'YIELD',T89,'YIELD',T98,'SURQ',"
      "T106,'LATQ',T114,'PERC',T122,'CROP',T128,'ORGANIC',T136,'SOLUBLE',T144,'ORGANIC',T152,"
      "'TILENO3',/,T10,'(mm)',T18,'(mm)',T26,'(mm)',T34,'(mm)',T42,'(mm)',T50,'(mm)',T58,"
      "'(mm)',T66,'(mm)',T74,'(mm)',T82,'(mm)',T89,'(t/ha)',T97,"
      "'------------------(kg nutrient/ha)--------------------',T152,'(kg/ha)')");
  OutputFile* out = watershed_output_file(s);
  if (out == nullptr) return;
  out->write(banner, {s.run_control.program_banner});
  write_title_block(*out, s.run_control);
  out->write(year, {s.simulation_clock.year_index});
  out->write(columns, {});
}

void write_watershed_day_line(ModelState& s) {
  static const Form form("(I5,15F8.2,1X,4F8.2)");
  // The day's sediment is still in tonnes here.
  write_line(s, form, s.simulation_clock.day_of_year, s.watershed_sums.daily,
             s.watershed_constants.area_ha);
}

void write_watershed_month_line(ModelState& s) {
  static const Form form("(I5,15F8.2,1X,4F8.2)");
  write_line(s, form, s.simulation_clock.previous_month, s.watershed_sums.monthly, 1.0);
}

void write_watershed_year_line(ModelState& s) {
  static const Form form("(/,I5,15F8.2,1X,5F8.2,/,/)");
  write_line(s, form, s.simulation_clock.calendar_year, s.watershed_sums.annual, 1.0);
}

}  // namespace velk
