// The pond and wetland file of a subbasin: the pond and wetland of every HRU of
// the subbasin, and the names of its storm-water device files.
#include <algorithm>
#include <string>

#include "fileio/unit_numbers.h"
#include "input/reader_support.h"
#include "input/storm_water_device_files.h"
#include "input/subbasin_readers.h"
#include "model/state/model_state.h"
#include "urban/urban_bmp_sizing.h"

namespace velk {

namespace {

// The values of one pond file, in the units of the file until converted.
struct Impoundment {
  // Zero is the starting value throughout, so an item that a short file never reaches keeps 0 and
  // can still get its default in complete().
  double fraction = 0;
  double principal_area_ha = 0, principal_volume = 0;  // pond: principal; wetland: normal
  double emergency_area_ha = 0, emergency_volume = 0;  // pond: emergency; wetland: maximum
  double volume = 0;
  double sediment_conc = 0, normal_sediment_conc = 0, seepage_mm_h = 0;
  double p_settling[2] = {0, 0}, n_settling[2] = {0, 0};
  double chla_coef = 0, secchi_coef = 0;
  double nitrate = 0, soluble_p = 0, organic_n = 0, organic_p = 0;  // mg/L, then kg
  float evap_coef = 0;
};

// Holds one file's values until they are copied to the HRUs. The members beside the two
// impoundments occur once in the file; the season months and target days are read with the pond
// block.
struct PondFile {
  Impoundment pond, wetland;
  std::int32_t season_end_month = 0, season_start_month = 0, target_days = 0;
  std::int32_t settling_start_month = 0, settling_end_month = 0;
  double settling_velocity = 0;
};

// Reads the file line by line; every read stops quietly at the end of the file.
class PondReader {
 public:
  PondReader(ModelState& s, InputFile& file) : s_(s), f_(file) {}
  void read(PondFile& p);

 private:
  // Reads one item with a list read of its own. After the first end of file each later call
  // returns at once and leaves its item as it was, so the fixed sequence in read() can run to its
  // end on a short file. An unreadable value, unlike an end of file, goes to fail().
  template <class T>
  void value(T& item) {
    if (ended_) return;
    switch (f_.try_read_list({item})) {
      case ReadStatus::ok:
        return;
      case ReadStatus::end_of_file:
        ended_ = true;
        return;
      case ReadStatus::unreadable:
        f_.fail("expected a number");
    }
  }
  void text() {
    if (!ended_) ended_ = !skip_line_or_end(f_);
  }
  void label() {
    std::string ignored;
    if (!ended_) ended_ = f_.try_read_list({ignored}) == ReadStatus::end_of_file;
  }
  void name(FixedText<13>& target) {
    std::string line;
    if (ended_ || !(f_.read_line(line))) {
      ended_ = true;
      return;
    }
    // The name field is 13 characters wide, so tabs are checked on the raw line, before it is
    // assigned to the target.
    refuse_shifting_tab(line, f_.name(), f_.line_number(), 13);
    target.assign(line);
    // Sub-daily runs open the file by this name in the working directory.
    if (s_.basin_parameters.rainfall_runoff_routing_option > 0) {
      check_plain_file_name(target.view(), f_.name(), f_.line_number());
    }
  }
  void settling_line(double& velocity);
  void impoundment(Impoundment& w, bool pond, PondFile& p);

  ModelState& s_;
  InputFile& f_;
  // Shared by all the read helpers and never reset: one end of file stops the rest of the reading.
  bool ended_ = false;
};

// Looks at the line as text first, and reads it again as a number unless it is blank or holds just
// the marker. At the end of the file the velocity keeps its value, 0 from PondFile, and not the 10
// that a blank line gives.
void PondReader::settling_line(double& velocity) {
  std::string line;
  if (ended_ || !f_.read_line(line)) {
    ended_ = true;
    return;
  }
  // Only the first 80 characters decide whether the line holds a diameter.
  refuse_shifting_tab(line, f_.name(), f_.line_number(), 80);
  // Pads a short line and cuts a long one, so text past column 80 has no effect on the tests. It
  // must come before the view is taken, because a resize can move the string's storage.
  line.resize(80, ' ');
  const std::string_view text(line);
  const std::string_view marker = "Inputs used in";
  const bool blank = text.find_first_not_of(' ') == std::string_view::npos;
  // The marker counts when it starts in column 1 with nothing but blanks after it; a line with
  // further text goes on to the numeric read.
  const bool marker_only =
      text.substr(0, marker.size()) == marker &&
      text.substr(marker.size()).find_first_not_of(' ') == std::string_view::npos;
  if (blank || marker_only) {
    velocity = 10;
    return;
  }
  // The line has been consumed as text, so the file steps back for the list read to see it again.
  f_.backspace();
  float diameter = 0;
  f_.read_list({diameter});
  // The velocity grows with the square of the diameter: 10 gives 0.9864. The product is formed in
  // single precision and widened when stored.
  velocity = (diameter * diameter) * 0.009864000603556633f;
}

void PondReader::impoundment(Impoundment& w, bool pond, PondFile& p) {
  value(w.fraction);
  value(w.principal_area_ha);
  value(w.principal_volume);
  value(w.emergency_area_ha);
  value(w.emergency_volume);
  value(w.volume);
  value(w.sediment_conc);
  value(w.normal_sediment_conc);
  value(w.seepage_mm_h);
  // The wetland block has no such items; reading them there would shift every value after them.
  // The end month comes before the start month.
  if (pond) {
    value(p.season_end_month);
    value(p.season_start_month);
    value(p.target_days);
  }
  value(w.p_settling[0]);
  value(w.p_settling[1]);
  value(w.n_settling[0]);
  value(w.n_settling[1]);
  value(w.chla_coef);
  value(w.secchi_coef);
  value(w.nitrate);
  value(w.soluble_p);
  value(w.organic_n);
  value(w.organic_p);
}

// The order of the calls is the layout of the file, so a step moved or dropped here puts later
// values into the wrong members.
void PondReader::read(PondFile& p) {
  current_objects& names = s_.current_objects;
  // Each pond file names its own device files: a file that ends before its
  // name lines names none, rather than those of the subbasin before.
  for (FixedText<13>* target :
       {&names.bmp_file_name_1, &names.bmp_file_name_2, &names.bmp_file_name_3,
        &names.bmp_file_name_4, &names.bmp_file_name_5}) {
    target->clear();
  }
  text();
  text();
  impoundment(p.pond, true, p);
  settling_line(p.settling_velocity);
  value(p.settling_start_month);
  value(p.settling_end_month);
  text();
  impoundment(p.wetland, false, p);
  value(p.pond.evap_coef);
  value(p.wetland.evap_coef);
  for (FixedText<13>* target :
       {&names.bmp_file_name_1, &names.bmp_file_name_2, &names.bmp_file_name_3,
        &names.bmp_file_name_4, &names.bmp_file_name_5}) {
    label();
    name(*target);
  }
}

// Limits and defaults, settling rates per day, initial nutrients in kg.
void complete(Impoundment& w, double volume_limit) {
  w.fraction = std::min(w.fraction, 1.0);
  if (w.chla_coef <= 0) w.chla_coef = 1;
  if (w.secchi_coef <= 0) w.secchi_coef = 1;
  if (w.evap_coef <= 0) w.evap_coef = 0.6f;
  // The factor is 1/365: a rate of 36.5 becomes 0.1 per day. This step and the next one convert in
  // place, so complete() must run just once for each impoundment.
  for (int k = 0; k < 2; ++k) {
    w.p_settling[k] *= 0.0027397260273972603;
    w.n_settling[k] *= 0.0027397260273972603;
  }
  (void)volume_limit;
  // Uses the volume as already limited by the caller. One mg/L in 10^4 m3 is 10 kg, so 2 mg/L with
  // a volume of 3 gives 60.
  for (double* concentration : {&w.nitrate, &w.soluble_p, &w.organic_n, &w.organic_p}) {
    *concentration = *concentration * 10 * w.volume;
  }
}

}  // namespace

// Reads the file into a local PondFile, limits and converts the values there, then copies the same
// result to each HRU of the subbasin.
void read_pond_and_urban_bmp_files(ModelState& s) {
  InputFile& file = s.units.input(pond_unit);
  // The clock's day field carries the subbasin number here; it picks the HRU count below.
  const std::int32_t i = s.simulation_clock.day;
  PondFile p;
  PondReader(s, file).read(p);
  s.units.close(pond_unit);

  const bool subdaily = s.basin_parameters.rainfall_runoff_routing_option > 0;
  // Comes after read(), which has just set the five device file names for this subbasin.
  if (subdaily) read_storm_water_device_files(s);

  if (s.run_control.special_project_mode == 2) p.wetland.fraction = 0;
  if (p.target_days <= 0) p.target_days = 15;
  if (p.pond.volume > p.pond.principal_volume) p.pond.volume = p.pond.principal_volume;
  if (p.wetland.volume > p.wetland.principal_volume) {
    // A wetland above its normal volume starts slightly below it, not at it: with a normal volume
    // of 100, 120 becomes 95 while 97 stays 97.
    p.wetland.volume = single(0.95f) * p.wetland.principal_volume;
  }
  // Must follow the volume limits, since the nutrient masses are computed from the volume.
  complete(p.pond, p.pond.principal_volume);
  complete(p.wetland, p.wetland.principal_volume);

  hru_state& hru = s.hru_state;
  // The subbasin's HRUs come right after those counted so far: with a count of 12 and 3 HRUs here,
  // 13 to 15 are written. The total must therefore not yet include them.
  const std::int32_t first = s.model_dimensions.hru_count + 1;
  const std::int32_t count = s.subbasin_state.hru_count(i);
  for (std::int32_t j = first; j < first + count; ++j) {
    const Impoundment& o = p.pond;
    hru.pond_fraction(j) = o.fraction;
    hru.pond_principal_surface_area_ha(j) = o.principal_area_ha;
    hru.pond_principal_volume_m3(j) = o.principal_volume;
    hru.pond_emergency_surface_area_ha(j) = o.emergency_area_ha;
    hru.pond_emergency_volume_m3(j) = o.emergency_volume;
    hru.pond_volume_m3(j) = o.volume;
    hru.pond_sediment_concentration(j) = o.sediment_conc;
    hru.pond_normal_sediment_concentration(j) = o.normal_sediment_conc;
    hru.pond_seepage_conductivity_mm_h(j) = o.seepage_mm_h;
    hru.pond_season_end_month(j) = p.season_end_month;
    hru.pond_season_start_month(j) = p.season_start_month;
    hru.pond_target_days(j) = p.target_days;
    hru.pond_chla_coef(j) = o.chla_coef;
    hru.pond_secchi_coefficient(j) = o.secchi_coef;
    hru.pond_nitrate_surface_kg(j) = o.nitrate;
    hru.pond_soluble_p_surface_kg(j) = o.soluble_p;
    hru.pond_organic_n_kg(j) = o.organic_n;
    hru.pond_organic_p_kg(j) = o.organic_p;
    hru.pond_evap_coef(j) = o.evap_coef;
    hru.pond_settling_velocity_m_day(j) = p.settling_velocity;
    hru.settling_season_start_month(j) = p.settling_start_month;
    hru.settling_season_end_month(j) = p.settling_end_month;
    const Impoundment& w = p.wetland;
    hru.wetland_fraction(j) = w.fraction;
    hru.wetland_normal_surface_area_ha(j) = w.principal_area_ha;
    hru.wetland_normal_volume_m3(j) = w.principal_volume;
    hru.wetland_max_surface_area_ha(j) = w.emergency_area_ha;
    hru.wetland_max_volume_m3(j) = w.emergency_volume;
    hru.wetland_volume_m3(j) = w.volume;
    hru.wetland_sediment_concentration(j) = w.sediment_conc;
    hru.wetland_normal_sediment_concentration(j) = w.normal_sediment_conc;
    hru.wetland_seepage_conductivity_mm_h(j) = w.seepage_mm_h;
    hru.wetland_chla_coef(j) = w.chla_coef;
    hru.wetland_secchi_coefficient(j) = w.secchi_coef;
    hru.wetland_nitrate_surface_kg(j) = w.nitrate;
    hru.wetland_soluble_p_surface_kg(j) = w.soluble_p;
    hru.wetland_organic_n_kg(j) = w.organic_n;
    hru.wetland_organic_p_kg(j) = w.organic_p;
    hru.wetland_evap_coef(j) = w.evap_coef;
    // The tables count the two settling rates from 1, the arrays of the impoundment from 0.
    for (int k = 1; k <= 2; ++k) {
      hru.pond_p_settling(k, j) = o.p_settling[k - 1];
      hru.pond_n_settling(k, j) = o.n_settling[k - 1];
      hru.wetland_p_settling(k, j) = w.p_settling[k - 1];
      hru.wetland_n_settling(k, j) = w.n_settling[k - 1];
    }
    // After the loop the current HRU is the last one of the subbasin; with no HRUs it stays as it
    // was.
    s.current_objects.hru = j;
  }
  // Runs last, when the device files have been read and the HRU values stored.
  if (subdaily) check_and_size_urban_bmps(s);
}

}  // namespace velk
