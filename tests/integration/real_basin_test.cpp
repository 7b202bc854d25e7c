// A one-subbasin model of a real forested catchment driven by 35 years of
// its basin-mean daily forcing (1980-2014), kept outside the repository in
// ../shared/data/realbasin. The gage files and the weather statistics are
// written from the forcing at test time; the tests skip when the folder is
// absent. The static inputs are chosen from the catchment's attributes (see
// tests/fixtures/realbasin/README.md), never fitted to the observed flow;
// bench/real_basin_fit.py scores the run against it.
//
// The run is checked for what any sound model must do on such inputs: it
// ends, the 35-year water balance of the land closes, the outlet passes on
// the water the land yields less what the channel evaporates, and the mean
// simulated flow lies within a factor of 2 of the observed mean. The daily
// flow at the outlet scores a Nash-Sutcliffe efficiency of at least 0.55 over
// the scored years, so that a fault that degrades the simulation fails here;
// and the scoring script draws its figure of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "fileio/input_file.h"
#include "model/sizing/sizing_pass.h"
#include "model/state/model_state.h"
#include "support/budget.h"
#include "support/real_basin.h"
#include "support/sizing_inputs.h"
#include "support/velk_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

fs::path forcing_file() {
  return testing::real_basin_dir() / "01031500_lump_cida_forcing_leap.txt";
}

class RealBasin : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(forcing_file())) {
      GTEST_SKIP() << "no real-basin data: " << forcing_file().string() << " is absent";
    }
    forcing_ = testing::read_basin_forcing(forcing_file());
    testing::copy_fixture("realbasin", dir_.path());
    testing::write_gage_files(forcing_, dir_.path());
    testing::write_weather_statistics(forcing_, dir_.path(), "station.wgn");
  }

  testing::ScratchDir dir_;
  testing::BasinForcing forcing_;
};

// Facts of the forcing file as its README documents them.
TEST_F(RealBasin, ForcingHoldsEveryDayOf35Years) {
  EXPECT_DOUBLE_EQ(forcing_.latitude, 45.06);
  EXPECT_DOUBLE_EQ(forcing_.elevation_m, 318.0);
  EXPECT_DOUBLE_EQ(forcing_.area_m2, 771486538.0);
  ASSERT_EQ(forcing_.days.size(), 12784u);
  EXPECT_EQ(forcing_.days.front().year, 1980);
  EXPECT_EQ(forcing_.days.front().day_of_year, 1);
  EXPECT_EQ(forcing_.days.back().year, 2014);
  EXPECT_EQ(forcing_.days.back().day_of_year, 365);
  double precip = 0, tmax = 0, tmin = 0;
  for (const auto& d : forcing_.days) {
    precip += d.precip_mm;
    tmax += d.tmax_c;
    tmin += d.tmin_c;
  }
  const double n = static_cast<double>(forcing_.days.size());
  EXPECT_NEAR(precip / n, 3.47, 0.005);
  EXPECT_NEAR(tmax / n, 10.57, 0.005);
  EXPECT_NEAR(tmin / n, -1.23, 0.005);
}

// Each gage file read back in the layouts the program reads it with gives the
// forcing day by day, rounded to the decimals of its fields.
TEST_F(RealBasin, GageFilesReadBackAsTheForcing) {
  testing::WorkingDirectory cd(dir_.path());
  InputFile pcp = InputFile::open("pcp1.pcp");
  InputFile tmp = InputFile::open("tmp1.tmp");
  InputFile slr = InputFile::open("slr1.slr");
  pcp.skip_lines(3);
  tmp.skip_lines(3);
  slr.skip_lines(1);
  EXPECT_EQ(pcp.read_fixed().x(7).i(5), 318);   // (7X,1800I5)
  EXPECT_EQ(tmp.read_fixed().x(7).i(10), 318);  // (7X,1800I10)
  for (const auto& d : forcing_.days) {
    const std::string day = std::to_string(d.year) + " day " + std::to_string(d.day_of_year);
    FixedLine p = pcp.read_fixed();  // (I4,I3,1800F5.1)
    ASSERT_EQ(p.i(4), d.year) << day;
    ASSERT_EQ(p.i(3), d.day_of_year) << day;
    ASSERT_NEAR(p.f(5, 1), d.precip_mm, 0.05 + 1e-9) << day;
    FixedLine t = tmp.read_fixed();  // (I4,I3,3600F5.1)
    ASSERT_EQ(t.i(4), d.year) << day;
    ASSERT_EQ(t.i(3), d.day_of_year) << day;
    ASSERT_NEAR(t.f(5, 1), d.tmax_c, 0.05 + 1e-9) << day;
    ASSERT_NEAR(t.f(5, 1), d.tmin_c, 0.05 + 1e-9) << day;
    FixedLine s = slr.read_fixed();  // (I4,I3,1900F8.3)
    ASSERT_EQ(s.i(4), d.year) << day;
    ASSERT_EQ(s.i(3), d.day_of_year) << day;
    ASSERT_NEAR(s.f(8, 3), d.solar_w_m2 * d.day_length_s / 1e6, 0.0005 + 1e-9) << day;
  }
  EXPECT_TRUE(pcp.at_end());
  EXPECT_TRUE(tmp.at_end());
  EXPECT_TRUE(slr.at_end());
}

// The monthly precipitation of the statistics file adds up to the mean
// annual precipitation of the forcing (3.47 mm a day, about 1266 mm a year).
TEST_F(RealBasin, WeatherStatisticsMatchTheForcing) {
  testing::WorkingDirectory cd(dir_.path());
  InputFile wgn = InputFile::open("station.wgn");
  wgn.skip_lines(1);
  EXPECT_DOUBLE_EQ(wgn.read_fixed().x(12).f(7, 2), 45.06);
  EXPECT_DOUBLE_EQ(wgn.read_fixed().x(12).f(7, 2), 318.0);
  wgn.skip_lines(5);
  FixedLine monthly = wgn.read_fixed();  // line 9, (12F6.1)
  double annual = 0;
  for (int m = 1; m <= 12; ++m) annual += monthly.f(6, 1);
  EXPECT_NEAR(annual, 3.47 * 365.25, 6.0);
  wgn.skip_lines(7);
  FixedLine humidity = wgn.read_fixed();  // line 17: fractions
  for (int m = 1; m <= 12; ++m) {
    const double h = humidity.f(6, 2);
    EXPECT_GT(h, 0.3) << "month " << m;
    EXPECT_LE(h, 1.0) << "month " << m;
  }
  wgn.skip_lines(1);  // line 18, wind
  EXPECT_TRUE(wgn.at_end());
}

// The daily rows of "output.hru" for the one HRU: the values after the area
// column, split at blanks (the area is written right after the month column,
// so the row is split from where the header's area column ends).
struct HruDays {
  std::vector<std::vector<double>> rows;
};

// Position of each value used below among the values after the area column.
// The first 22 follow the header in fields of 10 characters; the snow pack is
// the 14th value from the end of the row.
enum HruColumn : std::size_t {
  precip = 0,
  et = 5,
  sw_init = 6,
  sw_end = 7,
  perc = 8,
  gw_rchg = 9,
  revap = 11,
  sa_st = 14,
  da_st = 15,
  surq_gen = 16,
  surq_cnt = 17,
  tloss = 18,
  wyld = 21,
};
constexpr std::size_t snow_from_end = 14;

HruDays read_hru_days(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::size_t values_start = std::string::npos;
  HruDays days;
  while (std::getline(in, line)) {
    if (line.rfind("LULC", 0) == 0) {
      values_start = line.find("AREAkm2") + 7;
      // The layout the positions above assume.
      const std::vector<std::pair<std::size_t, const char*>> named = {
          {precip, "PRECIPmm"},     {et, "ETmm"},
          {sw_init, "SW_INITmm"},   {sw_end, "SW_ENDmm"},
          {perc, "PERCmm"},         {gw_rchg, "GW_RCHGmm"},
          {revap, "REVAPmm"},       {sa_st, "SA_STmm"},
          {da_st, "DA_STmm"},       {surq_gen, "SURQ_GENmm"},
          {surq_cnt, "SURQ_CNTmm"}, {tloss, "TLOSSmm"},
          {wyld, "WYLDmm"}};
      for (const auto& [k, name] : named) {
        std::string field = line.substr(values_start + 10 * k, 10);
        field.erase(0, field.find_first_not_of(' '));
        EXPECT_EQ(field, name) << "output.hru header, value " << k;
      }
      EXPECT_NE(line.find("     SNOmm CMUPkg/haCMTOTkg/ha   QTILEmm TNO3kg/ha LNO3kg/ha  GW_Q_Dmm "
                          "LATQCNTmm TVAPkg/ha     SImm      IRmm    SNOWEmm  NITkg/ha  VOLkg/ha"),
                std::string::npos)
          << "output.hru header: the last 14 columns moved";
      continue;
    }
    if (values_start == std::string::npos || line.size() <= values_start) continue;
    if (line.rfind("FORM", 0) != 0) continue;
    std::istringstream values(line.substr(values_start));
    std::vector<double> row;
    for (double v; values >> v;) row.push_back(v);
    days.rows.push_back(std::move(row));
  }
  return days;
}

// Daily FLOW_IN, FLOW_OUT and EVAP (m3/s) of reach 1 in "output.rch".
struct ReachDays {
  std::vector<double> in, out, evap;
};

ReachDays read_reach_days(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  ReachDays r;
  while (std::getline(lines, line)) {
    if (line.rfind("REACH", 0) != 0) continue;
    std::istringstream fields(line);
    std::string word;
    int reach = 0, gis = 0, day = 0;
    double area = 0, in = 0, out = 0, evap = 0;
    fields >> word >> reach >> gis >> day >> area >> in >> out >> evap;
    if (!fields || reach != 1) continue;
    r.in.push_back(in);
    r.out.push_back(out);
    r.evap.push_back(evap);
  }
  return r;
}

// Observed mean daily discharge (m3/s) by date (year x 10000 + month x 100 +
// day): the file gives cubic feet per second, and -999 with flag M on the
// missing days, which are left out.
std::unordered_map<int, double> observed_daily_m3_s() {
  std::ifstream in(testing::real_basin_dir() / "01031500_streamflow_qc.txt");
  std::string gauge, flag;
  int year = 0, month = 0, day = 0;
  double q = 0;
  std::unordered_map<int, double> flows;
  while (in >> gauge >> year >> month >> day >> q >> flag) {
    if (q < 0 || flag == "M") continue;
    flows[year * 10000 + month * 100 + day] = q * 0.028316846592;
  }
  return flows;
}

int date_key(const testing::ForcingDay& d) {
  return d.year * 10000 + d.month * 100 + d.day;
}

// Mean observed discharge (m3/s) over the days of the years given that have
// a value.
double observed_mean_flow_m3_s(int first_year, int last_year) {
  double sum = 0;
  long n = 0;
  for (const auto& [date, q] : observed_daily_m3_s()) {
    const int year = date / 10000;
    if (year < first_year || year > last_year) continue;
    sum += q;
    ++n;
  }
  return n > 0 ? sum / static_cast<double>(n) : 0;
}

// The first value of line `line` (from 1) of a file of the run.
double leading_value(const fs::path& file, int line) {
  std::ifstream in(file);
  std::string text;
  for (int i = 0; i < line; ++i) std::getline(in, text);
  std::istringstream values(text);
  double v = 0;
  if (!(values >> v)) ADD_FAILURE() << file.string() << " line " << line << ": no number";
  return v;
}

double sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

// One 35-year run checked three ways (each test runs in a process of its own
// under ctest, so one run serves all three checks; the tests below make runs
// of their own).
TEST_F(RealBasin, RunsToTheEnd) {
  const testing::RunResult r = testing::run_velk_in(dir_.path());
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(dir_.read("fin.fin"), " Execution successful\n");

  // The land: precipitation = ET + revap + water yield + storage change over
  // all 12,784 days. Storage: soil water (the first day's starting value to
  // the last day's end), snow (none at the start), the shallow and deep
  // aquifers (from their starting storages, the first two values of
  // "hru1.gw"), the surface-runoff lag store (generated less delivered less
  // transmission loss) and the recharge on its way to the aquifers
  // (percolation and transmission loss less recharge). Left out: the canopy
  // store (at most 4 mm, "hru1.hru") and the lateral-flow lag store (a share
  // of one day's lateral flow, which is about 5 mm a year); rounding of the
  // printed 0.001 mm values adds about 0.1 mm over the run. 5 mm of the
  // 44,000 mm of precipitation holds all of it.
  const HruDays hru = read_hru_days(dir_.read("output.hru"));
  ASSERT_EQ(hru.rows.size(), forcing_.days.size());
  const std::size_t columns = hru.rows.front().size();
  ASSERT_GT(columns, wyld + snow_from_end);
  double p = 0, e = 0, rv = 0, y = 0, lag = 0, delay = 0;
  for (const auto& d : hru.rows) {
    ASSERT_EQ(d.size(), columns);
    p += d[precip];
    e += d[et];
    rv += d[revap];
    y += d[wyld];
    lag += d[surq_gen] - d[surq_cnt] - d[tloss];
    delay += d[perc] + d[tloss] - d[gw_rchg];
  }
  const auto& first = hru.rows.front();
  const auto& last = hru.rows.back();
  const double shallow_start = leading_value(dir_.path() / "hru1.gw", 2);
  const double deep_start = leading_value(dir_.path() / "hru1.gw", 3);
  testing::expect_budget_closes(testing::Budget{
      .balance = "35-year land water",
      .entity = "HRU",
      .number = 1,
      .day = 365,
      .year = 2014,
      .terms = {{"precipitation_mm", p, testing::BudgetSide::in},
                {"et_mm", e, testing::BudgetSide::out},
                {"revap_mm", rv, testing::BudgetSide::out},
                {"water_yield_mm", y, testing::BudgetSide::out},
                {"soil_water_change_mm", last[sw_end] - first[sw_init],
                 testing::BudgetSide::storage_change},
                {"snow_change_mm", last[columns - snow_from_end],
                 testing::BudgetSide::storage_change},
                {"shallow_aquifer_change_mm", last[sa_st] - shallow_start,
                 testing::BudgetSide::storage_change},
                {"deep_aquifer_change_mm", last[da_st] - deep_start,
                 testing::BudgetSide::storage_change},
                {"runoff_lag_change_mm", lag, testing::BudgetSide::storage_change},
                {"recharge_delay_change_mm", delay, testing::BudgetSide::storage_change}},
      .absolute_tolerance = 5.0});

  // The channel: what reach 1 receives is the subbasin's water yield, and
  // what it passes on is that less its evaporation, less the water left in
  // the reach and its banks at the end and the revap from the banks (the
  // bank store takes the transmission loss and gives it back). Both left-out
  // terms are small: the reach full to its banks holds 45 m x 1.6 m x 52 km,
  // 4.9 mm over the catchment, and the bank revap (coefficient 0.02,
  // "hru1.gw") takes a small share of what the banks hold; 20 mm over 35
  // years, 0.1% of the flow, bounds both. The printed flows carry 4
  // significant digits, unbiased rounding well below 0.1%.
  const ReachDays reach = read_reach_days(dir_.read("output.rch"));
  ASSERT_EQ(reach.in.size(), forcing_.days.size());
  const double area_m2 = 771.49e6;
  const double to_mm = 86400.0 / area_m2 * 1000.0;
  const double in_mm = sum(reach.in) * to_mm;
  const double out_mm = sum(reach.out) * to_mm;
  const double evap_mm = sum(reach.evap) * to_mm;
  EXPECT_NEAR(in_mm, y, 1e-3 * y) << "reach 1 inflow against the water yield of subbasin 1";
  EXPECT_GE(in_mm - out_mm - evap_mm, -1.0) << "reach 1 passed on more than it received";
  EXPECT_LE(in_mm - out_mm - evap_mm, 20.0)
      << "reach 1 lost more than its storage and bank revap can hold: in " << in_mm << " mm, out "
      << out_mm << " mm, evaporation " << evap_mm << " mm";

  // The flow at the outlet: a model of sound water balance and a plausible
  // split between evaporation and runoff gives the observed mean within a
  // factor of 2 (the observed runoff is 58% of the precipitation).
  const double simulated = sum(reach.out) / static_cast<double>(reach.out.size());
  const double observed = observed_mean_flow_m3_s(1980, 2014);
  ASSERT_GT(observed, 0);
  EXPECT_GT(simulated, observed / 2) << "simulated mean flow " << simulated << " m3/s";
  EXPECT_LT(simulated, observed * 2) << "simulated mean flow " << simulated << " m3/s";
}

// The daily flow at the outlet against the observed flow over the scored
// days: every day with an observed value from 1981 on (the first year is the
// warm-up, as bench/real_basin_fit.py scores it). The inputs were chosen
// from the catchment's attributes, never fitted to this flow; the run scores
// about 0.66, and a fault that delays, loses or invents water drops it.
TEST_F(RealBasin, DailyFlowScoresANashSutcliffeEfficiencyOfAtLeast055) {
  const testing::RunResult r = testing::run_velk_in(dir_.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const ReachDays reach = read_reach_days(dir_.read("output.rch"));
  ASSERT_EQ(reach.out.size(), forcing_.days.size());
  const std::unordered_map<int, double> observed = observed_daily_m3_s();
  std::vector<double> obs, sim;
  for (std::size_t i = 0; i < forcing_.days.size(); ++i) {
    const testing::ForcingDay& d = forcing_.days[i];
    const auto q = observed.find(date_key(d));
    if (d.year < 1981 || q == observed.end()) continue;
    obs.push_back(q->second);
    sim.push_back(reach.out[i]);
  }
  // 1981-01-01 .. 2014-09-30: every day has a value.
  ASSERT_EQ(obs.size(), 12326u);
  const double mean_obs = sum(obs) / static_cast<double>(obs.size());
  double error = 0, spread = 0;
  for (std::size_t i = 0; i < obs.size(); ++i) {
    error += (sim[i] - obs[i]) * (sim[i] - obs[i]);
    spread += (obs[i] - mean_obs) * (obs[i] - mean_obs);
  }
  ASSERT_GT(spread, 0);
  const double nse = 1 - error / spread;
  EXPECT_GE(nse, 0.55) << "daily Nash-Sutcliffe efficiency of reach 1, 1981-01-01 .. 2014-09-30";
}

// The interpreter that runs bench/real_basin_fit.py with matplotlib: the one
// found when the build was configured, the first python3 on the path, or
// Debian's (which is where its python3-matplotlib installs). Empty when none
// of them can import matplotlib.
std::string python_with_matplotlib() {
#ifdef VELK_PYTHON
  const std::string configured = VELK_PYTHON;
#else
  const std::string configured;
#endif
  for (const std::string& python :
       {configured, std::string("python3"), std::string("/usr/bin/python3")}) {
    if (python.empty()) continue;
    const std::string probe = "'" + python + "' -c 'import matplotlib' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return "";
}

std::uint32_t big_endian_32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return v;
}

// What a PNG file tells of itself: its signature, the size in its header
// chunk, whether its chunks run whole from the header to the end chunk, and
// the bytes of its compressed image data.
struct PngFacts {
  bool signature = false;
  bool chunks_whole = false;
  std::uint32_t width = 0, height = 0;
  std::size_t image_data_bytes = 0;
};

PngFacts read_png_facts(const std::string& bytes) {
  PngFacts png;
  static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
  png.signature = bytes.size() >= 8 && bytes.compare(0, 8, signature, 8) == 0;
  if (!png.signature) return png;
  std::size_t at = 8;
  bool first = true;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = big_endian_32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return png;
    if (first) {
      if (type != "IHDR" || length != 13) return png;
      png.width = big_endian_32(bytes, at + 8);
      png.height = big_endian_32(bytes, at + 12);
      first = false;
    }
    if (type == "IDAT") png.image_data_bytes += length;
    at += 12 + length;
    if (type == "IEND") {
      png.chunks_whole = at == bytes.size();
      return png;
    }
  }
  return png;
}

// bench/real_basin_fit.py on the fixture's run writes a PNG of the size it
// draws (16 x 10 inches at 100 dots an inch). A figure of that size with
// nothing drawn compresses to about 9 KB; the four panels of the run take
// some 250 KB, so more than 50 KB of image data shows that lines were drawn.
TEST_F(RealBasin, FitScriptDrawsItsFigureOfTheRun) {
  const std::string python = python_with_matplotlib();
  if (python.empty()) {
    GTEST_SKIP() << "no python3 that can import matplotlib (Debian: python3-matplotlib): the "
                    "figure of bench/real_basin_fit.py is not checked";
  }
  const testing::RunResult r = testing::run_velk_in(dir_.path());
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const fs::path png = dir_.path() / "fit.png";
  const fs::path out = dir_.path() / "fit.out";
  const std::string command = "'" + python + "' '" VELK_SOURCE_DIR "/bench/real_basin_fit.py' '" +
                              dir_.path().string() + "' --data '" +
                              testing::real_basin_dir().string() + "' --plot '" + png.string() +
                              "' </dev/null >'" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string printed = dir_.read("fit.out");
  ASSERT_EQ(status, 0) << command << "\n" << printed;
  EXPECT_NE(printed.find("daily    n= 12326"), std::string::npos) << printed;
  EXPECT_NE(printed.find("plot written to " + png.string()), std::string::npos) << printed;
  ASSERT_TRUE(fs::exists(png)) << printed;
  const PngFacts facts = read_png_facts(dir_.read("fit.png"));
  ASSERT_TRUE(facts.signature) << png.string() << " is not a PNG";
  EXPECT_TRUE(facts.chunks_whole) << png.string() << ": chunks do not run whole to the end chunk";
  EXPECT_EQ(facts.width, 1600u);
  EXPECT_EQ(facts.height, 1000u);
  EXPECT_GT(facts.image_data_bytes, 50'000u) << "an empty figure?";
}

TEST_F(RealBasin, SizingPassCountsOneHruFor35Years) {
  testing::WorkingDirectory cd(dir_.path());
  auto state = std::make_unique<ModelState>();
  count_model_dimensions(*state);
  const model_dimensions& d = state->model_dimensions;
  EXPECT_EQ(d.hru_dim, 1);
  EXPECT_EQ(d.subbasin_dim, 1);
  EXPECT_EQ(d.reach_dim, 2);
  EXPECT_EQ(d.soil_layer_dim, 4);  // 3 layers, plus a 10 mm top layer (no septic file)
  EXPECT_EQ(d.year_dim, 37);
  EXPECT_EQ(d.weather_station_dim, 1);
  EXPECT_EQ(state->run_control.solar_gage_count, 1);
}

}  // namespace
}  // namespace velk
