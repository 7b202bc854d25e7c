// The pond, wetland and pothole rows of "output.wtr".
#include "output/impoundment_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/single.h"
#include "model/state/output_vars.h"
#include "output/output_state.h"

namespace velk {
namespace {

using testing::OutputState;

// HRU 1 (2 ha, no land cover, subbasin 2, management 7) and HRU 2, neither
// with an impoundment until a test gives it one.
std::unique_ptr<OutputState> impoundment_state(int impoundment_output = 1) {
  // The switch is set before open_files, and output.wtr is then opened on its unit without any
  // headings being written, so a line count in these tests is a count of rows.
  auto o = std::make_unique<OutputState>();
  ModelState& s = *o->s;
  s.run_control.impoundment_output = impoundment_output;
  o->open_files();
  o->open(impoundment_water_output_unit, "output.wtr");
  hru_state& h = s.hru_state;
  for (int j = 1; j <= 2; ++j) {
    h.area_ha(j) = 2;
    h.area_km2(j) = 0.02;
    h.subbasin(j) = 2;
    h.management_number(j) = 7;
    // The two labels are joined in the GIS column, subbasin part first, so HRU 1 shows as
    // 000010001.
    h.gis_label_subbasin(j).assign(j == 1 ? "00001" : "00002");
    h.gis_label_hru(j).assign("0001");
  }
  // The rows take their time column from different clock fields: the daily row prints 45, the
  // monthly row 4 and the annual row 2001.
  s.simulation_clock.day_of_year = 45;
  s.simulation_clock.previous_month = 4;
  s.simulation_clock.calendar_year = 2001;
  return o;
}

// The three fractions are judged apart. A pothole of 1e-6 is enough, while a pond or wetland has
// to reach the threshold, and two fractions just below it do not add up: 0.0099999 twice covers
// 0.0199998 of the HRU and still gives no rows.
TEST(ImpoundmentRows, OnlyHrusWithAPotholeOrAHundredthOfPondOrWetland) {
  struct Case {
    double pothole, wetland, pond;
    bool rows;
  };
  // The threshold is the float 0.01 widened to double, which lies slightly below the double 0.01.
  // A fraction of 0.0099999998 therefore passes, though a comparison with the double would turn it
  // away.
  const double hundredth = single(0.01f);  // 0.009999999776...
  const std::vector<Case> cases{
      {0, 0, 0, false},
      {1e-6, 0, 0, true},
      {0, hundredth, 0, true},
      {0, 0, hundredth, true},
      // Between the single-precision hundredth and 0.01 itself.
      {0, 0.0099999998, 0, true},
      {0, 0, 0.0099999998, true},
      {0, 0.0099999, 0, false},
      {0, 0, 0.0099999, false},
      {0, 0.0099999, 0.0099999, false},
  };
  for (const Case& c : cases) {
    // A fresh state per case keeps the rows of one case out of the count of the next. HRU 1 keeps
    // its zero fractions and must add nothing.
    auto o = impoundment_state();
    ModelState& s = *o->s;
    s.hru_state.pothole_fraction(2) = c.pothole;
    s.hru_state.wetland_fraction(2) = c.wetland;
    s.hru_state.pond_fraction(2) = c.pond;
    const std::string where = "pothole " + std::to_string(c.pothole) + " wetland " +
                              std::to_string(c.wetland) + " pond " + std::to_string(c.pond);
    EXPECT_EQ(has_impoundment_rows(s, 2), c.rows) << where;
    write_impoundment_monthly_output(s);
    write_impoundment_annual_output(s);
    write_impoundment_average_annual_output(s, 1);
    write_daily_pothole_output(s, 2);
    // Four lines are one row from each of the four writers, so a writer whose condition differed
    // from has_impoundment_rows would upset the count.
    EXPECT_EQ(o->lines("output.wtr").size(), c.rows ? 4u : 0u) << where;
  }
}

TEST(ImpoundmentRows, NothingWithoutTheSwitchWhateverThePeriod) {
  auto o = impoundment_state(0);
  ModelState& s = *o->s;
  // With half its area in a pond HRU 1 would qualify, so the empty file must come from the switch
  // being 0.
  s.hru_state.pond_fraction(1) = 0.5;
  write_impoundment_monthly_output(s);
  write_impoundment_annual_output(s);
  write_impoundment_average_annual_output(s, 1);
  write_daily_pothole_output(s, 1);
  EXPECT_EQ(o->read("output.wtr"), "");
}

// Right-justifies each text in ten characters, so "0.020" gets five blanks in front. A text may
// have at most ten characters: the subtraction is unsigned, and a longer one would wrap to a huge
// count and make the string constructor throw.
std::string f10(const std::vector<const char*>& fields) {
  std::string out;
  for (const char* f : fields) out += std::string(10 - std::string(f).size(), ' ') + f;
  return out;
}

TEST(ImpoundmentRows, DailyRowFromTheDayAndTheStores) {
  auto o = impoundment_state();
  ModelState& s = *o->s;
  hru_state& h = s.hru_state;
  hru_day& day = s.hru_day;
  h.pond_fraction(1) = 0.5;
  // The daily row shows this 3 in its subbasin column, not the 2 stored for the HRU; the period
  // rows show the stored 2.
  s.current_command.inum1 = 3;
  // m3 over 2 ha: 1 mm is 20 m3; t over 2 ha: 1 t/ha is 2 t.
  day.pndpcp_m3 = 20;
  day.pnd_in_m3 = 40;
  day.psed_i_t = 0.5;
  day.pndevp_m3 = 10;
  day.pndsep_m3 = 2;
  day.pnd_out_m3 = 60;
  day.psed_o_t = 0.2;
  // A pond of 2000 m3: 1 kg is 0.5 mg/L.
  h.pond_volume_m3(1) = 2000;
  h.pond_organic_n_kg(1) = 4;
  // The three nitrate parts share one column: (1 + 0.5 + 0.5) kg x 0.5 prints 1.000.
  h.pond_nitrate_surface_kg(1) = 1;
  h.pond_nitrate_groundwater_kg(1) = 0.5;
  h.pond_nitrate_lateral_kg(1) = 0.5;
  h.pond_organic_p_kg(1) = 0.8;
  // Stable mineral and both soluble parts are added up, (0.2 + 0.1 + 0.1) x 0.5 = 0.200, while
  // organic phosphorus keeps its own column with 0.400.
  h.pond_stable_mineral_p_kg(1) = 0.2;
  h.pond_soluble_p_surface_kg(1) = 0.1;
  h.pond_soluble_p_groundwater_kg(1) = 0.1;
  h.pond_chlorophyll_a_kg(1) = 0.02;
  h.pond_secchi_depth_m(1) = 1.5;
  // A wetland of 0.5 m3 shows no concentrations.
  day.wetpcp_m3 = 10;
  h.wetland_volume_m3(1) = 0.5;
  // 3 kg in 0.5 m3 would be 6000 mg/L, yet the column has to read 0.000. The volume and the Secchi
  // depth are still printed.
  h.wetland_organic_n_kg(1) = 3;
  h.wetland_chlorophyll_a_kg(1) = 1;
  h.wetland_secchi_depth_m(1) = 0.7;
  day.potpcp_mm = 1.25;
  // This amount is divided by the 20 m3 per mm, so 30 prints as 1.500, whereas the pothole
  // precipitation of 1.25 prints unchanged.
  h.pothole_inflow_mm(1) = 30;
  h.pothole_sediment_in_t(1) = 1;
  day.potevp_mm = 0.75;
  day.potsep_mm = 0.25;
  day.pot_out_mm = 0.5;
  day.pothole_sediment_out_t = 0.4;
  h.pothole_volume_mm(1) = 12.5;
  h.pothole_surface_area_ha(1) = 0.3;
  // The daily column is the sum of surq_cnt_mm and tloss_mm: 2 + 0.5 = 2.500.
  day.surq_cnt_mm = 2;
  day.tloss_mm = 0.5;
  day.plant_et_mm = 1.75;
  day.soil_et_mm = 0.25;
  write_daily_pothole_output(s, 1);
  write_daily_pothole_output(s, 2);  // no impoundment
  const std::vector<std::string> lines = o->lines("output.wtr");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "BARR    1 000010001    3    7   45" +
                f10({"0.020", "1.000", "2.000", "0.250", "0.500", "0.100", "3.000", "0.100"}) +
                "0.2000E+04" +
                f10({"2.000", "1.000", "0.400", "0.200", "0.010", "1.500", "0.500", "0.000",
                     "0.000", "0.000", "0.000", "0.000", "0.000"}) +
                "0.5000E+00" +
                f10({"0.000", "0.000", "0.000", "0.000", "0.000", "0.700", "1.250", "1.500",
                     "0.500", "0.750", "0.250", "0.500", "0.200"}) +
                "0.1250E+02" + f10({"0.300", "2.500", "1.750", "0.250"}));
}

TEST(ImpoundmentRows, PeriodRowsPrintTheirSumsInColumnOrder) {
  struct Case {
    const char* period;
    const char* time;
  };
  // The run row prints its years argument, 2.5, where the others print month or year. The sums are
  // not divided by it: 40 stays 40.000.
  for (const Case& c : {Case{"month", "   4"}, Case{"year", "2001"}, Case{"run", " 2.5"}}) {
    auto o = impoundment_state();
    ModelState& s = *o->s;
    s.hru_state.wetland_fraction(1) = 0.25;
    s.hru_state.land_cover(1) = 1;
    s.plant_db_record.CPNM(1).assign("CORN");
    const std::string period = c.period;
    Table<double, 2>& I = period == "month"  ? s.hru_output_sums.impoundment_monthly
                          : period == "year" ? s.hru_output_sums.impoundment_annual
                                             : s.hru_output_sums.impoundment_run;
    Table<double, 2>& H = period == "month"  ? s.hru_output_sums.monthly
                          : period == "year" ? s.hru_output_sums.annual
                                             : s.hru_output_sums.run;
    // Each sum holds its own slot number, so the expected row reads as a map from columns to
    // slots. The pond columns take slots 3, 4, 5, 1, 2, 6, 7, the wetland 8 to 14 in order, and
    // the pothole 15, 19, 20, 16, 17, 18, 21.
    for (int e = 1; e <= 21; ++e) I(e, 1) = e;
    H(hru_output_vars::surq_cnt_mm, 1) = 40;
    H(hru_output_vars::tloss_mm, 1) = 1;  // not part of the period column
    H(hru_output_vars::plant_et_mm, 1) = 15;
    H(hru_output_vars::soil_et_mm, 1) = 16;
    if (period == "month") write_impoundment_monthly_output(s);
    if (period == "year") write_impoundment_annual_output(s);
    if (period == "run") write_impoundment_average_annual_output(s, 2.5);
    const std::vector<std::string> lines = o->lines("output.wtr");
    ASSERT_EQ(lines.size(), 1u) << period;
    EXPECT_EQ(lines[0],
              "CORN    1 000010001    2    7 " + std::string(c.time) +
                  f10({"0.020", "3.000", "4.000", "5.000", "1.000", "2.000", "6.000", "7.000"}) +
                  "0.0000E+00" +
                  f10({"0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "8.000", "9.000",
                       "10.000", "11.000", "12.000", "13.000", "14.000"}) +
                  "0.0000E+00" +
                  f10({"0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "15.000", "19.000",
                       "20.000", "16.000", "17.000", "18.000", "21.000"}) +
                  "0.0000E+00" + f10({"0.000", "40.000", "15.000", "16.000"}))
        << period;
  }
}

}  // namespace
}  // namespace velk
